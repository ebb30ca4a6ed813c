// Colour bars: a left-right mirrored, sine-shaded square painted pixel by pixel into the current 2-D target.
#include <algorithm>
#include <cmath>

#include "effects/effects.h"
#include "maths/maths.h"
#include "platform/platform.h"

namespace {

constexpr float Pi = 3.1415927f;

float Darkening(int x, int y, float period, int amplitude, BarMode mode) {
  const float a = static_cast<float>(amplitude);
  const float across = Pi * (static_cast<float>(x) / period);
  const float down = Pi * (static_cast<float>(y) / period);
  switch (mode) {
    case BarMode::Vertical:  // the column alone
      return std::fabs(a * std::sin(across));
    case BarMode::Crossed:  // a sine down the rows plus a cosine across the columns
      return std::fabs(a * std::sin(down) + a * std::cos(across));
    case BarMode::Horizontal:  // the row alone
      return std::fabs(a * std::sin(down));
    case BarMode::Flat:
      break;
  }
  return 0.0f;  // a flat square of the base colour, also for a mode outside the enumeration
}

}  // namespace

int DrawColourBars(int size, int amplitude, int divisor, uint32_t colour, BarMode mode) {
  // A divisor of 0 would divide by zero and one above size gives a zero period; both paint nothing.
  if (divisor == 0) return 0;
  const int period = (size / divisor) * 2;
  if (period == 0) return 0;
  const int red = static_cast<int>(colour & 0xFF);
  const int green = static_cast<int>((colour >> 8) & 0xFF);
  const int blue = static_cast<int>((colour >> 16) & 0xFF);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x <= size / 2; ++x) {
      const int v = RoundHalfEven(Darkening(x, y, static_cast<float>(period), amplitude, mode));
      const int r = std::max(red - v, 0);
      const int g = std::max(green - v, 0);
      const int b = std::max(blue - v, 0);
      const uint32_t pixel = static_cast<uint32_t>(r + 256 * g + 65536 * b);
      PlotPixel(x, y, pixel);
      PlotPixel(size - x, y, pixel);
    }
  }
  return 0;
}
