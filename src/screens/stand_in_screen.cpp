// A plain screen that shows its own name and waits for a left click.
#include "screens/stand_in_screen.h"

#include "effects/effects.h"
#include "platform/platform.h"
#include "shell/game_state.h"

int RunStandInScreen(const char* name) {
  do {
    ClearScreen(0x402000);
    DrawFontText(1, name, 40, 200, 32, 32, 255);
    DrawFontText(2, "CLICK TO GO ON", 200, 300, 16, 16, 255);
    UpdateClicks();
    FlipScreen();
  } while (GetClick(1) != ClickState::Clicked);
  return 0;
}
