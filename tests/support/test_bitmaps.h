// Pictures made in memory for tests: uncompressed 24-bit BMP files of any size and content, and
// colours as the platform passes them, 0xBBGGRR (the low byte red).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A bottom-up 24-bit BMP whose pixel (x, y) has the 0xBBGGRR colour colourAt(x, y), the
// convention of every colour the platform takes or gives.
std::string MakeBmp24(int width, int height, const std::function<uint32_t(int x, int y)>& colourAt);

constexpr uint32_t ColourOf(int red, int green, int blue) {
  return static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16;
}
constexpr int RedOf(uint32_t colour) {
  return colour & 0xFF;
}
constexpr int GreenOf(uint32_t colour) {
  return (colour >> 8) & 0xFF;
}
constexpr int BlueOf(uint32_t colour) {
  return (colour >> 16) & 0xFF;
}

constexpr uint32_t Magenta = 0xFF00FF;
