// Sprites: BMP decoding, keyed and opaque drawing, clipping, ids, grabs and drawing into sprites.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless_screen.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

using SpriteTest = PlatformTest;

// An id of 0 asks for a fresh one, which comes back as the result; a given id such as 2222 is used
// as it is. A failed load returns 0.
int Load(const std::string& bmp, int id = 0) {
  return LoadSprite(id, bmp.data(), bmp.size(), true);
}

struct DepthCase {
  const char* name;
  int bits;
  std::vector<uint32_t> palette;  // 0xBBGGRR
  std::vector<uint32_t> pixels;   // 3 x 2, top-down, indexes or 0xBBGGRR
};

// Each depth stores a 3 x 2 picture whose rows differ, so a file read top-down, a lost row
// padding or swapped nibbles all show as wrong colours.
TEST_F(SpriteTest, DecodesEachBitDepthTopRowFirst) {
  const std::vector<uint32_t> expected = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x302010, 0xFF00FF};
  // Black stands in front, so index n means expected[n - 1] and index 0 goes unused: a lookup off
  // by one would shift every colour.
  const std::vector<uint32_t> palette = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x302010, 0xFF00FF};
  const std::vector<DepthCase> cases = {
      {"4-bit", 4, palette, {1, 2, 3, 4, 5, 6}},
      {"8-bit", 8, palette, {1, 2, 3, 4, 5, 6}},
      {"24-bit", 24, {}, expected},
  };
  for (const DepthCase& depth : cases) {
    SCOPED_TRACE(depth.name);
    // Three pixels a row make the padding matter: 12 bits, 3 bytes and 9 bytes of pixels fill 4, 4
    // and 12 bytes, since BMP rows end on a multiple of four.
    const int id = Load(MakeBmp(depth.bits, 3, 2, depth.palette, depth.pixels));
    ASSERT_NE(id, 0);
    EXPECT_EQ(SpriteWidth(id), 3);
    EXPECT_EQ(SpriteHeight(id), 2);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(SpritePixel(id, i % 3, i / 3), expected[i]) << "pixel " << i;
    }
    FreeSprite(id);
  }
}

TEST_F(SpriteTest, RejectsDataThatIsNoBitmap) {
  // The text opens with the BMP signature but is only 30 bytes long, too short for the headers, so
  // checking the signature alone would not reject it.
  const std::string junk = "BM this is not a bitmap at all";
  EXPECT_EQ(LoadSprite(0, junk.data(), junk.size(), true), 0);
  EXPECT_EQ(LoadSprite(0, nullptr, 0, true), 0);
  const std::string good = MakeSolidBmp(2, 2, 0x123456);
  // The cut falls at the end, where the pixel rows lie, so the headers still look right and only
  // comparing the length with the picture's size can refuse it.
  const std::string truncated = good.substr(0, good.size() - 5);
  EXPECT_EQ(LoadSprite(0, truncated.data(), truncated.size(), true), 0);
}

// The key is the default colour when the sprite is made; changing the default later does not
// change the sprite. Keyed drawing hides the key colour; opaque drawing shows it.
TEST_F(SpriteTest, KeyColourHiddenOnlyWhenKeyed) {
  SetDefaultTransparentColour(255, 0, 255);
  const int id = Load(MakeBmp(24, 2, 1, {}, {0xFF00FF, 0x000000}));
  // Black is now the default key and also the second pixel's colour, so that pixel would vanish if
  // drawing used the current default instead of the key stored at load.
  SetDefaultTransparentColour(0, 0, 0);
  ClearScreen(0x00FF00);
  DrawSprite(id, 10, 10, true);
  EXPECT_EQ(ReadScreenPixel(10, 10), 0x00FF00u) << "the magenta pixel must let the green through";
  EXPECT_EQ(ReadScreenPixel(11, 10), 0x000000u) << "black is not this sprite's key";
  DrawSprite(id, 10, 20, false);
  EXPECT_EQ(ReadScreenPixel(10, 20), 0xFF00FFu) << "an opaque draw shows the key colour";
  EXPECT_EQ(ReadScreenPixel(11, 20), 0x000000u);
  FreeSprite(id);
}

// Screen position of the sprite's top-left corner; negative values lie beyond the left or top
// edge.
struct ClipCase {
  int x;
  int y;
};

// A 4 x 4 sprite whose pixel (i, j) has red 40*i+10 and green 40*j+10, drawn partly off each edge.
TEST_F(SpriteTest, DrawingClipsAtEveryEdge) {
  // Filled row by row, as MakeBmp takes them. Blue stays 0, so no sprite pixel can be mistaken for
  // the blue background.
  std::vector<uint32_t> pixels;
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) pixels.push_back(ColourOf(40 * i + 10, 40 * j + 10, 0));
  }
  const int id = Load(MakeBmp(24, 4, 4, {}, pixels));
  // What stays visible, in turn: the lower right 2 x 2, the last column, the upper left 3 x 3, the
  // top two rows, and two columns of the lower three rows.
  const std::vector<ClipCase> cases = {{-2, -2}, {-3, 100}, {637, 477}, {100, 478}, {638, -1}};
  for (const ClipCase& where : cases) {
    SCOPED_TRACE(testing::Message() << "at " << where.x << "," << where.y);
    ClearScreen(0xFF0000);
    DrawSprite(id, where.x, where.y, false);
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 4; ++i) {
        const int sx = where.x + i;
        const int sy = where.y + j;
        // The rest must keep their own colours: at (-2, -2) the screen's corner shows pixel (2,
        // 2), red 90 and green 90. A sprite pushed back onto the screen instead of cut would fail
        // here.
        if (sx < 0 || sy < 0 || sx >= 640 || sy >= 480) continue;
        EXPECT_EQ(ReadScreenPixel(sx, sy), ColourOf(40 * i + 10, 40 * j + 10, 0));
      }
    }
    // Just outside the sprite the background stays.
    const int outsideX = where.x + 4;
    // Only (-3, 100) and (100, 478) pass this test, reading the screen at (1, 101) and (104, 479);
    // in the other cases the neighbour is itself off the screen.
    if (outsideX >= 0 && outsideX < 640 && where.y + 1 >= 0 && where.y + 1 < 480) {
      EXPECT_EQ(ReadScreenPixel(outsideX, where.y + 1), 0xFF0000u);
    }
  }
  FreeSprite(id);
}

TEST_F(SpriteTest, NewIdsAvoidTheFixedOnesAndGivenIdsAreReplaced) {
  const std::string red = MakeSolidBmp(2, 2, 0x0000FF);
  const std::string blue = MakeSolidBmp(3, 5, 0xFF0000);
  const int first = Load(red);
  const int second = CreateSprite(0, 4, 4, false);
  EXPECT_GE(first, 10000);
  EXPECT_NE(first, second);
  EXPECT_GE(second, 10000);

  ASSERT_EQ(Load(red, 2222), 2222);
  EXPECT_EQ(SpritePixel(2222, 0, 0), 0x0000FFu);
  // The new picture has another size, and its corner (2, 4) lies outside the old 2 x 2, so keeping
  // anything of the old sprite would show.
  ASSERT_EQ(Load(blue, 2222), 2222);
  EXPECT_EQ(SpriteWidth(2222), 3);
  EXPECT_EQ(SpriteHeight(2222), 5);
  EXPECT_EQ(SpritePixel(2222, 2, 4), 0xFF0000u);

  FreeSprite(first);
  FreeSprite(second);
  FreeSprite(2222);
  EXPECT_EQ(SpriteWidth(2222), 0);
  EXPECT_EQ(SpritePixel(2222, 0, 0), 0u);
}

TEST_F(SpriteTest, CreatedSpriteIsBlackAndUnknownIdsDoNothing) {
  const int id = CreateSprite(0, 3, 3, true);
  ASSERT_NE(id, 0);
  EXPECT_EQ(SpritePixel(id, 1, 1), 0u);
  EXPECT_EQ(CreateSprite(0, 0, 5, true), 0);
  EXPECT_EQ(CreateSprite(0, 5, -1, true), 0);

  ClearScreen(0x123456);
  DrawSprite(0, 0, 0, false);
  DrawSprite(424242, 0, 0, false);
  FreeSprite(424242);
  EXPECT_EQ(SpriteWidth(0), 0);
  EXPECT_EQ(SpritePixel(id, 3, 0), 0u) << "outside the sprite";
  EXPECT_EQ(ReadScreenPixel(0, 0), 0x123456u);
  FreeSprite(id);
}

TEST_F(SpriteTest, GrabCopiesFromASpriteAndTakesTheCurrentKey) {
  std::vector<PaintedPixel> painted;
  for (int x = 0; x < 4; ++x) painted.push_back({x, 1, 0x00FF00});
  const int sheet = Load(MakeSolidBmp(8, 4, 0xFF00FF, painted));
  // Set only after the sheet was loaded, so the magenta key seen below must come from the moment
  // of the grab and not from the sheet.
  SetDefaultTransparentColour(255, 0, 255);
  SetCurrentBuffer(sheet);
  const int frame = GrabSprite(0, 2, 0, 4, 3, true);
  // Buffer 0 is the back buffer. Switching back first keeps the current buffer from naming a freed
  // sprite.
  SetCurrentBuffer(0);
  FreeSprite(sheet);  // the grab keeps its own copy

  ASSERT_NE(frame, 0);
  EXPECT_EQ(SpriteWidth(frame), 4);
  EXPECT_EQ(SpriteHeight(frame), 3);
  // The grab began at column 2 of the sheet, so the green at columns 2 and 3 lands on 0 and 1, and
  // column 2 here is the sheet's magenta column 4.
  EXPECT_EQ(SpritePixel(frame, 0, 1), 0x00FF00u);
  EXPECT_EQ(SpritePixel(frame, 1, 1), 0x00FF00u);
  EXPECT_EQ(SpritePixel(frame, 2, 1), 0xFF00FFu);
  ClearScreen(0x0000FF);
  DrawSprite(frame, 0, 0, true);
  EXPECT_EQ(ReadScreenPixel(0, 0), 0x0000FFu) << "magenta keyed out";
  EXPECT_EQ(ReadScreenPixel(1, 1), 0x00FF00u);
  FreeSprite(frame);
}

TEST_F(SpriteTest, GrabFromTheBackBufferFillsOutsideWithBlack) {
  ClearScreen(0x0000FF);
  FillBox(0, 0, 2, 2, 0x00FF00);
  // Starting at (-1, -1) shifts everything by one: grabbed (x, y) is screen (x - 1, y - 1), so the
  // green box lies at 1 to 2 and (3, 3) is the background at (2, 2).
  const int grabbed = GrabSprite(0, -1, -1, 4, 4, false);
  ASSERT_NE(grabbed, 0);
  EXPECT_EQ(SpritePixel(grabbed, 0, 0), 0u) << "left of the screen";
  EXPECT_EQ(SpritePixel(grabbed, 1, 1), 0x00FF00u);
  EXPECT_EQ(SpritePixel(grabbed, 2, 2), 0x00FF00u);
  EXPECT_EQ(SpritePixel(grabbed, 3, 3), 0x0000FFu);
  FreeSprite(grabbed);

  SetCurrentBuffer(31337);  // no such sprite
  EXPECT_EQ(GrabSprite(0, 0, 0, 4, 4, false), 0);
  SetCurrentBuffer(0);
}

TEST_F(SpriteTest, DrawingIntoASpriteChangesWhatItShows) {
  const int id = CreateSprite(0, 8, 8, true);
  Begin2D(id);
  FillBox(2, 2, 2, 2, 0x0000FF);
  PlotPixel(7, 7, 0x00FF00);
  PlotPixel(8, 8, 0xFFFFFF);  // outside: clipped, not written past the pixels
  // Columns -3 to 0 and rows 6 to 14 are asked for; only column 0 in rows 6 and 7 lies inside.
  FillBox(-3, 6, 4, 9, 0xFF0000);
  End2D();
  EXPECT_EQ(SpritePixel(id, 2, 2), 0x0000FFu);
  EXPECT_EQ(SpritePixel(id, 0, 7), 0xFF0000u);

  ClearScreen(0x808080);
  DrawSprite(id, 100, 100, false);
  EXPECT_EQ(ReadScreenPixel(103, 103), 0x0000FFu);
  EXPECT_EQ(ReadScreenPixel(107, 107), 0x00FF00u);
  EXPECT_EQ(ReadScreenPixel(100, 106), 0xFF0000u);
  EXPECT_EQ(ReadScreenPixel(101, 101), 0x000000u);
  DrawSprite(id, 200, 200, true);  // black is the key: the gaps show the background
  EXPECT_EQ(ReadScreenPixel(201, 201), 0x808080u);
  EXPECT_EQ(ReadScreenPixel(202, 202), 0x0000FFu);
  FreeSprite(id);
}

// A keyed draw remembers where the key lies; drawing into the sprite moves it. Until End2D the
// screen shows the sprite as it was; afterwards, as it is now, key and all.
TEST_F(SpriteTest, DrawingIntoASpriteMovesItsKeyedGaps) {
  const int id = CreateSprite(0, 8, 8, true);  // black, and black is the key
  Begin2D(id);
  FillBox(0, 0, 4, 8, 0x0000FF);
  End2D();
  ClearScreen(0x808080);
  DrawSprite(id, 100, 100, true);
  EXPECT_EQ(ReadScreenPixel(101, 101), 0x0000FFu);
  EXPECT_EQ(ReadScreenPixel(106, 101), 0x808080u);
  Begin2D(id);
  FillBox(4, 0, 4, 4, 0x00FF00);
  // The two fills swap roles: the upper right, a gap until now, turns green, and the lower left
  // turns from red to the key colour. The lower right stays black throughout.
  FillBox(0, 4, 4, 4, 0x000000);
  // This must reach the screen even between Begin2D and End2D; were the sprite cleared instead,
  // its green would be gone after End2D.
  ClearScreen(0x808080);
  DrawSprite(id, 100, 100, true);
  EXPECT_EQ(ReadScreenPixel(106, 101), 0x808080u) << "drawn into but not ended: the sprite as it was";
  EXPECT_EQ(ReadScreenPixel(101, 106), 0x0000FFu);
  End2D();
  ClearScreen(0x808080);
  DrawSprite(id, 100, 100, true);
  EXPECT_EQ(ReadScreenPixel(106, 101), 0x00FF00u);
  EXPECT_EQ(ReadScreenPixel(101, 106), 0x808080u) << "the new black is keyed out";
  EXPECT_EQ(ReadScreenPixel(106, 106), 0x808080u);
  // An opaque draw tells a black pixel that was keyed out from one that was never stored.
  DrawSprite(id, 100, 100, false);
  EXPECT_EQ(ReadScreenPixel(101, 106), 0x000000u);
  FreeSprite(id);
}

TEST_F(SpriteTest, ScreenshotHoldsTheBackBuffer) {
  ClearScreen(0x0000FF);
  // Unequal coordinates near the top left reveal a picture saved upside down or with its axes
  // swapped.
  FillBox(5, 6, 1, 1, 0x00FF00);
  const std::string path = testing::TempDir() + "zub_screenshot_test.bmp";
  ASSERT_TRUE(SaveScreenshot(path));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  const int shot = LoadSprite(0, bytes.data(), bytes.size(), false);
  ASSERT_NE(shot, 0);
  EXPECT_EQ(SpriteWidth(shot), 640);
  EXPECT_EQ(SpriteHeight(shot), 480);
  EXPECT_EQ(SpritePixel(shot, 5, 6), 0x00FF00u);
  EXPECT_EQ(SpritePixel(shot, 639, 479), 0x0000FFu);
  FreeSprite(shot);
  std::remove(path.c_str());
}

}  // namespace
