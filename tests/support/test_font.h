// A font made for tests: every cell of codes 32..91 is a solid colour of its own,
// except the space (all magenta) and "C" (left half magenta), loaded as font 7 in both sizes;
// and the game's texts drawn in it, to be read back from the screen.
#pragma once

#include <cstdint>
#include <string>

constexpr int TestFont32 = 7;  // from a 320 x 192 sheet
constexpr int TestFont16 = 8;  // from a 320 x 48 sheet
constexpr uint32_t Background = 0x303030;

uint32_t CellColour(int code);  // the solid colour of a code's cell
void LoadTestFonts();           // once per process, with the platform up (a headless game or the effects' own)

// While it lives, the game's two fonts draw every character as a solid cell of the test font's
// colour for that character (a space stays see-through), so a text can be read back from the
// screen whatever lies under it. LoadTestFonts must have run.
struct SolidFonts {
  SolidFonts();
  ~SolidFonts();
  SolidFonts(const SolidFonts&) = delete;
  SolidFonts& operator=(const SolidFonts&) = delete;
};

// Where a text is drawn: DrawFontText's place and cells, and how many cells to read.
struct TextPlace {
  int x = 0;
  int y = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  int cells = 0;
};

// Reads the text drawn on the back buffer at the place with SolidFonts in force. Character k
// (from 1) fills the cell at x + k * cellWidth; each cell is read at two points of its right half
// ("C" is see-through on its left), which must agree, or the cell reads "?". Trailing spaces
// dropped.
std::string ReadText(const TextPlace& at);
