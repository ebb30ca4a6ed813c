// The tests' own font sheets.
#include "support/test_font.h"

#include <string>
#include <utility>

#include "effects/effects.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "support/test_bitmaps.h"

// Gives each character code a colour of its own and reads text back by turning colours into
// characters again. LoadTestFonts draws the sheets and loads them once, SolidFonts swaps them with
// the game's glyphs for its lifetime, and ReadText samples the screen meanwhile.
uint32_t CellColour(int code) {
  return ColourOf(40 + code, 200 - code, 100);
}

namespace {

// The character whose solid colour a pixel has; ' ' for none.
char CharacterOf(uint32_t colour) {
  for (int code = 33; code <= 91; ++code) {
    if (CellColour(code) == colour) return static_cast<char>(code);
  }
  return ' ';
}

std::string Sheet(int cell, int columns, int rows) {
  return MakeBmp24(cell * columns, cell * rows, [=](int x, int y) {
    // In the ten-column sheet, column 3 of row 3 is 32 + 30 + 3 = 65, "A"; with twenty columns "A"
    // is column 13 of row 1.
    const int code = 32 + (y / cell) * columns + x / cell;
    if (code == ' ') return Magenta;
    if (code == 'C' && x % cell < cell / 2) return Magenta;
    return CellColour(code);
  });
}

}  // namespace

void LoadTestFonts() {
  static bool loaded = false;
  if (loaded) return;
  const std::string large = Sheet(32, 10, 6);
  const std::string small = Sheet(16, 20, 3);
  SetDefaultTransparentColour(255, 0, 255);
  LoadFontSheet32(TestFont32, large.data(), large.size());
  LoadFontSheet16(TestFont16, small.data(), small.size());
  SetDefaultTransparentColour(0, 0, 0);
  loaded = true;
}

SolidFonts::SolidFonts() {
  // Swapping keeps the game's glyphs in the test slots, so the same swaps in the destructor
  // restore them.
  std::swap(GlyphTable[LargeFont], GlyphTable[TestFont32]);
  std::swap(GlyphTable[SmallFont], GlyphTable[TestFont16]);
}

SolidFonts::~SolidFonts() {
  std::swap(GlyphTable[LargeFont], GlyphTable[TestFont32]);
  std::swap(GlyphTable[SmallFont], GlyphTable[TestFont16]);
}

std::string ReadText(const TextPlace& at) {
  std::string text;
  for (int k = 1; k <= at.cells; ++k) {
    const int x = at.x + k * at.cellWidth + 3 * at.cellWidth / 4;
    const char upper = CharacterOf(ReadScreenPixel(x, at.y + at.cellHeight / 4));
    const char lower = CharacterOf(ReadScreenPixel(x, at.y + 3 * at.cellHeight / 4));
    text += upper == lower ? upper : '?';
  }
  // With nothing but spaces the search gives npos, and npos + 1 wraps to 0, so the result is
  // empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}
