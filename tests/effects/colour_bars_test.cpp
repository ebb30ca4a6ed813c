// Colour bars painted into a sprite and read back: the column table, symmetry, rows and modes.
#include <gtest/gtest.h>

#include "effects/effects.h"
#include "effects/headless_effects.h"
#include "platform/platform.h"
#include "support/test_bitmaps.h"

namespace {

// Paints a sprite through PaintBars and reads its pixels back to pin down which columns and rows
// DrawColourBars covers and how dark each becomes. In the shaded modes the base colour is lowered
// by a wave, each channel stopping at 0, so a swing of 125 uses up the red of 85 well before the
// middle. Unpainted pixels are black as well, so the tests for coverage probe places where paint
// would show red.
constexpr uint32_t BaseColour = 0x050555;  // 0xBBGGRR: red 85, green 5, blue 5

// A fresh black 256 x 256 sprite painted with the given mode.
int PaintBars(BarMode mode, int size = 255, int amplitude = 125, int divisor = 2) {
  StartHeadlessEffects();
  static int sprite = 0;
  // One sprite lives at a time: a number returned by an earlier call must not be used after the
  // next call, which frees that sprite.
  if (sprite != 0) FreeSprite(sprite);
  sprite = CreateSprite(0, 256, 256, true);
  Begin2D(sprite);
  DrawColourBars(size, amplitude, divisor, BaseColour, mode);
  End2D();
  return sprite;
}

TEST(ColourBars, ColumnsOfTheGameBackgroundHaveTheirColours) {
  const int sprite = PaintBars(BarMode::Vertical);
  struct Column {
    int x;
    uint32_t colour;
  };
  // The values match 85 less 125 sin(180 x / 255), rounded: column 10 loses 15.4, so 15, which
  // leaves red 70 while green and blue stop at 0. Column 60 loses 84 and keeps 1; column 61 loses
  // 85 and is black.
  const Column columns[] = {{0, ColourOf(85, 5, 5)},  {1, ColourOf(83, 3, 3)},  {2, ColourOf(82, 2, 2)},
                            {10, ColourOf(70, 0, 0)}, {30, ColourOf(40, 0, 0)}, {60, ColourOf(1, 0, 0)},
                            {61, ColourOf(0, 0, 0)},  {100, ColourOf(0, 0, 0)}, {127, ColourOf(0, 0, 0)}};
  for (const Column& c : columns) {
    EXPECT_EQ(SpritePixel(sprite, c.x, 0), c.colour) << "column " << c.x;
    EXPECT_EQ(SpritePixel(sprite, 255 - c.x, 0), c.colour) << "column " << 255 - c.x;
  }
}

TEST(ColourBars, TheGameBackgroundIsMirroredWithIdenticalRowsAndABlackLastRow) {
  const int sprite = PaintBars(BarMode::Vertical);
  // Size 255 paints rows 0 to 254, so the last row is kept out of this comparison and checked for
  // black below.
  for (int y = 0; y < 255; ++y) {
    for (int x = 0; x < 256; ++x) {
      ASSERT_EQ(SpritePixel(sprite, x, y), SpritePixel(sprite, 255 - x, y)) << x << ", " << y;
      ASSERT_EQ(SpritePixel(sprite, x, y), SpritePixel(sprite, x, 0)) << x << ", " << y;
    }
  }
  for (int x = 0; x < 256; ++x) EXPECT_EQ(SpritePixel(sprite, x, 255), 0u) << x;
}

TEST(ColourBars, ModeThreeShadesRowsAndKeepsColumnsEqual) {
  const int sprite = PaintBars(BarMode::Horizontal);
  for (int y = 0; y < 255; ++y) {
    for (int x = 1; x < 256; ++x) ASSERT_EQ(SpritePixel(sprite, x, y), SpritePixel(sprite, 0, y)) << x << ", " << y;
  }
  // Rows mirror as y and 254 - y, row 254 being the last one painted, whereas columns mirror as x
  // and 255 - x. So row 244 equals row 10.
  EXPECT_EQ(SpritePixel(sprite, 0, 0), ColourOf(85, 5, 5));
  EXPECT_EQ(SpritePixel(sprite, 0, 10), ColourOf(70, 0, 0));
  EXPECT_EQ(SpritePixel(sprite, 0, 127), 0u);
  EXPECT_EQ(SpritePixel(sprite, 0, 244), ColourOf(70, 0, 0));
  EXPECT_EQ(SpritePixel(sprite, 0, 254), ColourOf(85, 5, 5));
}

TEST(ColourBars, ModeTwoAddsTheCosineOfTheColumn) {
  const int sprite = PaintBars(BarMode::Crossed);
  // The probes separate the two terms: row 0 has no sine and column 127 almost no cosine.
  EXPECT_EQ(SpritePixel(sprite, 0, 0), 0u);                     // v = amplitude
  EXPECT_EQ(SpritePixel(sprite, 255, 0), 0u);                   // its mirror
  EXPECT_EQ(SpritePixel(sprite, 127, 0), ColourOf(85, 5, 5));   // cosine near 0 in the middle
  EXPECT_EQ(SpritePixel(sprite, 127, 127), 0u);                 // sine near 1 half-way down
  EXPECT_EQ(SpritePixel(sprite, 127, 10), ColourOf(70, 0, 0));  // sine alone: 15
}

TEST(ColourBars, OtherModesFillTheSquareWithTheBaseColour) {
  for (int mode : {0, 4, -1}) {
    const int sprite = PaintBars(static_cast<BarMode>(mode));
    for (int y = 0; y < 255; y += 7) {
      for (int x = 0; x < 256; x += 5) ASSERT_EQ(SpritePixel(sprite, x, y), ColourOf(85, 5, 5)) << mode << ": " << x;
    }
    EXPECT_EQ(SpritePixel(sprite, 30, 255), 0u) << mode;
  }
}

TEST(ColourBars, AnEvenSizePaintsColumnsZeroToSize) {
  const int sprite = PaintBars(BarMode::Flat, 100);
  // Size 100 covers 101 columns, 0 to 100, but only 100 rows, 0 to 99.
  EXPECT_EQ(SpritePixel(sprite, 100, 50), ColourOf(85, 5, 5));
  EXPECT_EQ(SpritePixel(sprite, 101, 50), 0u);
  EXPECT_EQ(SpritePixel(sprite, 50, 100), 0u);
}

TEST(ColourBars, ADivisorThatLeavesNoPeriodPaintsNothing) {
  for (int divisor : {0, 300}) {
    const int sprite = PaintBars(BarMode::Vertical, 255, 125, divisor);
    // In whole numbers 255 / 300 is 0, as useless a period as a divisor of 0. Column 0 would show
    // the full base colour had bars been drawn.
    EXPECT_EQ(SpritePixel(sprite, 0, 0), 0u) << divisor;
    EXPECT_EQ(SpritePixel(sprite, 128, 100), 0u) << divisor;
  }
}

}  // namespace
