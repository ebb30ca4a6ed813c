// Small helpers shared by the screen tests.
#pragma once

#include "platform/platform.h"
#include "support/game_harness.h"

// A click injected with ClickAt(f) is pressed in the input of frame f + 1 and released in that of
// f + 2; the frame of the release still counts the button as down (a tap within a frame counts),
// so the left tracker reads Clicked in frame f + 3, and a screen waiting for a click ends there.
constexpr long ClickEndsIn = 3;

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
