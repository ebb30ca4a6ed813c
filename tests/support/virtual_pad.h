// Game controllers for tests, made by SDL's own virtual joystick driver: they are plugged in and
// pulled out like real pads and get SDL's standard controller mapping, so their buttons and
// stick reach the game through SDL's events and the platform's controller code, as a real
// pad's would. A pad's state changes reach the game at its next flip (a press and a release
// set before the same flip cancel out: SDL sends only what changed).
#pragma once

#include "platform/platform.h"

// Plugs in a new pad and returns its number (1, 2, ...), or 0 when SDL refused (the test
// fails). Also lets the joystick events through without a focused window, which the dummy
// video driver never has.
int PlugInPad();
void PullOutPad(int pad);
// Pulls out every pad still plugged in and flips once; a game held because a pad in play went
// away is brought back with a click of the middle button, which nothing in the game reads.
void PullOutEveryPad();
void SetPadButton(int pad, PadButton button, bool down);  // a direction is the d-pad's
// The left stick, each axis -32768 (left, up) .. 32767 (right, down).
void SetPadStick(int pad, int x, int y);
