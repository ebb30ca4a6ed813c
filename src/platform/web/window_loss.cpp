// What happens to the page under the game in a browser. The canvas cannot go away while the
// game runs; the player leaves it instead: the tab is hidden, or the pointer lock that mouse
// shaking needs is let go (Escape, in every browser). Either holds the game at the flip as a
// lost focus does. The page shown again brings it back, and so does a click or a key on it
// after the lock went (the click takes the lock again, through SDL); Escape itself never
// does: in a contest it would quit.
#include <emscripten/html5.h>

#include "platform/platform_state.h"

namespace {

bool WindowGone = false;      // only a test says so: the next flip quits
bool HadPointerLock = false;  // the lock was taken once, so letting it go is leaving

// The page shown again is the focus back: a browser need not tell the window it had lost it.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  Platform.focused = !event->hidden;
  return EM_FALSE;
}

EM_BOOL OnPointerLockChange(int, const EmscriptenPointerlockChangeEvent* event, void*) {
  if (event->isActive) {
    HadPointerLock = true;
    Platform.focused = true;
  } else if (HadPointerLock) {
    Platform.focused = false;
  }
  return EM_FALSE;
}

// A key on the page brings a game back that lost only the lock: a keyboard player has no lock
// to take again. The key still reaches the game through SDL's own handler.
EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
  if (!Platform.focused && SDL_strcmp(event->key, "Escape") != 0) {
    EmscriptenVisibilityChangeEvent visibility{};
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS && !visibility.hidden) {
      Platform.focused = true;
    }
  }
  return EM_FALSE;
}

}  // namespace

void WatchForWindowLoss() {
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
  emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, OnPointerLockChange);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKeyDown);
}

bool WindowLost() {
  return WindowGone;
}

bool DisplayLost() {
  return false;
}

void InjectWindowLoss() {
  WindowGone = true;
}

void InjectDisplayLoss() {
  WindowGone = true;
}

void ForgetWindowLoss() {
  WindowGone = false;
}
