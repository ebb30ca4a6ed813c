// What the player does in one frame of a contest, read once by the contest's loop and handed
// to its step: a step reads no device itself, so a frame can be played from a record alone.
#pragma once

#include "game/outcome.h"

struct ContestInput {
  int swing = 0;      // the horizontal swing of every device (mountain run, long jump)
  bool left = false;  // steering and speed of the road roll
  bool right = false;
  bool up = false;
  bool f12 = false;     // ends the contest at once
  bool escape = false;  // leaves the program: the loop hands the record to CheckQuitKey after the step
};

// This frame's input as the devices give it (call after the flip that pumped it).
ContestInput ReadContestInput();
// The contests' quit key: Escaped when `input` holds Escape, which ends the contest at once and
// with it the program, with nothing saved; otherwise Continue.
Outcome CheckQuitKey(const ContestInput& input);
