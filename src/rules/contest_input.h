// What the player does in one frame of a contest, read once by the contest's loop and handed
// to its step: a step reads no device itself, so a frame can be played from a record alone.
#pragma once

struct ContestInput {
  int swing = 0;      // the horizontal swing of every device (mountain run, long jump)
  bool left = false;  // steering and speed of the road roll
  bool right = false;
  bool up = false;
  bool f12 = false;     // ends the contest at once
  bool escape = false;  // leaves the program: the loop hands the record to CheckQuitKey after the step
};
