// Small maths shared by the effects and the screens: rounding, degree sine and cosine, random ranges.
#include <cmath>
#include <limits>

#include "effects/effects.h"
#include "platform/platform.h"

namespace {
constexpr float RadiansPerDegree = 0.017453292f;
}  // namespace

int RoundHalfEven(float value) {
  // nearbyint rounds in the current mode, which the game never changes from to-nearest-even.
  // Values outside the int range (and NaN) would be undefined to convert, so they are pinned.
  if (std::isnan(value)) return 0;
  const float rounded = std::nearbyint(value);
  if (rounded >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (rounded < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

float SinDeg(float angle) {
  return static_cast<float>(std::sin(static_cast<double>(angle) * static_cast<double>(RadiansPerDegree)));
}

float CosDeg(float angle) {
  return static_cast<float>(std::cos(static_cast<double>(angle) * static_cast<double>(RadiansPerDegree)));
}

bool CountPast(int32_t& counter, int limit) {
  counter += 1;
  if (counter <= limit) return false;
  counter = 0;
  return true;
}

int16_t RandomRange(int16_t min, int16_t max) {
  const int span = static_cast<int>(max) - static_cast<int>(min);
  if (span <= 0) return max;  // also the answer for reversed bounds, which callers never pass
  return static_cast<int16_t>(max - RandomInt(span));
}
