// The arithmetic every part of the game counts with: rounding to whole pixels and points, frame
// counters, and where a rule's random numbers come from. The standard library only, so the
// contests' rules can use it without the platform.
#pragma once

#include <cstdint>

int RoundHalfEven(float value);  // nearest integer, halves to the even neighbour
// Counts one frame on `counter`; true, with the counter back at 0, once the count passes `limit`.
bool CountPast(int32_t& counter, int limit);

// A uniform integer 0..n inclusive: the runtime's RandomInt in the game, a fixed sequence in tests.
using RandomSource = int (*)(int n);
