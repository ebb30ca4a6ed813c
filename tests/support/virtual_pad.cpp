// Game controllers for tests on SDL's virtual joystick driver.
#include "support/virtual_pad.h"

#include <SDL.h>

#include <cstdio>
#include <map>

#include "platform/test_hooks.h"

namespace {

// Keeps a table of virtual joysticks under pad numbers that tests hold on to. PlugInPad attaches
// and opens a device and adds it, the setters look it up and change its state, and pulling out
// detaches, closes and removes it. SDL picks up the new button and axis values at its next
// joystick update, not at the call.
struct AttachedPad {
  SDL_Joystick* joystick = nullptr;
  SDL_JoystickID id = -1;
};
std::map<int, AttachedPad> Pads;
// Only ever counts up, so the number of a pulled-out pad is not given to a later one.
int LastPad = 0;

SDL_GameControllerButton SdlButton(PadButton button) {
  switch (button) {
    case PadButton::South:
      return SDL_CONTROLLER_BUTTON_A;
    case PadButton::East:
      return SDL_CONTROLLER_BUTTON_B;
    case PadButton::West:
      return SDL_CONTROLLER_BUTTON_X;
    case PadButton::North:
      return SDL_CONTROLLER_BUTTON_Y;
    case PadButton::Back:
      return SDL_CONTROLLER_BUTTON_BACK;
    case PadButton::Start:
      return SDL_CONTROLLER_BUTTON_START;
    case PadButton::Guide:
      return SDL_CONTROLLER_BUTTON_GUIDE;
    case PadButton::LeftShoulder:
      return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    case PadButton::RightShoulder:
      return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    case PadButton::Up:
      return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case PadButton::Down:
      return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case PadButton::Left:
      return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case PadButton::Right:
      return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
  }
  return SDL_CONTROLLER_BUTTON_INVALID;
}

// SDL numbers devices by their place in its list, which changes as others come and go.
int DeviceIndexOf(SDL_JoystickID id) {
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (SDL_JoystickGetDeviceInstanceID(index) == id) return index;
  }
  return -1;
}

SDL_Joystick* JoystickOf(int pad) {
  const auto found = Pads.find(pad);
  return found == Pads.end() ? nullptr : found->second.joystick;
}

}  // namespace

int PlugInPad() {
  // Without this hint SDL drops joystick presses while no window of the program has the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_VirtualJoystickDesc description{};
  description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // Axes and buttons are laid out in the order of SDL's controller constants, which lets the
  // setters pass those constants as raw joystick indices.
  description.naxes = SDL_CONTROLLER_AXIS_MAX;
  description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  description.name = "zub test pad";
  const int index = SDL_JoystickAttachVirtualEx(&description);
  SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  if (joystick == nullptr) {
    std::fprintf(stderr, "virtual pad: %s\n", SDL_GetError());
    return 0;
  }
  // Counting before use makes the first pad 1 and leaves 0 to mean failure. The instance id is
  // stored because it stays the same while the device index can shift.
  Pads[++LastPad] = AttachedPad{joystick, SDL_JoystickInstanceID(joystick)};
  return LastPad;
}

void PullOutPad(int pad) {
  const auto found = Pads.find(pad);
  if (found == Pads.end()) return;
  // Looked up afresh: once the device at index 0 is gone, the one at index 1 moves down to 0.
  const int index = DeviceIndexOf(found->second.id);
  if (index >= 0) SDL_JoystickDetachVirtual(index);
  SDL_JoystickClose(found->second.joystick);
  Pads.erase(found);
}

void PullOutEveryPad() {
  if (Pads.empty()) return;
  while (!Pads.empty()) PullOutPad(Pads.begin()->first);
  SetPauseHook([] {
    InjectMouseButton(3, true);
    InjectMouseButton(3, false);
  });
  // The hook is in place for this one flip, and is cleared afterwards rather than set back to an
  // earlier one.
  FlipScreen();
  SetPauseHook(nullptr);
}

void SetPadButton(int pad, PadButton button, bool down) {
  // A number that was never given out, or whose pad is pulled out, is ignored.
  if (SDL_Joystick* joystick = JoystickOf(pad)) {
    SDL_JoystickSetVirtualButton(joystick, SdlButton(button), down ? SDL_PRESSED : SDL_RELEASED);
  }
}

void SetPadStick(int pad, int x, int y) {
  if (SDL_Joystick* joystick = JoystickOf(pad)) {
    // Both axes are set each time, so a y of 0 centres that axis. The cast does not clamp: keep
    // values within -32768 to 32767, as 40000 would become -25536.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
  }
}
