// The contests' input record read from the devices, and Escape acted on by their loops.
#include "screens/contest_input.h"

#include "game/outcome.h"
#include "platform/platform.h"

ContestInput ReadContestInput() {
  return ContestInput{.swing = SwingX(),
                      .left = IsKeyDown(KeyArrowLeft),
                      .right = IsKeyDown(KeyArrowRight),
                      .up = IsKeyDown(KeyArrowUp),
                      .f12 = IsKeyDown(KeyF12),
                      .escape = IsKeyDown(KeyEscape)};
}

Outcome CheckQuitKey(const ContestInput& input) {
  return input.escape ? Outcome::Escaped : Outcome::Continue;
}
