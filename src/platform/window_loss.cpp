// The window or the display going away under the game, however the system tells it
// (window_loss_posix.cpp and window_loss_windows.cpp watch for it): the next flip, or at once
// the quit handler, ends the game in order.
#include <cstdio>
#include <cstdlib>

#include "platform/platform_state.h"

namespace {

bool WindowGone = false;   // a request on the window failed: the next flip quits
bool DisplayGone = false;  // the connection is lost: nothing of the display may be touched

}  // namespace

void NoteWindowGone() {
  if (!WindowGone) std::fprintf(stderr, "zub: the window went away\n");
  WindowGone = true;
}

// The display library calls this from inside whichever of its calls failed (in the flip, or
// anywhere SDL reaches the display) and ends the process if it returns, so the game can never
// get back to the frame loop it was in to see a quit request. This is the one way the game ends
// from inside a frame: the display-lost handler (the shell's) does what the end of the game must
// still do and ends the process itself.
void LoseDisplay() {
  if (!DisplayGone) {
    std::fprintf(stderr, "zub: the display went away\n");
    DisplayGone = true;
    Platform.quitRequested = true;
    if (Hooks.displayLost != nullptr) Hooks.displayLost();
  }
  // Reached only without a handler, or if the display was lost again inside it: end here
  // without the display library's exit.
  std::_Exit(0);
}

bool WindowLost() {
  return WindowGone || DisplayGone;
}

bool DisplayLost() {
  return DisplayGone;
}

void InjectWindowLoss() {
  WindowGone = true;
}

void InjectDisplayLoss() {
  LoseDisplay();
}

void ForgetWindowLoss() {
  WindowGone = false;
}
