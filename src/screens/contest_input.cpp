// The contests' input record read from the devices, and Escape acted on by their loops.
#include "screens/contest_input.h"

#include "game/outcome.h"
#include "platform/platform.h"

ContestInput ReadContestInput() {
  return ContestInput{.swing = SwingX(),
                      .left = KeyDown(KeyLeft),
                      .right = KeyDown(KeyRight),
                      .up = KeyDown(KeyUp),
                      .f12 = KeyDown(KeyF12),
                      .escape = KeyDown(KeyEscape)};
}

Outcome CheckQuitKey(const ContestInput& input) {
  return input.escape ? Outcome::Escaped : Outcome::Continue;
}
