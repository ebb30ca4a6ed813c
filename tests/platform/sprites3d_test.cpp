// 3-D sprites: alpha, drawn size and half turns, rotation, and no key-coloured fringe when zoomed.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless_screen.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

using Sprite3DTest = PlatformTest;

// A 3-D sprite from a 24-bit picture; returns its id and frees the plain sprite.
int Make3D(const std::string& bmp) {
  const int sprite = LoadSprite(0, bmp.data(), bmp.size(), true);
  const int made = Create3DSprite(0, sprite);
  FreeSprite(sprite);
  return made;
}

TEST_F(Sprite3DTest, AlphaBlendsWithTheBackground) {
  const int id = Make3D(MakeSolidBmp(4, 4, 0xFFFFFF));
  ASSERT_NE(id, 0);
  struct AlphaCase {
    int alpha;
    int expected;  // each channel over black
  };
  for (const AlphaCase& c : std::vector<AlphaCase>{{255, 255}, {128, 128}, {64, 64}, {0, 0}}) {
    SCOPED_TRACE(c.alpha);
    ClearScreen(0);
    Begin3D();
    Draw3DSprite(id, 20, 20, c.alpha);
    End3D();
    const uint32_t pixel = ReadScreenPixel(21, 21);
    EXPECT_NEAR(RedOf(pixel), c.expected, 2);
    EXPECT_NEAR(GreenOf(pixel), c.expected, 2);
    EXPECT_NEAR(BlueOf(pixel), c.expected, 2);
  }
  ClearScreen(0x0000FF);
  Draw3DSprite(id, 0, 0, 128);
  const uint32_t over = ReadScreenPixel(1, 1);
  EXPECT_NEAR(RedOf(over), 255, 2) << "white over red keeps the red";
  EXPECT_NEAR(GreenOf(over), 128, 2);
}

// A 4 x 4 picture with a distinct colour in each corner, drawn 40 x 40 with nearest filtering.
struct CornerCheck {
  int x;
  int y;
  uint32_t expected;  // 0xBBGGRR
};

class Sprite3DCorners : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    id = Make3D(MakeSolidBmp(4, 4, 0x404040, {{0, 0, 0x0000FF}, {3, 0, 0x00FF00}, {0, 3, 0xFF0000}, {3, 3, 0x00FFFF}}));
    ASSERT_NE(id, 0);
  }
  void TearDown() override { PlatformTest::TearDown(); }
  void ExpectCorners(const std::vector<CornerCheck>& checks) {
    for (const CornerCheck& check : checks) {
      EXPECT_EQ(ReadScreenPixel(check.x, check.y), check.expected) << "at " << check.x << "," << check.y;
    }
  }
  int id = 0;
};

TEST_F(Sprite3DCorners, SizeDefaultsToThePictureAndCanBeSet) {
  EXPECT_EQ(Sprite3DWidth(id), 4);
  EXPECT_EQ(Sprite3DHeight(id), 4);
  Size3DSprite(id, 40, 40);
  EXPECT_EQ(Sprite3DWidth(id), 40);
  Draw3DSprite(id, 100, 100, 255);
  ExpectCorners({{105, 105, 0x0000FF},
                 {135, 105, 0x00FF00},
                 {105, 135, 0xFF0000},
                 {135, 135, 0x00FFFF},
                 {99, 99, 0x000000},
                 {140, 140, 0x000000}});
}

// The quad spans (x, y)..(x + w, y + h): with both sides negative it lies up and left of (x, y)
// and shows the picture turned half a turn.
TEST_F(Sprite3DCorners, NegativeSizeTurnsHalfATurn) {
  Size3DSprite(id, -40, -40);
  EXPECT_EQ(Sprite3DWidth(id), -40);
  EXPECT_EQ(Sprite3DHeight(id), -40);
  Draw3DSprite(id, 140, 140, 255);
  ExpectCorners(
      {{105, 105, 0x00FFFF}, {135, 105, 0xFF0000}, {105, 135, 0x00FF00}, {135, 135, 0x0000FF}, {141, 141, 0x000000}});
}

TEST_F(Sprite3DCorners, RotationIsClockwiseAboutTheCentreAndSizingDropsIt) {
  Size3DSprite(id, 40, 40);
  Rotate3DSprite(id, 90);
  Draw3DSprite(id, 100, 100, 255);
  // A quarter turn clockwise carries the top-left corner to the top-right.
  ExpectCorners({{135, 105, 0x0000FF}, {135, 135, 0x00FF00}, {105, 135, 0x00FFFF}, {105, 105, 0xFF0000}});
  ClearScreen(0);
  Rotate3DSprite(id, 450);  // absolute, not added to the last angle
  Draw3DSprite(id, 100, 100, 255);
  ExpectCorners({{135, 105, 0x0000FF}});
  ClearScreen(0);
  Size3DSprite(id, 40, 40);
  Draw3DSprite(id, 100, 100, 255);
  ExpectCorners({{105, 105, 0x0000FF}, {135, 135, 0x00FFFF}});
}

TEST_F(Sprite3DCorners, ZeroSizeAndUnknownIdsDrawNothing) {
  Size3DSprite(id, 0, 40);
  Draw3DSprite(id, 100, 100, 255);
  Draw3DSprite(0, 100, 100, 255);
  Draw3DSprite(777777, 100, 100, 255);
  Size3DSprite(0, 5, 5);
  Rotate3DSprite(777777, 5);
  EXPECT_EQ(Sprite3DWidth(777777), 0);
  EXPECT_EQ(Create3DSprite(0, 777777), 0) << "no such plain sprite";
  EXPECT_EQ(ReadScreenPixel(105, 105), 0u);
}

// A red square on magenta, keyed, enlarged 12.5 times with bilinear filtering over black: the
// soft edge must blend red into black, never towards magenta.
TEST_F(Sprite3DTest, ZoomedKeyedTextureHasNoKeyFringe) {
  std::vector<PaintedPixel> square;
  for (int y = 4; y < 12; ++y) {
    for (int x = 4; x < 12; ++x) square.push_back({x, y, 0x0000FF});
  }
  SetDefaultTransparentColour(255, 0, 255);
  const int id = Make3D(MakeSolidBmp(16, 16, 0xFF00FF, square));
  ASSERT_NE(id, 0);
  SetTextureFiltering(true);
  Size3DSprite(id, 200, 200);
  Begin3D();
  Draw3DSprite(id, 100, 100, 255);
  End3D();
  int softEdge = 0;
  int worstBlue = 0;
  for (int y = 95; y < 305; ++y) {
    for (int x = 95; x < 305; ++x) {
      const uint32_t pixel = ReadScreenPixel(x, y);
      worstBlue = std::max(worstBlue, BlueOf(pixel));
      if (RedOf(pixel) > 20 && RedOf(pixel) < 235) ++softEdge;
    }
  }
  EXPECT_EQ(worstBlue, 0) << "a magenta tint reached the screen";
  EXPECT_EQ(ReadScreenPixel(200, 200), 0x0000FFu);
  EXPECT_EQ(ReadScreenPixel(110, 110), 0u) << "the key stays transparent";
  EXPECT_GT(softEdge, 100) << "bilinear filtering should soften the edge";
}

// Drawing one zoomed sprite many times at one size, at several alphas, shows the same
// pixels every time (the renderer may keep a scaled copy after a few draws), and a new size
// or a rotation is honoured at once.
TEST_F(Sprite3DTest, RepeatedZoomedDrawsLookLikeTheFirst) {
  std::vector<PaintedPixel> marks = {{0, 0, 0x0000FF}, {7, 0, 0x00FF00}, {3, 4, 0xFF0000}};
  SetDefaultTransparentColour(255, 0, 255);
  const int id = Make3D(MakeSolidBmp(8, 8, 0xFF00FF, marks));
  ASSERT_NE(id, 0);
  SetTextureFiltering(true);
  auto frame = [&](int width, int height, int alpha) {
    ClearScreen(0x204060);
    Size3DSprite(id, width, height);
    Begin3D();
    Draw3DSprite(id, 50, 40, alpha);
    End3D();
    std::vector<uint32_t> pixels;
    for (int y = 30; y < 260; y += 3) {
      for (int x = 40; x < 300; x += 3) pixels.push_back(ReadScreenPixel(x, y));
    }
    return pixels;
  };
  for (const int alpha : {255, 140}) {
    SCOPED_TRACE(alpha);
    const std::vector<uint32_t> first = frame(200, 160, alpha);
    for (int draw = 0; draw < 6; ++draw) EXPECT_EQ(frame(200, 160, alpha), first) << "draw " << draw;
  }
  const std::vector<uint32_t> large = frame(200, 160, 255);
  const std::vector<uint32_t> small = frame(100, 80, 255);
  EXPECT_NE(small, large);
  EXPECT_EQ(ReadScreenPixel(51, 41), 0x0000FFu) << "the red corner at the new size";
  EXPECT_EQ(ReadScreenPixel(160, 50), 0x204060u) << "nothing beyond the new size";
  frame(200, 160, 255);
  Rotate3DSprite(id, 180);
  ClearScreen(0);
  Begin3D();
  Draw3DSprite(id, 50, 40, 255);
  End3D();
  EXPECT_EQ(RedOf(ReadScreenPixel(245, 195)), 255) << "a half turn puts the red corner at the far end";
}

TEST_F(Sprite3DTest, TextureKeepsThePixelsOfItsCreation) {
  const int sprite = CreateSprite(0, 4, 4, true);
  Begin2D(sprite);
  FillBox(0, 0, 4, 4, 0x00FF00);
  End2D();
  const int id = Create3DSprite(0, sprite);
  Begin2D(sprite);
  FillBox(0, 0, 4, 4, 0x0000FF);
  End2D();
  FreeSprite(sprite);
  Draw3DSprite(id, 0, 0, 255);
  EXPECT_EQ(ReadScreenPixel(1, 1), 0x00FF00u);
}

}  // namespace
