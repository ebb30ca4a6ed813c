// Small helpers shared by the screen tests.
#pragma once

#include "platform/platform.h"
#include "support/game_harness.h"

// A click injected with ClickAt(f) is pressed in the input of frame f + 1 and released in that of
// f + 2, so the left tracker reads Clicked in frame f + 2, and a screen waiting for a click ends there.
constexpr long ClickEndsIn = 2;

// Lets go of every button and key a script may have left down when its screen ended, and flips
// twice so that no frame's input still counts them.
inline void ReleaseEverything() {
  ClearInputScript();
  InjectMouseButton(1, false);
  InjectMouseButton(2, false);
  for (int key : {KeyEscape, KeyReturn, KeyBackspace}) InjectKey(key, false);
  FlipScreen();
  FlipScreen();
}
