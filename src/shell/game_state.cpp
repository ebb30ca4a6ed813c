// The shared game state's storage, and the one reset of everything playing changes.
#include "effects/effects.h"
#include "screens/screens.h"
#include "shell/shell.h"

ContestResults Results;
LoadedSprites Sprites;
ShellState Shell;

void ResetGameState() {
  Results = ContestResults{};
  Shell = ShellState{};
  Effects = EffectState{};
  ResetScreens();  // the scroll texts go back into the slots the effects' reset emptied
}
