// Mouse and keyboard: the events polled at each flip become the next frame's input.
#include <algorithm>

#include "platform/platform_state.h"

namespace {

bool Contains(const std::vector<int>& keys, int key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void AddOnce(std::vector<int>& keys, int key) {
  if (!Contains(keys, key)) keys.push_back(key);
}

// SDL numbers the right button 3; the game numbers it 2.
int GameButton(int sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 3;
    default:
      return 0;
  }
}

int SdlButton(int gameButton) {
  return gameButton == 2 ? SDL_BUTTON_RIGHT : gameButton == 3 ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT;
}

// What a released key types: letters (capitals with Shift), digits and space; nothing else.
char TypedBy(const SDL_Keysym& key) {
  if (key.sym >= 'a' && key.sym <= 'z') {
    return static_cast<char>((key.mod & KMOD_SHIFT) != 0 ? key.sym - 'a' + 'A' : key.sym);
  }
  if ((key.sym >= '0' && key.sym <= '9') || key.sym == ' ') return static_cast<char>(key.sym);
  return 0;
}

Uint32 WindowId() {
  return Platform.window != nullptr ? SDL_GetWindowID(Platform.window) : 0;
}

}  // namespace

void PumpInput() {
  InputFrame frame;
  frame.keysDown = Platform.heldKeys;
  frame.buttons = Platform.heldButtons;
  // Down in a frame: held when the frame ends, or pressed at some time during it, so a
  // quick tap between two examinations is never lost while a release shows at once.
  std::array<bool, 4> pressedButtons{};
  std::vector<int> pressedKeys;
  bool quit = false;
  bool lostTextures = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (HandleDisplayEvent(event)) continue;
    switch (event.type) {
      case SDL_MOUSEMOTION:
        frame.mouseDx += event.motion.xrel;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int button = GameButton(event.button.button);
        if (button == 0) break;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        Platform.heldButtons[button] = down;
        if (down) {
          frame.buttons[button] = true;
          pressedButtons[button] = true;
        } else if (!pressedButtons[button]) {
          frame.buttons[button] = false;  // held from before and let go: up in this frame
        }
        break;
      }
      case SDL_KEYDOWN:
        if (event.key.repeat != 0) break;
        AddOnce(Platform.heldKeys, event.key.keysym.sym);
        AddOnce(frame.keysDown, event.key.keysym.sym);
        AddOnce(pressedKeys, event.key.keysym.sym);
        break;
      case SDL_KEYUP: {
        auto& held = Platform.heldKeys;
        held.erase(std::remove(held.begin(), held.end(), event.key.keysym.sym), held.end());
        if (!Contains(pressedKeys, event.key.keysym.sym)) {
          auto& down = frame.keysDown;
          down.erase(std::remove(down.begin(), down.end(), event.key.keysym.sym), down.end());
        }
        AddOnce(frame.keysReleased, event.key.keysym.sym);
        if (const char typed = TypedBy(event.key.keysym); typed != 0) frame.typed.push_back(typed);
        break;
      }
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        lostTextures = true;
        break;
      case SDL_QUIT:
        quit = true;
        break;
      default:
        break;
    }
  }
  Platform.input = std::move(frame);
  if (lostTextures) RebuildTextures();
  if (TakeHangUp()) quit = true;
  // A request while the handler runs (it may flip frames) is the quit already under way.
  if ((quit || WindowLost()) && Hooks.quit != nullptr && !Platform.quitting) {
    Platform.quitting = true;
    Hooks.quit();
    Platform.quitting = false;
  }
}

int MouseMoveX() {
  return Platform.input.mouseDx;
}

bool MouseButtonDown(int button) {
  return button >= 1 && button < static_cast<int>(Platform.input.buttons.size()) && Platform.input.buttons[button];
}

bool KeyDown(int key) {
  return Contains(Platform.input.keysDown, key);
}
bool KeyReleased(int key) {
  return Contains(Platform.input.keysReleased, key);
}
std::string TypedCharacters() {
  return Platform.input.typed;
}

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
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = shift ? KMOD_LSHIFT : KMOD_NONE;
  event.key.windowID = WindowId();
  SDL_PushEvent(&event);
}

void InjectQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}
