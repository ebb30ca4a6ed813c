// The state the screens keep between their runs, and the backdrop several of them share.
#include "screens/screens.h"

#include "platform/platform.h"
#include "shell/game_state.h"

ScreenState Screens;

void DrawBarsBackdrop() {
  ClearScreen(0);
  Begin3D();
  Draw3DSprite(BarsSprite3D, 0, 0, 255);
  End3D();
}
