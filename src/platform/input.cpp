// Mouse, keyboard and game controller: the events polled at each flip become the next frame's input.
#include <algorithm>

#include "platform/platform_state.h"

namespace {

// A stick counts as a held direction past half its travel, and lets go of it only when it is
// back under three eighths: a stick resting near the line does not flutter on and off.
constexpr int StickOn = 16384;
constexpr int StickOff = 12288;

int Index(PadButton button) {
  return static_cast<int>(button);
}

// The pad's buttons the game knows, by SDL's number; the others (the stick clicks, paddles)
// count as nothing.
bool PadButtonOf(Uint8 sdlButton, PadButton& button) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
      button = PadButton::South;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      button = PadButton::East;
      return true;
    case SDL_CONTROLLER_BUTTON_X:
      button = PadButton::West;
      return true;
    case SDL_CONTROLLER_BUTTON_Y:
      button = PadButton::North;
      return true;
    case SDL_CONTROLLER_BUTTON_BACK:
      button = PadButton::Back;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      button = PadButton::Start;
      return true;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      button = PadButton::Guide;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      button = PadButton::LeftShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      button = PadButton::RightShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      button = PadButton::Up;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      button = PadButton::Down;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      button = PadButton::Left;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      button = PadButton::Right;
      return true;
    default:
      return false;
  }
}

// The swing a press adds: right-hand presses swing right, left-hand ones left.
int SwingOf(PadButton button) {
  switch (button) {
    case PadButton::Right:
    case PadButton::RightShoulder:
      return SwingPerPress;
    case PadButton::Left:
    case PadButton::LeftShoulder:
      return -SwingPerPress;
    default:
      return 0;
  }
}

// What the pad holds of the keys the keyboard has.
struct PadKey {
  PadButton button;
  int key;
};
constexpr std::array<PadKey, 5> PadKeys = {{
    {PadButton::Up, KeyArrowUp},
    {PadButton::Down, KeyArrowDown},
    {PadButton::Left, KeyArrowLeft},
    {PadButton::Right, KeyArrowRight},
    {PadButton::Back, KeyF12},
}};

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

// What a released key types: letters (capitals with Shift), digits and space; nothing else.
char TypedBy(const SDL_Keysym& key) {
  if (key.sym >= 'a' && key.sym <= 'z') {
    return static_cast<char>((key.mod & KMOD_SHIFT) != 0 ? key.sym - 'a' + 'A' : key.sym);
  }
  if ((key.sym >= '0' && key.sym <= '9') || key.sym == ' ') return static_cast<char>(key.sym);
  return 0;
}

// Lets go of the pad that plays. One that was in play leaves the game held until input comes.
void DropPad() {
  PadState& pad = Platform.pad;
  if (pad.controller != nullptr) SDL_GameControllerClose(pad.controller);
  const bool wasInPlay = pad.inPlay;
  pad = PadState{};
  pad.lost = wasInPlay;
}

// Takes the pad at SDL's device index when none plays; false when one already plays or it
// would not open.
bool TakePad(int deviceIndex) {
  PadState& pad = Platform.pad;
  if (pad.controller != nullptr) return false;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) {
    ReportFailure("a game controller would not open");
    return false;
  }
  const bool lost = pad.lost;
  pad = PadState{};
  pad.controller = controller;
  pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  pad.lost = lost;
  return true;
}

// After the pad that played went away: the next pad still connected plays, once it is used.
void TakeAnotherPad() {
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (SDL_IsGameController(index) && TakePad(index)) return;
  }
}

// Input gathered while the events of one flip are polled.
struct FrameBuilder {
  InputFrame frame;
  std::array<bool, 4> pressedButtons{};
  std::vector<int> pressedKeys;
  std::array<bool, PadButtonCount> pressedPad{};
};

// Something was pressed, or a pad was connected: a game held for a lost pad goes on.
void ComeBack() {
  Platform.pad.lost = false;
}

// The device in hand, both as the frame's input leaves it and as it would without its presses
// of P, which a pause gives back (HoldPaused).
void TakeInHand(InputDevice device) {
  Platform.deviceInHand = device;
  Platform.deviceInHandBesidesP = device;
}

// Shift, Control, Alt and the system keys pressed alone are no play (Alt+Tab leaves the game).
bool IsModifier(int sym) {
  switch (sym) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
      return true;
    default:
      return false;
  }
}

bool PadHolds(const PadState& pad, int b) {
  return (pad.buttons[b] || pad.stick[b]) && !pad.swallowed[b];
}

// A button or a stick direction of the pad goes down or up.
void ChangePad(FrameBuilder& in, PadButton button, bool stick, bool down) {
  PadState& pad = Platform.pad;
  const int b = Index(button);
  const bool before = PadHolds(pad, b);
  (stick ? pad.stick : pad.buttons)[b] = down;
  if (!pad.buttons[b] && !pad.stick[b]) pad.swallowed[b] = false;
  const bool after = PadHolds(pad, b);
  if (down && button != PadButton::Guide) {
    pad.inPlay = true;
    TakeInHand(InputDevice::Pad);
  }
  if (down) {
    ComeBack();
    in.frame.swing += SwingOf(button);
  }
  if (after && !before) {
    in.frame.padDown[b] = true;
    in.frame.padPressed[b] = true;
    in.pressedPad[b] = true;
  } else if (before && !after && !in.pressedPad[b]) {
    in.frame.padDown[b] = false;  // held from before and let go: up in this frame
  }
}

// One axis of the left stick moves: it may cross into or out of a direction on either side.
void MoveStick(FrameBuilder& in, int value, PadButton negative, PadButton positive) {
  const PadState& pad = Platform.pad;
  const bool wasNegative = pad.stick[Index(negative)];
  const bool wasPositive = pad.stick[Index(positive)];
  const bool isNegative = wasNegative ? value < -StickOff : value <= -StickOn;
  const bool isPositive = wasPositive ? value > StickOff : value >= StickOn;
  // Releases first, so a stick thrown from one side to the other swings only the new way.
  if (wasNegative && !isNegative) ChangePad(in, negative, true, false);
  if (wasPositive && !isPositive) ChangePad(in, positive, true, false);
  if (!wasNegative && isNegative) ChangePad(in, negative, true, true);
  if (!wasPositive && isPositive) ChangePad(in, positive, true, true);
}

void HandlePadEvent(FrameBuilder& in, const SDL_Event& event) {
  PadState& pad = Platform.pad;
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      TakePad(event.cdevice.which);
      ComeBack();
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pad.controller == nullptr || event.cdevice.which != pad.id) break;
      // What the pad held is let go in this frame.
      for (int b = 0; b < PadButtonCount; ++b) {
        if (PadHolds(pad, b) && !in.pressedPad[b]) in.frame.padDown[b] = false;
      }
      DropPad();
      TakeAnotherPad();
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      PadButton button{};
      if (pad.controller == nullptr || event.cbutton.which != pad.id || !PadButtonOf(event.cbutton.button, button)) {
        break;
      }
      ChangePad(in, button, false, event.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (pad.controller == nullptr || event.caxis.which != pad.id) break;
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        MoveStick(in, event.caxis.value, PadButton::Left, PadButton::Right);
      // SDL's vertical axis grows downwards.
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        MoveStick(in, event.caxis.value, PadButton::Up, PadButton::Down);
      break;
    default:
      break;
  }
}

void HandleKeyDown(FrameBuilder& in, const SDL_KeyboardEvent& key) {
  if (key.repeat != 0) return;
  const int sym = key.keysym.sym;
  ComeBack();
  if (Contains(Platform.swallowedKeys, sym)) return;
  // A key already down is pressed again only by a repeat, which SDL marks: such a press does
  // not take the keyboard in hand over a mouse clicked since.
  if (!IsModifier(sym) && sym != KeyPause && !Contains(Platform.heldKeys, sym)) {
    if (sym == 'p') {
      Platform.deviceInHand = InputDevice::Keyboard;
    } else {
      TakeInHand(InputDevice::Keyboard);
    }
  }
  // SDL marks every press of a key it holds down as a repeat, so each other press is a new one.
  AddOnce(Platform.heldKeys, sym);
  AddOnce(in.frame.keysDown, sym);
  AddOnce(in.pressedKeys, sym);
  AddOnce(in.frame.keysPressed, sym);
  if (sym == KeyArrowRight) in.frame.swing += SwingPerPress;
  if (sym == KeyArrowLeft) in.frame.swing -= SwingPerPress;
}

void HandleKeyUp(FrameBuilder& in, const SDL_KeyboardEvent& key) {
  const int sym = key.keysym.sym;
  auto& swallowed = Platform.swallowedKeys;
  if (Contains(swallowed, sym)) {
    swallowed.erase(std::remove(swallowed.begin(), swallowed.end(), sym), swallowed.end());
    return;
  }
  auto& held = Platform.heldKeys;
  held.erase(std::remove(held.begin(), held.end(), sym), held.end());
  if (!Contains(in.pressedKeys, sym)) {
    auto& down = in.frame.keysDown;
    down.erase(std::remove(down.begin(), down.end(), sym), down.end());
  }
  AddOnce(in.frame.keysReleased, sym);
  if (const char typed = TypedBy(key.keysym); typed != 0) in.frame.typed.push_back(typed);
}

}  // namespace

void PumpInput() {
  FrameBuilder in;
  InputFrame& frame = in.frame;
  frame.keysDown = Platform.heldKeys;
  frame.buttons = Platform.heldButtons;
  // Down in a frame: held when the frame ends, or pressed at some time during it, so a
  // quick tap between two examinations is never lost while a release shows at once.
  for (int b = 0; b < PadButtonCount; ++b) frame.padDown[b] = PadHolds(Platform.pad, b);
  Platform.deviceInHandBesidesP = Platform.deviceInHand;
  bool quit = false;
  bool lostTextures = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (HandleDisplayEvent(event)) continue;
    switch (event.type) {
      case SDL_MOUSEMOTION:
        frame.mouseDx += event.motion.xrel;
        if (frame.mouseDx > MouseInHandMove || frame.mouseDx < -MouseInHandMove) TakeInHand(InputDevice::Mouse);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int button = GameButton(event.button.button);
        if (button == 0) break;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        Platform.heldButtons[button] = down;
        if (down) {
          ComeBack();
          TakeInHand(InputDevice::Mouse);
          frame.buttons[button] = true;
          in.pressedButtons[button] = true;
        } else if (!in.pressedButtons[button]) {
          frame.buttons[button] = false;  // held from before and let go: up in this frame
        }
        break;
      }
      case SDL_KEYDOWN:
        HandleKeyDown(in, event.key);
        break;
      case SDL_KEYUP:
        HandleKeyUp(in, event.key);
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_CONTROLLERAXISMOTION:
        HandlePadEvent(in, event);
        break;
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
  frame.swing += frame.mouseDx;
  for (const PadKey& padKey : PadKeys) {
    if (frame.padDown[Index(padKey.button)]) AddOnce(frame.keysDown, padKey.key);
    if (frame.padPressed[Index(padKey.button)]) AddOnce(frame.keysPressed, padKey.key);
  }
  Platform.input = std::move(frame);
  if (lostTextures) RebuildTextures();
  if (TakeQuitSignal()) quit = true;
  // Only recorded: the screen's loop sees the request after this flip and ends, and the shell
  // decides what follows. Nothing runs from here, so the flip is never entered again from inside.
  if (quit || WindowLost()) Platform.quitRequested = true;
}

bool QuitRequested() {
  return Platform.quitRequested;
}

void SwallowHeldInput() {
  for (int key : Platform.heldKeys) AddOnce(Platform.swallowedKeys, key);
  Platform.heldKeys.clear();
  Platform.heldButtons = {};
  PadState& pad = Platform.pad;
  for (int b = 0; b < PadButtonCount; ++b) pad.swallowed[b] = pad.buttons[b] || pad.stick[b];
  Platform.input = InputFrame{};
}

bool MouseButtonDown(int button) {
  return button >= 1 && button < static_cast<int>(Platform.input.buttons.size()) && Platform.input.buttons[button];
}

bool IsKeyDown(int key) {
  return Contains(Platform.input.keysDown, key);
}
bool WasKeyPressed(int key) {
  return Contains(Platform.input.keysPressed, key);
}
bool WasKeyReleased(int key) {
  return Contains(Platform.input.keysReleased, key);
}
std::string TypedCharacters() {
  return Platform.input.typed;
}

int SwingX() {
  return Platform.input.swing;
}

InputDevice DeviceInHand() {
  return Platform.deviceInHand;
}

bool PadButtonDown(PadButton button) {
  return Platform.input.padDown[Index(button)];
}
bool PadButtonPressed(PadButton button) {
  return Platform.input.padPressed[Index(button)];
}
bool PadInPlay() {
  return Platform.pad.controller != nullptr && Platform.pad.inPlay;
}
