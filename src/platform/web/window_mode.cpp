// The window in a browser is the page's canvas, holding the picture at its own size. The page
// scales it by whole multiples and goes full screen itself (a browser grants full screen only
// inside the player's own key or click), so the game never resizes it.
#include <emscripten/html5.h>

#include "platform/platform_state.h"

namespace {

constexpr const char* Canvas = "#canvas";

// The mouse's motion as the browser measures it, whatever size the page shows the canvas at:
// SDL's own handler divides it by the canvas's scale, so at twice the size a shake would count
// half as far as on a desktop, and the same pace would score less. The game reads only the
// motion, so the event carries nothing else.
EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* event, void*) {
  if (event->movementX == 0 && event->movementY == 0) return EM_FALSE;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = WindowId();
  motion.motion.xrel = static_cast<Sint32>(event->movementX);
  motion.motion.yrel = static_cast<Sint32>(event->movementY);
  SDL_PushEvent(&motion);
  return EM_FALSE;
}

}  // namespace

SDL_Window* CreateGameWindow(const char* title, int width, int height, bool) {
  // The software path writes into the window's own surface, which SDL puts on the canvas.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow(title != nullptr ? title : "", 0, 0, width, height, 0);
  if (window == nullptr) return nullptr;
  Platform.fullScreen = false;
  // In the place of SDL's handler: a null callback takes every handler of the event off the canvas.
  emscripten_set_mousemove_callback(Canvas, nullptr, EM_FALSE, nullptr);
  emscripten_set_mousemove_callback(Canvas, nullptr, EM_FALSE, OnMouseMove);
  return window;
}

// The page has toggled full screen on the same Alt+Return before the game sees it.
void ToggleFullScreen() {}
