// Rounding halves to the even neighbour, and frame counters.
#include "maths/maths.h"

#include <cmath>
#include <limits>

int RoundHalfEven(float value) {
  // nearbyint rounds in the current mode, which the game never changes from to-nearest-even.
  // Values outside the int range (and NaN) would be undefined to convert, so they are pinned.
  if (std::isnan(value)) return 0;
  const float rounded = std::nearbyint(value);
  if (rounded >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (rounded < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

bool CountPast(int32_t& counter, int limit) {
  counter += 1;
  if (counter <= limit) return false;
  counter = 0;
  return true;
}
