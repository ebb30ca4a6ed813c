// Presentation effects: bitmap fonts and text, scroll texts, star layers, colour
// bars, the Lissajous chain, degree sine and cosine and random ranges.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------- fonts and text
constexpr int LargeFont = 1;  // the game's fonts: 32 x 32 cells (images/font_large.bmp)
constexpr int SmallFont = 2;  // 16 x 16 cells (images/font_small.bmp)
// GlyphTable[font][code] is a 3-D sprite id, or 0 for none. The game's two fonts are filled
// for codes 32..91.
extern std::array<std::array<int, 100>, 100> GlyphTable;

int InitEffects();                                                 // no glyphs, empty scroll slots; returns 0
int LoadFontSheet16(int font, const void* bmp, std::size_t size);  // 320 x 48 sheet, 20 x 3 cells
int LoadFontSheet32(int font, const void* bmp, std::size_t size);  // 320 x 192 sheet, 10 x 6 cells
// Draws one glyph per byte; the k-th byte (from 1) at (x + k * cellWidth, y). Opens its own 3-D block.
int DrawFontText(int font, std::string_view text, int x, int y, int cellWidth, int cellHeight, int alpha);

// ---------------------------------------------------------------- scroll texts and the chain's counter
struct ScrollSlot {
  int32_t offset = 0;    // pixels moved left since the last character step
  int32_t position = 0;  // 1-based index of the character in the leftmost cell
  std::string text;      // owned copy, end marker "x" included
  int16_t speed = 0;     // pixels per frame
};
struct EffectState {
  std::array<ScrollSlot, 100> scrollSlots{};  // registered texts and how far each has scrolled
  int32_t waveCounter = 0;                    // calls of DrawLissajousSprites so far
};
extern EffectState Effects;  // what the effects move frame by frame; empty at start-up

int SetScrollText(int slot, int speed, std::string_view text);  // copies and rewinds; returns 0
int DrawScrollText(int font, int slot, int y);                  // advances one frame and draws 27 cells; own 3-D block

// ---------------------------------------------------------------- star layers
struct Star {
  int32_t x = 0;  // top-left corner in screen pixels
  int32_t y = 0;
  int32_t kind = 0;  // 1..3: frame and speed factor; 0 = never placed
};
struct StarField {
  std::vector<std::array<Star, 100>> layers;     // [layer 0..lastLayer][star 0..99]
  std::array<std::array<int, 100>, 4> frames{};  // [layer 0..3][kind 1..3]: 3-D sprite ids
};
extern StarField Stars;  // made at start-up with the flakes placed at random; drawing moves them on

int InitStarLayers(int lastLayer);  // zero-filled tables for layers 0..lastLayer; returns 0
// Places stars 0..lastStar at minX + 0..rangeX, minY + 0..rangeY (inclusive) with kinds 1..3, drawing
// RandomInt in the order x, y, kind per star; cuts frames 1..3 from the 64 x 16 sheet with magenta
// keyed out (the default transparent colour is as it was afterwards). A null sheet cuts no frames.
int CreateStarLayer(int layer, int lastStar, int minX, int minY, int rangeX, int rangeY, const void* sheetBmp,
                    std::size_t sheetSize);
// Moves every star by kind * (dx, dy), wraps it into minX..maxX, minY..maxY and draws it; own 3-D block.
int DrawStarLayer(int layer, int lastStar, int minX, int minY, int maxX, int maxY, float dx, float dy);

// ---------------------------------------------------------------- colour bars
// How the bars darken the base colour by up to `amplitude`: sine-shaded columns, a sine down
// the rows plus a cosine across the columns, sine-shaded rows; any other value paints the flat
// base colour.
enum class BarMode : int { Flat = 0, Vertical = 1, Crossed = 2, Horizontal = 3 };
// Paints a square of size + 1 columns and `size` rows into the current 2-D target (Begin2D ..
// End2D around the call), mirrored left to right, with a period of twice size / divisor.
// colour is 0xBBGGRR.
int DrawColourBars(int size, int amplitude, int divisor, uint32_t colour, BarMode mode);

// ---------------------------------------------------------------- Lissajous chain and maths
// Counts the call in Effects.waveCounter, which sets the chain's phase and size.
int DrawLissajousSprites(int count, int sprite, int centreX, int centreY, int ampX, int ampY, int stepA, int stepB,
                         int baseSize);
float SinDeg(float angle);
float CosDeg(float angle);
int16_t RandomRange(int16_t min, int16_t max);  // uniform in min..max inclusive
