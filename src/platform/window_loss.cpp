// The window or the display going away under the game. On X, Xlib's own handlers end the
// process inside the library (exit from the failing call), which skips the game's shut-down:
// the music thread is never joined and the C++ runtime aborts. Ours turn both into the quit
// request that closing the window makes.
#include <dlfcn.h>

#include <cstdio>

#include "platform/platform_state.h"

namespace {

// Xlib's handler types, with its Display and XErrorEvent left opaque: only the pointers pass.
using ErrorHandler = int (*)(void* display, void* event);
using IoErrorHandler = int (*)(void* display);
using SetErrorHandlerFunction = ErrorHandler (*)(ErrorHandler);
using SetIoErrorHandlerFunction = IoErrorHandler (*)(IoErrorHandler);

bool WindowGone = false;   // a request on the window failed: the next flip quits
bool DisplayGone = false;  // the connection is lost: nothing of the display may be touched again

// A protocol error, such as drawing into a window that was destroyed. Xlib's default handler
// would end the process; the game quits in order at the end of this frame instead.
int OnProtocolError(void*, void*) {
  if (!WindowGone) std::fprintf(stderr, "zub: the window went away\n");
  WindowGone = true;
  return 0;
}

// The connection to the X server is gone. Xlib ends the process if this returns, so the quit
// runs from here and does not come back.
int OnConnectionLost(void*) {
  if (!DisplayGone) {
    std::fprintf(stderr, "zub: the display went away\n");
    DisplayGone = true;
    if (Hooks.quit != nullptr) Hooks.quit();
  }
  // Reached only without a quit handler, or if the quit came back here: end without Xlib's exit.
  std::_Exit(0);
}

}  // namespace

void WatchForWindowLoss() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || SDL_strcmp(driver, "x11") != 0) return;
  // SDL has loaded Xlib already; the game reaches it without linking it.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  auto setError = reinterpret_cast<SetErrorHandlerFunction>(dlsym(xlib, "XSetErrorHandler"));
  auto setIoError = reinterpret_cast<SetIoErrorHandlerFunction>(dlsym(xlib, "XSetIOErrorHandler"));
  if (setError != nullptr) setError(OnProtocolError);
  if (setIoError != nullptr) setIoError(OnConnectionLost);
  dlclose(xlib);  // SDL still holds it, so it stays loaded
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
  OnConnectionLost(nullptr);
}
