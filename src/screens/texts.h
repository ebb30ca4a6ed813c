// The game's fixed texts: scroll texts for slots 1, 2, 3, 5 and 9, and the info pages.
#pragma once

#include <array>
#include <string_view>

#include "platform/platform.h"

extern const std::string_view ScrollText1;  // introduction of the mountain run
extern const std::string_view ScrollText2;  // introduction of the road roll
extern const std::string_view ScrollText3;  // introduction of the long jump
extern const std::string_view ScrollText5;  // introduction of the results
extern const std::string_view ScrollText9;  // the long welcome shown during the mountain run

// The info pages of the title screen, 15 lines of 30 characters each, in the order
// greetings (lines 0..14), credits (15..29), then the controls for each device: the mouse
// (30..44), the keyboard (45..59) and the pad (60..74).
extern const std::array<std::string_view, 75> InfoPageLines;
constexpr int GreetingsPageStart = 0;
constexpr int CreditsPageStart = 15;
// The first line of the controls page for the device.
int ControlsPageStart(InputDevice device);

// A text that names a device: what a mouse, a keyboard and a pad player read.
struct DeviceText {
  std::string_view mouse;
  std::string_view keyboard;
  std::string_view pad;
};
std::string_view ForDevice(const DeviceText& text, InputDevice device);
std::string_view ForDeviceInHand(const DeviceText& text);  // for the device the player last played with

// The prompts, each in the place and size of the mouse's.
constexpr DeviceText MountainStartPrompt = {"PRESS MOUSE TO START", "PRESS SPACE TO START", "PRESS A TO START"};
constexpr DeviceText RoadStartPrompt = {"PRESS SPACE", "PRESS SPACE", "PRESS START"};
constexpr DeviceText JumpEndPrompt = {"PRESS MOUSE", "PRESS SPACE", "PRESS BUTTON A"};
constexpr DeviceText TableLeavePrompt = {"ESC-EXIT", "ESC-EXIT", "START-EXIT"};
// The pad's buttons on the name entry, under its letter picker.
constexpr std::string_view PadNameHelp = "A-ADD  B-DELETE  START-END";

// Puts the five scroll texts into their slots (the introductions show slots 1, 2, 3 and 5,
// the mountain run slot 9), each at 2 pixels a frame, rewound.
void RegisterScrollTexts();
