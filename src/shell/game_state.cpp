// The shared game state's storage, and the one reset of everything playing changes.
#include "shell/game_state.h"

#include "effects/effects.h"
#include "screens/road_track.h"
#include "screens/scenery.h"
#include "screens/screens.h"
#include "screens/texts.h"

ContestResults Results;
LoadedSprites Sprites;
ShellState Shell;

void ResetGameState() {
  Results = ContestResults{};
  Shell = ShellState{};
  Roller = RollerPlace{};
  Scene = SceneryLists{};
  Effects = EffectState{};
  RegisterScrollTexts();
  Screens = ScreenState{};
}
