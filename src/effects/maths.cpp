// The effects' maths: degree sine and cosine, and random ranges.
#include <cmath>

#include "effects/effects.h"
#include "platform/platform.h"

namespace {
constexpr float RadiansPerDegree = 0.017453292f;
}  // namespace

float SinDeg(float angle) {
  return static_cast<float>(std::sin(static_cast<double>(angle) * static_cast<double>(RadiansPerDegree)));
}

float CosDeg(float angle) {
  return static_cast<float>(std::cos(static_cast<double>(angle) * static_cast<double>(RadiansPerDegree)));
}

int16_t RandomRange(int16_t min, int16_t max) {
  const int span = static_cast<int>(max) - static_cast<int>(min);
  if (span <= 0) return max;  // also the answer for reversed bounds, which callers never pass
  return static_cast<int16_t>(max - RandomInt(span));
}
