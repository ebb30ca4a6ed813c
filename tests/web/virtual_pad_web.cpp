// Game controllers for the browser tests, behind the same header as the desktop's virtual pads:
// each pad is a standard-mapping gamepad object the page's Gamepad API hands out (the browser's
// own list, navigator.getGamepads, with these pads in it), plugged in and pulled out with the
// browser's gamepadconnected and gamepaddisconnected events. SDL's emscripten joystick driver
// reads them as it reads a real pad, at the next flip.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <map>

#include "platform/test_hooks.h"
#include "support/virtual_pad.h"

namespace {

// clang-format off
// The pads, in the slots of the browser's list; the real list's pads are left out.
EM_JS(void, zub_pad_plug_in, (int slot), {
  if (!Module.zubPads) {
    Module.zubPads = [];
    navigator.getGamepads = () => Module.zubPads.slice();
  }
  const pad = {
    id: "zub test pad (STANDARD GAMEPAD)",
    index: slot,
    connected: true,
    mapping: "standard",
    timestamp: 1,
    axes: [0, 0, 0, 0],
    buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0})),
  };
  while (Module.zubPads.length <= slot) Module.zubPads.push(null);
  Module.zubPads[slot] = pad;
  const event = new Event("gamepadconnected");
  event.gamepad = pad;
  window.dispatchEvent(event);
});

EM_JS(void, zub_pad_pull_out, (int slot), {
  const pad = Module.zubPads[slot];
  Module.zubPads[slot] = null;
  pad.connected = false;
  const event = new Event("gamepaddisconnected");
  event.gamepad = pad;
  window.dispatchEvent(event);
});

// A new state is told by a new timestamp, as a real pad's is.
EM_JS(void, zub_pad_button, (int slot, int button, int down), {
  const pad = Module.zubPads[slot];
  pad.buttons[button] = {pressed: down !== 0, touched: down !== 0, value: down !== 0 ? 1 : 0};
  pad.timestamp += 1;
});

// SDL takes an axis as value x 32767: -32768 comes out as it went in only from this quotient.
EM_JS(void, zub_pad_axis, (int slot, int axis, int value), {
  const pad = Module.zubPads[slot];
  pad.axes[axis] = value / 32767;
  pad.timestamp += 1;
});

// clang-format on

std::map<int, int> Slots;  // pad number -> slot in the browser's list
int LastPad = 0;

int SlotOf(int pad) {
  const auto found = Slots.find(pad);
  return found == Slots.end() ? -1 : found->second;
}

// The standard mapping's button numbers.
int StandardButton(PadButton button) {
  switch (button) {
    case PadButton::South:
      return 0;
    case PadButton::East:
      return 1;
    case PadButton::West:
      return 2;
    case PadButton::North:
      return 3;
    case PadButton::LeftShoulder:
      return 4;
    case PadButton::RightShoulder:
      return 5;
    case PadButton::Back:
      return 8;
    case PadButton::Start:
      return 9;
    case PadButton::Up:
      return 12;
    case PadButton::Down:
      return 13;
    case PadButton::Left:
      return 14;
    case PadButton::Right:
      return 15;
    case PadButton::Guide:
      return 16;  // the centre button
  }
  return 16;
}

}  // namespace

int PlugInPad() {
  int slot = 0;
  while (std::any_of(Slots.begin(), Slots.end(), [&](const auto& entry) { return entry.second == slot; })) ++slot;
  zub_pad_plug_in(slot);
  Slots[++LastPad] = slot;
  return LastPad;
}

void PullOutPad(int pad) {
  const int slot = SlotOf(pad);
  if (slot < 0) return;
  zub_pad_pull_out(slot);
  Slots.erase(pad);
}

void PullOutEveryPad() {
  if (Slots.empty()) return;
  while (!Slots.empty()) PullOutPad(Slots.begin()->first);
  SetPauseHook([] {
    InjectMouseButton(3, true);
    InjectMouseButton(3, false);
  });
  FlipScreen();
  SetPauseHook(nullptr);
}

void SetPadButton(int pad, PadButton button, bool down) {
  const int slot = SlotOf(pad);
  if (slot >= 0) zub_pad_button(slot, StandardButton(button), down ? 1 : 0);
}

void SetPadStick(int pad, int x, int y) {
  const int slot = SlotOf(pad);
  if (slot < 0) return;
  zub_pad_axis(slot, 0, x);
  zub_pad_axis(slot, 1, y);
}
