// A font made for tests: every cell of codes 32..91 is a solid colour of its own,
// except the space (all magenta) and "C" (left half magenta), loaded as font 7 in both sizes.
#pragma once

#include <cstdint>

constexpr int TestFont32 = 7;  // from a 320 x 192 sheet
constexpr int TestFont16 = 8;  // from a 320 x 48 sheet
constexpr uint32_t Background = 0x303030;

uint32_t CellColour(int code);  // the solid colour of a code's cell
void LoadTestFonts();           // once per process, with the platform up (a headless game or the effects' own)
