// The desktop window: full screen over the whole desktop or a window of a whole multiple of
// the picture, and Alt+Return between the two.
#include <algorithm>

#include "platform/platform_state.h"

namespace {

// The window a player gets from full screen: the largest whole multiple of the picture that
// fits the display's desktop with room for a title bar.
SDL_Rect WindowedSize(int display, int width, int height) {
  SDL_Rect usable{0, 0, width, height};
  if (display >= 0) SDL_GetDisplayUsableBounds(display, &usable);
  constexpr int TitleBarRoom = 48;
  const int factor = std::max(1, std::min(usable.w / width, (usable.h - TitleBarRoom) / height));
  return SDL_Rect{0, 0, factor * width, factor * height};
}

}  // namespace

SDL_Window* CreateGameWindow(const char* title, int width, int height, bool fullScreen) {
  // The window is made as large as the desktop from the start: without a window manager to
  // honour the full-screen request (a bare X server) it would otherwise stay 640 x 480 while
  // the picture is scaled for the whole desktop.
  int windowWidth = width;
  int windowHeight = height;
  SDL_DisplayMode desktop{};
  if (!fullScreen) {
    const SDL_Rect size = WindowedSize(0, width, height);
    windowWidth = size.w;
    windowHeight = size.h;
  } else if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
    windowWidth = desktop.w;
    windowHeight = desktop.h;
  }
  // The software path writes into the window's own surface; SDL would otherwise back that
  // surface with an OpenGL texture, the very rasteriser being avoided.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window =
      SDL_CreateWindow(title != nullptr ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                       windowHeight, (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) | SDL_WINDOW_RESIZABLE);
  if (window != nullptr) Platform.fullScreen = fullScreen;
  return window;
}

void ToggleFullScreen() {
  if (Platform.window == nullptr) return;
  if (SDL_SetWindowFullscreen(Platform.window, Platform.fullScreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    ReportFailure("cannot switch between full screen and a window");
    return;
  }
  Platform.fullScreen = !Platform.fullScreen;
  if (!Platform.fullScreen) {
    const SDL_Rect size =
        WindowedSize(SDL_GetWindowDisplayIndex(Platform.window), Platform.screenWidth, Platform.screenHeight);
    SDL_SetWindowSize(Platform.window, size.w, size.h);
    SDL_SetWindowPosition(Platform.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  Platform.windowStale = true;
}
