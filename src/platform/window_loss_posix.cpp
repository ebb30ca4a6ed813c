// The window or the display going away under the game, as X tells it. Xlib's own handlers end
// the process inside the library (exit from the failing call), which skips the game's
// shut-down: the music thread is never joined and the C++ runtime aborts. Ours turn both into
// the quit request that closing the window makes (window_loss.cpp).
#include <SDL_syswm.h>  // with SDL's X11 support this brings Xlib's types
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "platform/platform_state.h"

namespace {

using ErrorHandler = int (*)(Display* display, XErrorEvent* event);
using IoErrorHandler = int (*)(Display* display);
using SetErrorHandlerFunction = ErrorHandler (*)(ErrorHandler);
using SetIoErrorHandlerFunction = IoErrorHandler (*)(IoErrorHandler);

// Whether an X error is about our window: it no longer exists, or can no longer be drawn to.
bool IsAboutOurWindow(const XErrorEvent& event) {
  if (event.error_code != BadWindow && event.error_code != BadDrawable) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // Reading the window's id asks nothing of the X server, so it is safe inside the handler.
  if (Platform.window == nullptr || !SDL_GetWindowWMInfo(Platform.window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return true;
  }
  return event.resourceid == info.info.x11.window;
}

// A protocol error. Drawing into a window that was destroyed ends the game in order at the
// end of this frame, where Xlib's default handler would end the process on the spot. Any
// other error is reported once and ignored: a failed request is no reason to lose the game.
int OnProtocolError(Display*, XErrorEvent* event) {
  if (event == nullptr || IsAboutOurWindow(*event)) {
    NoteWindowGone();
  } else if (!WindowLost()) {
    // Once the window is gone, requests about its other parts fail too: nothing new to say.
    static bool reported = false;
    if (!reported) {
      std::fprintf(stderr, "zub: the display refused a request (X error %d), carrying on\n", event->error_code);
    }
    reported = true;
  }
  return 0;
}

// The connection to the X server is gone. Xlib ends the process if this returns; LoseDisplay
// does not return.
int OnConnectionLost(Display*) {
  LoseDisplay();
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
