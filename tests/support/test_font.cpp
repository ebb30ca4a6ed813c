// The tests' own font sheets.
#include "support/test_font.h"

#include <string>

#include "effects/effects.h"
#include "platform/platform.h"
#include "support/test_bitmaps.h"

uint32_t CellColour(int code) {
  return ColourOf(40 + code, 200 - code, 100);
}

namespace {

std::string Sheet(int cell, int columns, int rows) {
  return MakeBmp24(cell * columns, cell * rows, [=](int x, int y) {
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
