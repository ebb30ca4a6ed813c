// What tests set and make up: the headless options, the hooks into the flip, events pushed into
// SDL's queue as if the player or the window had sent them, and what only tests read back.
#include <cstdio>
#include <string>

#include "platform/platform_state.h"

namespace {

// The game numbers the right button 2; SDL numbers it 3.
int SdlButton(int gameButton) {
  // Numbers other than 2 and 3 come out as the left button, so 1 and 0 are both a left click.
  return gameButton == 2 ? SDL_BUTTON_RIGHT : gameButton == 3 ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT;
}

// Builds a whole keyboard event for both key injectors. The modifier travels in the event alone:
// no event is pushed for Shift or Alt itself, and SDL's own keyboard state does not change.
void PushKey(int key, bool down, Uint16 modifiers) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  // The scancode is looked up from the key code through the current layout, so code reading either
  // field sees the same key.
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = modifiers;
  event.key.windowID = WindowId();
  // SDL copies the event into its queue, so a local one is enough.
  SDL_PushEvent(&event);
}

}  // namespace

// ---------------------------------------------------------------- options and hooks
void SetPlatformTestOptions(const PlatformTestOptions& options) {
  // The options are replaced as a whole: a field the caller leaves out goes back to its default.
  Hooks.options = options;
}
void SetFlipHook(std::function<void(long frame)> hook) {
  // A new hook replaces the one before; an empty function removes it.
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
  // Only the relative movement is filled in; the position and the vertical movement stay 0.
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
  Platform.deviceInHandBesidesP = InputDevice::Mouse;
}

void ForgetQuitRequest() {
  Platform.quitRequested = false;
  // The request and the window's loss are separate states, so both are cleared.
  ForgetWindowLoss();
}

// ---------------------------------------------------------------- readback
int ScreenWidth() {
  return Platform.screenWidth;
}
int ScreenHeight() {
  return Platform.screenHeight;
}

int Sprite3DWidth(int id) {
  // A lookup with find adds no entry for an unknown id, as operator[] would.
  const auto found = Platform.sprites3D.find(id);
  return found == Platform.sprites3D.end() ? 0 : found->second.width;
}
int Sprite3DHeight(int id) {
  const auto found = Platform.sprites3D.find(id);
  return found == Platform.sprites3D.end() ? 0 : found->second.height;
}

int MouseMoveX() {
  return Platform.input.mouseDx;
}

bool PadConnected() {
  return Platform.pad.controller != nullptr;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  // Blocks collect here first, so a failure halfway leaves the caller's bytes untouched. A file of
  // 100000 bytes arrives as 65536 and 34464, then a read of 0 ends the loop.
  std::string read;
  char block[65536];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) read.append(block, got);
  // A read of 0 means the end or an error, and only the stream can tell which, so it is asked
  // before it is closed.
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  if (ok) bytes = std::move(read);
  return ok;
}
