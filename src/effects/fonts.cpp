// Bitmap fonts: the glyph table, the two sheet loaders and text drawing with zoomed glyph quads.
#include <cstdint>

#include "effects/effects.h"
#include "platform/platform.h"

std::array<std::array<int, 100>, 100> GlyphTable{};

namespace {

constexpr int FirstCode = 32;

// Cuts a sheet of `columns` x `rows` square cells of `cell` pixels into glyphs for codes from 32 on.
// The sheet is loaded under a new id of its own and freed once cut; a sheet that does not decode
// leaves the font without glyphs.
int LoadFontSheet(int font, const void* bmp, std::size_t size, int cell, int columns, int rows) {
  if (font < 0 || font >= static_cast<int>(GlyphTable.size())) return 0;
  const int sheet = LoadSprite(0, bmp, size, false);
  if (sheet == 0) return 0;
  SetCurrentBuffer(sheet);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const int sprite = GrabSprite(0, cell * c, cell * r, cell, cell, true);
      GlyphTable[font][FirstCode + columns * r + c] = sprite == 0 ? 0 : Create3DSprite(0, sprite);
    }
  }
  SetCurrentBuffer(0);
  FreeSprite(sheet);
  return 0;
}

}  // namespace

int InitEffects() {
  GlyphTable = {};
  Effects = EffectState{};
  return 0;
}

int LoadFontSheet16(int font, const void* bmp, std::size_t size) {
  return LoadFontSheet(font, bmp, size, 16, 20, 3);
}

int LoadFontSheet32(int font, const void* bmp, std::size_t size) {
  return LoadFontSheet(font, bmp, size, 32, 10, 6);
}

int DrawFontText(int font, std::string_view text, int x, int y, int cellWidth, int cellHeight, int alpha) {
  const bool known = font >= 0 && font < static_cast<int>(GlyphTable.size());
  Begin3D();
  for (std::size_t k = 1; k <= text.size(); ++k) {
    // Bytes are unsigned: a name byte of 128 or more is simply a code without a glyph.
    const unsigned code = static_cast<unsigned char>(text[k - 1]);
    const int glyph = known && code < 100 ? GlyphTable[font][code] : 0;
    if (glyph == 0) continue;  // the cell stays empty, the next character keeps its place
    // The zoom belongs to the glyph and is shared by every text, so it is set before each draw.
    Size3DSprite(glyph, cellWidth, cellHeight);
    Draw3DSprite(glyph, x + static_cast<int>(k) * cellWidth, y, alpha);
  }
  End3D();
  return 0;
}
