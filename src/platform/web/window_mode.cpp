// The window in a browser is the page's canvas, holding the picture at its own size. The page
// scales it by whole multiples and goes full screen itself (a browser grants full screen only
// inside the player's own key or click), so the game never resizes it.
#include "platform/platform_state.h"

SDL_Window* CreateGameWindow(const char* title, int width, int height, bool) {
  // The software path writes into the window's own surface, which SDL puts on the canvas.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow(title != nullptr ? title : "", 0, 0, width, height, 0);
  if (window != nullptr) Platform.fullScreen = false;
  return window;
}

// The page has toggled full screen on the same Alt+Return before the game sees it.
void ToggleFullScreen() {}
