// Star layers: placement, the rounded per-kind step, the wrap rules and the keyed flakes.
#include <gtest/gtest.h>

#include <string>

#include "effects/effects.h"
#include "effects/headless_effects.h"
#include "platform/platform.h"
#include "support/test_bitmaps.h"
#include "support/test_font.h"

namespace {

// Saves the game's layers and gives each test fresh tables for layers 0..2.
class StarLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessEffects();
    saved = Stars;
    InitStarLayers(2);
  }
  void TearDown() override { Stars = saved; }
  StarField saved;
};

struct Move {
  Star start;
  float dx;
  float dy;
  int x;  // after one call over the rectangle (0, 0)-(640, 480)
  int y;
};

TEST_F(StarLayer, StepsAreRoundedAndWrapAtTheEdges) {
  const Move moves[] = {
      {{639, 100, 2}, 1.0f, 0.0f, 1, 100},    // to 641: wraps to the left edge + 1
      {{0, 100, 1}, -1.0f, 0.0f, 639, 100},   // to -1: wraps to the right edge - 1
      {{100, 479, 2}, 0.0f, 1.0f, 100, 1},    // to 481
      {{100, 0, 2}, 0.0f, -1.0f, 100, 479},   // to -2
      {{638, 478, 2}, 1.0f, 1.0f, 640, 480},  // exactly on the edge: stays
      {{0, 0, 3}, 0.0f, 0.0f, 0, 0},          // on the low edges: stays
      {{100, 100, 3}, 1.0f, 0.0f, 103, 100},  // kind 3 moves three times dx
      {{100, 100, 1}, 0.3f, 0.3f, 100, 100},  // 0.3 rounds to no step
      {{100, 100, 2}, 0.3f, 0.3f, 101, 101},  // 0.6 rounds to 1
      {{100, 100, 3}, 0.3f, 0.3f, 101, 101},  // 0.9 rounds to 1
      {{10, 11, 1}, 0.5f, 0.5f, 10, 12},      // halves go to the even neighbour: 10.5 -> 10, 11.5 -> 12
      {{10, 11, 1}, -0.5f, -0.5f, 10, 10},    // 9.5 -> 10, 10.5 -> 10
      {{100, 100, 2}, 0.8f, 2.5f, 102, 105},  // 1.6 -> 2, 5.0
      {{100, 100, 0}, 5.0f, 5.0f, 100, 100},  // a star never placed does not move
  };
  for (const Move& m : moves) {
    Stars.layers[1][0] = m.start;
    DrawStarLayer(1, 0, 0, 0, 640, 480, m.dx, m.dy);
    EXPECT_EQ(Stars.layers[1][0].x, m.x) << "from " << m.start.x << ", " << m.start.y << " kind " << m.start.kind;
    EXPECT_EQ(Stars.layers[1][0].y, m.y) << "from " << m.start.x << ", " << m.start.y << " kind " << m.start.kind;
  }
}

TEST_F(StarLayer, OnlyStarsUpToTheLastOneMove) {
  for (int i = 0; i < 100; ++i) Stars.layers[1][i] = {100, 100, 1};
  DrawStarLayer(1, 50, 0, 0, 640, 480, 2.0f, 0.0f);
  EXPECT_EQ(Stars.layers[1][50].x, 102);
  EXPECT_EQ(Stars.layers[1][51].x, 100);
  DrawStarLayer(1, 500, 0, 0, 640, 480, 2.0f, 0.0f);  // clamped to the table
  EXPECT_EQ(Stars.layers[1][99].x, 102);
  DrawStarLayer(7, 5, 0, 0, 640, 480, 2.0f, 0.0f);  // no such layer: nothing happens
}

TEST_F(StarLayer, PlacementStaysInsideTheInclusiveRanges) {
  SeedRandom(7);
  CreateStarLayer(1, 99, 10, 20, 640, 480, nullptr, 0);
  bool sawEdgeKinds[4] = {};
  for (const Star& s : Stars.layers[1]) {
    EXPECT_GE(s.x, 10);
    EXPECT_LE(s.x, 650);
    EXPECT_GE(s.y, 20);
    EXPECT_LE(s.y, 500);
    ASSERT_GE(s.kind, 1);
    ASSERT_LE(s.kind, 3);
    sawEdgeKinds[s.kind] = true;
  }
  EXPECT_TRUE(sawEdgeKinds[1] && sawEdgeKinds[2] && sawEdgeKinds[3]);
}

TEST_F(StarLayer, PlacementDrawsXThenYThenKindPerStar) {
  // Ranges of 0 make x and y fixed, so the kinds alone use the generator: with ranges of 0 the
  // x and y draws still take their numbers, and the kinds must match every third draw.
  SeedRandom(11);
  CreateStarLayer(1, 9, 5, 6, 0, 0, nullptr, 0);
  SeedRandom(11);
  for (int i = 0; i <= 9; ++i) {
    RandomInt(0);
    RandomInt(0);
    EXPECT_EQ(Stars.layers[1][i].kind, 1 + RandomInt(2)) << i;
    EXPECT_EQ(Stars.layers[1][i].x, 5);
    EXPECT_EQ(Stars.layers[1][i].y, 6);
  }
  EXPECT_EQ(Stars.layers[1][10].kind, 0);
}

TEST_F(StarLayer, FlakesAreDrawnWithMagentaKeyedOut) {
  // Frame f: a 16 x 16 cell, magenta except a black outline square around a coloured middle.
  const uint32_t flake[4] = {Magenta, 0x0000FF, 0x00FF00, 0x00FFFF};
  const std::string sheet = MakeBmp24(64, 16, [&](int x, int y) {
    const int f = x / 16;
    const int cx = x % 16;
    if (f == 0 || cx < 2 || cx > 13 || y < 2 || y > 13) return Magenta;
    if (cx == 2 || cx == 13 || y == 2 || y == 13) return 0x000000u;
    return flake[f];
  });
  CreateStarLayer(1, 2, 0, 0, 0, 0, sheet.data(), sheet.size());
  ASSERT_NE(Stars.frames[1][1], 0);
  ClearScreen(Background);
  for (int k = 1; k <= 3; ++k) Stars.layers[1][k - 1] = {100 * k, 50, k};
  DrawStarLayer(1, 2, 0, 0, 640, 480, 0.0f, 0.0f);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(PixelAt(100 * k + 7, 57), flake[k]) << "middle of kind " << k;
    EXPECT_EQ(PixelAt(100 * k + 2, 57), 0u) << "outline of kind " << k;
    EXPECT_EQ(PixelAt(100 * k + 0, 50), Background) << "magenta corner of kind " << k;
    EXPECT_EQ(PixelAt(100 * k + 15, 57), Background) << "magenta edge of kind " << k;
  }
  // A kind no frame slot holds draws nothing (and reads nothing beyond the frame table).
  ClearScreen(Background);
  const int strayKinds[3] = {0, 100, -3};
  for (int i = 0; i < 3; ++i) Stars.layers[1][i] = {100 * (i + 1), 50, strayKinds[i]};
  DrawStarLayer(1, 2, 0, 0, 640, 480, 0.0f, 0.0f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PixelAt(100 * (i + 1) + 7, 57), Background) << "kind " << strayKinds[i];
}

// Cutting the flakes keys them on magenta, and then puts back the default transparent colour it
// found: a picture made afterwards keys out that colour, not black.
TEST_F(StarLayer, CuttingTheFlakesLeavesTheDefaultTransparentColourAsItWas) {
  const std::string sheet = MakeBmp24(64, 16, [](int, int) { return Magenta; });
  const uint32_t before = DefaultTransparentColour();
  for (const uint32_t found : {0x000000u, 0x00FF00u, 0x563412u, Magenta}) {
    SetDefaultTransparentColour(RedOf(found), GreenOf(found), BlueOf(found));
    CreateStarLayer(1, 2, 0, 0, 0, 0, sheet.data(), sheet.size());
    ASSERT_NE(Stars.frames[1][1], 0);
    EXPECT_EQ(DefaultTransparentColour(), found);
    const std::string plain = MakeBmp24(4, 4, [found](int, int) { return found; });
    const int sprite = LoadSprite(0, plain.data(), plain.size(), false);
    ASSERT_NE(sprite, 0);
    ClearScreen(Background);
    DrawSprite(sprite, 20, 20, true);
    EXPECT_EQ(PixelAt(21, 21), Background) << "a picture of the colour found, keyed: " << std::hex << found;
    FreeSprite(sprite);
  }
  SetDefaultTransparentColour(RedOf(before), GreenOf(before), BlueOf(before));
}

TEST_F(StarLayer, ALayerWithoutFramesStillMoves) {
  CreateStarLayer(2, 0, 0, 0, 0, 0, nullptr, 0);
  ClearScreen(Background);
  DrawStarLayer(2, 0, 0, 0, 640, 480, 4.0f, 0.0f);
  EXPECT_EQ(Stars.layers[2][0].x, 4 * Stars.layers[2][0].kind);
  EXPECT_EQ(PixelAt(Stars.layers[2][0].x + 8, 8), Background);
}

}  // namespace
