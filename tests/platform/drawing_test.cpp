// 2-D drawing: lines (end point left out, any direction), boxes, clipping and call order,
// the same into the back buffer and into a sprite.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "platform/headless_screen.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

using Point = std::pair<int, int>;

// The width and height are signed offsets from the start to an end point that stays undrawn: 10,
// 10, 5, 0 covers x 10 to 14 and leaves 15 out.
struct LineCase {
  const char* name;
  int x, y, width, height;
  std::vector<Point> covered;
};

// The shallow case rounds to the nearest row: 2 down over 6 across gives offsets 0, 0.33, 0.67, 1,
// 1.33 and 1.67, so rows 10, 10, 11, 11, 11, 12. Every covered point has to lie within 0..23,
// since WhitePixels reads no further.
const std::vector<LineCase> LineCases = {
    {"rightwards", 10, 10, 5, 0, {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 10}}},
    {"leftwards", 10, 10, -4, 0, {{10, 10}, {9, 10}, {8, 10}, {7, 10}}},
    {"one pixel", 10, 10, 1, 0, {{10, 10}}},
    {"down", 10, 10, 0, 3, {{10, 10}, {10, 11}, {10, 12}}},
    {"up", 10, 10, 0, -2, {{10, 10}, {10, 9}}},
    {"diagonal", 10, 10, 3, 3, {{10, 10}, {11, 11}, {12, 12}}},
    {"back diagonal", 10, 10, -3, 3, {{10, 10}, {9, 11}, {8, 12}}},
    {"shallow", 10, 10, 6, 2, {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 11}, {15, 12}}},
    {"nothing", 10, 10, 0, 0, {}},
    {"clipped left", 2, 10, -6, 0, {{2, 10}, {1, 10}, {0, 10}}},
};

// Reads back which pixels of the 0..24 square are white, from the screen or from a sprite.
std::set<Point> WhitePixels(int sprite) {
  // Sprite 0 stands for the screen. Only exact white counts, so a pixel drawn in a wrong colour
  // shows up as missing.
  std::set<Point> white;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      const uint32_t pixel = sprite == 0 ? ReadScreenPixel(x, y) : SpritePixel(sprite, x, y);
      if (pixel == 0xFFFFFF) white.insert({x, y});
    }
  }
  return white;
}

// The parameter picks the target: true draws into a sprite, false into the back buffer.
class LineTest : public PlatformTest, public testing::WithParamInterface<bool> {};

TEST_P(LineTest, CoversFromTheStartUpToTheEndPoint) {
  const bool intoSprite = GetParam();
  const int sprite = intoSprite ? CreateSprite(0, 24, 24, true) : 0;
  for (const LineCase& line : LineCases) {
    SCOPED_TRACE(line.name);
    if (intoSprite) {
      Begin2D(sprite);
      // One sprite serves all the cases, so the last line has to be blacked out first, and that
      // takes a box inside the open 2-D section.
      FillBox(0, 0, 24, 24, 0);
    } else {
      ClearScreen(0);
      Begin2D(0);
    }
    SetDrawColour(0xFFFFFF);
    DrawLine(line.x, line.y, line.width, line.height);
    End2D();
    // As a set, the points compare without regard to the order in which a line visits them.
    const std::set<Point> expected(line.covered.begin(), line.covered.end());
    EXPECT_EQ(WhitePixels(sprite), expected);
  }
  FreeSprite(sprite);
}

INSTANTIATE_TEST_SUITE_P(Targets, LineTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Sprite" : "BackBuffer"; });

using DrawingTest = PlatformTest;

TEST_F(DrawingTest, BoxesFillTheirRectangleAndClip) {
  Begin2D(0);
  FillBox(10, 20, 3, 2, 0x0000FF);
  // Spans x -5 to 1 and y -5 to 0, so only (0, 0) and (1, 0) are left after clipping.
  FillBox(-5, -5, 7, 6, 0x00FF00);
  FillBox(638, 478, 10, 10, 0xFF0000);
  FillBox(50, 50, -3, 4, 0xFFFFFF);  // no width: nothing
  PlotPixel(30, 31, 0x123456);
  PlotPixel(-1, 5, 0xFFFFFF);
  End2D();
  EXPECT_EQ(ReadScreenPixel(10, 20), 0x0000FFu);
  EXPECT_EQ(ReadScreenPixel(12, 21), 0x0000FFu);
  EXPECT_EQ(ReadScreenPixel(13, 21), 0u);
  EXPECT_EQ(ReadScreenPixel(12, 22), 0u);
  EXPECT_EQ(ReadScreenPixel(1, 0), 0x00FF00u);
  EXPECT_EQ(ReadScreenPixel(2, 0), 0u);
  EXPECT_EQ(ReadScreenPixel(639, 479), 0xFF0000u);
  EXPECT_EQ(ReadScreenPixel(30, 31), 0x123456u);
  // Columns 45 to 50 take in wherever a width of -3 could have landed if drawn leftwards from 50.
  for (int x = 45; x <= 50; ++x) EXPECT_EQ(ReadScreenPixel(x, 51), 0u);
  // Would be white if x -1 were clamped to the edge instead of dropped.
  EXPECT_EQ(ReadScreenPixel(0, 5), 0u);
}

// Boxes, lines and sprites reach the back buffer in the order they were issued.
TEST_F(DrawingTest, BackBufferDrawingKeepsCallOrderWithSprites) {
  const int sprite = CreateSprite(0, 4, 1, true);
  Begin2D(sprite);
  FillBox(0, 0, 4, 1, 0x00FF00);
  End2D();
  Begin2D(0);
  FillBox(0, 0, 10, 1, 0x0000FF);
  DrawSprite(sprite, 2, 0, false);
  SetDrawColour(0xFF0000);
  DrawLine(3, 0, 2, 0);
  End2D();
  // Blue covers 0 to 9, green then 2 to 5, red last 3 and 4; any other order changes one of these
  // pixels.
  const std::vector<uint32_t> expected = {0x0000FF, 0x0000FF, 0x00FF00, 0xFF0000,
                                          0xFF0000, 0x00FF00, 0x0000FF, 0x0000FF};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(ReadScreenPixel(x, 0), expected[x]) << "x " << x;
  FreeSprite(sprite);
}

TEST_F(DrawingTest, DrawingIntoAFreedOrUnknownSpriteIsHarmless) {
  const int sprite = CreateSprite(0, 4, 4, true);
  Begin2D(sprite);
  // Freed while it is still the open target, so the box that follows has no sprite to land in.
  FreeSprite(sprite);
  FillBox(0, 0, 4, 4, 0xFFFFFF);
  End2D();
  Begin2D(999999);
  PlotPixel(1, 1, 0xFFFFFF);
  SetDrawColour(0xFFFFFF);
  DrawLine(0, 0, 5, 5);
  End2D();
  EXPECT_EQ(SpriteWidth(sprite), 0);
  // The box, the plotted pixel and the diagonal line all cover (1, 1), so this one read catches a
  // leak from any of them.
  EXPECT_EQ(ReadScreenPixel(1, 1), 0u) << "nothing leaked onto the screen";
}

}  // namespace
