// What tests set and make up: the headless options, the hooks into the flip, and events pushed
// into SDL's queue as if the player or the window had sent them.
#include "platform/platform_state.h"

namespace {

// The game numbers the right button 2; SDL numbers it 3.
int SdlButton(int gameButton) {
  return gameButton == 2 ? SDL_BUTTON_RIGHT : gameButton == 3 ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT;
}

void PushKey(int key, bool down, Uint16 modifiers) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = modifiers;
  event.key.windowID = WindowId();
  SDL_PushEvent(&event);
}

}  // namespace

// ---------------------------------------------------------------- options and hooks
void SetPlatformTestOptions(const PlatformTestOptions& options) {
  Hooks.options = options;
}
void SetFlipHook(std::function<void(long frame)> hook) {
  Hooks.flip = std::move(hook);
}
void SetFrameClock(FrameClock clock) {
  Hooks.clock = std::move(clock);
}
void SetPresentHook(std::function<void()> hook) {
  Hooks.present = std::move(hook);
}
void SetPauseHook(std::function<void()> hook) {
  Hooks.paused = std::move(hook);
}

// ---------------------------------------------------------------- events made up
void InjectMouseMotion(int dx) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = WindowId();
  event.motion.xrel = dx;
  SDL_PushEvent(&event);
}

void InjectMouseButton(int button, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = static_cast<Uint8>(SdlButton(button));
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.windowID = WindowId();
  event.button.clicks = 1;
  SDL_PushEvent(&event);
}

void InjectKey(int key, bool down, bool shift) {
  PushKey(key, down, shift ? KMOD_LSHIFT : KMOD_NONE);
}

void InjectQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

void InjectFocus(bool focused) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  event.window.windowID = WindowId();
  SDL_PushEvent(&event);
}

void InjectAltKey(int key, bool down) {
  PushKey(key, down, KMOD_LALT);
}

void ForgetDeviceInHand() {
  Platform.deviceInHand = InputDevice::Mouse;
}
