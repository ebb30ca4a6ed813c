// The window as the player handles it: opened full screen or as a window of a whole multiple,
// Alt+Return between the two, its focus and exposure, and the game held while the player is away
// or has paused it.
#include "platform/platform_state.h"

bool OpenScreen(int width, int height, const char* title, bool fullScreen) {
  if (!Platform.videoUp || width <= 0 || height <= 0) return false;
  if (Platform.screenOpen) return true;
  RendererKind kind = RendererKind::Software;
  if (!PickRenderer(kind)) return false;

  Platform.window = CreateGameWindow(title, width, height, fullScreen);
  if (Platform.window == nullptr) {
    ReportFailure("no window");
    return false;
  }
  SDL_SetWindowMinimumSize(Platform.window, width, height);
  if (!CreateRenderer(kind, width, height)) {
    SDL_DestroyWindow(Platform.window);
    Platform.window = nullptr;
    return false;
  }
  SDL_ShowCursor(SDL_DISABLE);
  // Relative mode keeps the motion coming when the invisible cursor would sit at the screen edge.
  // The dummy video driver has no mouse to capture, which is expected there.
  if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0 && !Hooks.options.headless) ReportFailure("no relative mouse mode");
  Platform.screenWidth = width;
  Platform.screenHeight = height;
  if (!CreateBackBuffer()) return false;
  Platform.screenOpen = true;
  Platform.windowStale = true;
  StartPacing(Platform.pacer, Platform.framesPerSecond);
  // Sprites loaded before the screen existed get their textures now.
  for (auto& [id, sprite] : Platform.sprites) RefreshSpriteTexture(sprite);
  for (auto& [id, sprite] : Platform.sprites3D) Refresh3DTexture(sprite);
  return true;
}

// While the window has no focus, or the pad in play was pulled out, the game stands still: the
// flip keeps pumping events (so a closed window still quits and an uncovered one is painted
// again) until the focus returns and, for the pad, until it or any other input comes back.
// Once a quit is asked for nothing is held: the screen ends, and a save that the game still
// finishes goes on.
void HoldWhileAway() {
  if ((Platform.focused && !Platform.pad.lost) || Platform.quitRequested) return;
  const bool padWasLost = Platform.pad.lost;
  while ((!Platform.focused || Platform.pad.lost) && Platform.sdlUp && !Platform.quitRequested) {
    if (Hooks.paused) Hooks.paused();
    SDL_WaitEventTimeout(nullptr, 100);
    PumpInput();
    if (Platform.windowStale && Platform.screenOpen) Present();
  }
  // The click or the movement that brought the player back is no play, nor is the key or
  // button pressed to go on after a lost pad.
  Platform.input.mouseDx = 0;
  Platform.input.swing = 0;
  Platform.input.buttons = {};
  Platform.heldButtons = {};
  if (padWasLost) SwallowHeldInput();
  RestartSchedule(Platform.pacer);
}

// The hold of a lost focus, for as long as the player wants it. Every press made during it,
// the one that ends it too, is swallowed as after a lost pad.
void HoldPaused(const std::function<void()>& drawOver, const std::function<bool()>& goesOn) {
  if (!Platform.sdlUp || Platform.quitRequested) return;
  const InputDevice inHand = Platform.deviceInHandBesidesP;
  SwallowHeldInput();
  if (Platform.screenOpen && !WindowLost()) {
    // A frame due to skip its drawing may not skip this one, which the player is left to look at.
    Platform.skipDrawing = false;
    if (drawOver) drawOver();
    Present();
  }
  while (Platform.sdlUp && !Platform.quitRequested) {
    if (Hooks.paused) Hooks.paused();
    SDL_WaitEventTimeout(nullptr, 100);
    PumpInput();
    HoldWhileAway();
    if (Platform.quitRequested || (goesOn && goesOn())) break;
    if (Platform.windowStale && Platform.screenOpen && !WindowLost()) Present();
  }
  SwallowHeldInput();
  Platform.deviceInHand = inHand;
  Platform.deviceInHandBesidesP = inHand;
  RestartSchedule(Platform.pacer);
}

bool HandleDisplayEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.windowID != WindowId()) return false;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          Platform.focused = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Platform.focused = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Platform.windowStale = true;
          break;
        default:
          break;
      }
      return false;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym != SDLK_RETURN || (event.key.keysym.mod & KMOD_ALT) == 0) return false;
      if (event.key.repeat == 0) ToggleFullScreen();
      Platform.swallowReturnUp = true;
      return true;
    case SDL_KEYUP:
      if (event.key.keysym.sym != SDLK_RETURN || !Platform.swallowReturnUp) return false;
      Platform.swallowReturnUp = false;
      return true;
    default:
      return false;
  }
}

Uint32 WindowId() {
  return Platform.window != nullptr ? SDL_GetWindowID(Platform.window) : 0;
}

bool IsFullScreen() {
  return Platform.fullScreen;
}
