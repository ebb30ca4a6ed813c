// The state the screens keep between their runs, its reset, and the backdrop several of them share.
#include "screens/screens.h"

#include "game/assets.h"
#include "platform/platform.h"
#include "screens/road_track.h"
#include "screens/scenery.h"
#include "screens/texts.h"

ScreenState Screens;

void ResetScreens() {
  Roller = RollerPlace{};
  Scene = SceneryLists{};
  RegisterScrollTexts();
  Screens = ScreenState{};
}

void DrawBarsBackdrop() {
  ClearScreen(0);
  Begin3D();
  Draw3DSprite(BarsSprite3D, 0, 0, 255);
  End3D();
}
