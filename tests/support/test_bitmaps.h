// Pictures made in memory for tests: uncompressed 24-bit BMP files of any size and content.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A bottom-up 24-bit BMP whose pixel (x, y) has the 0xBBGGRR colour colourAt(x, y).
std::string MakeBmp24(int width, int height, const std::function<uint32_t(int x, int y)>& colourAt);

constexpr uint32_t Magenta = 0xFF00FF;
