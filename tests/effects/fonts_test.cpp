// Text drawing read back in pixels: cell placement, glyphless cells, keying, alpha and zoom.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/effects.h"
#include "effects/headless_effects.h"
#include "platform/platform.h"
#include "support/test_font.h"

namespace {

// Draws short texts into the back buffer and reads pixels back in the same frame, with no flip
// between. The fixture first brings the platform up, then loads the test fonts and clears the
// screen to a known background, so a cell that stays background was not drawn. Character k,
// counted from 1, stands at x + k times the cell width, and ExpectCell checks it there against the
// colour its code has in the test sheet. The last test works without the fixture and looks at the
// glyph table instead of the screen.
class FontText : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessEffects();
    LoadTestFonts();
    ClearScreen(Background);
  }
};

// Points well inside a cell, away from its edges where smoothing could blend neighbours.
std::vector<std::pair<int, int>> InnerPoints(int x, int y, int width, int height) {
  // Four points lie two pixels in from the corners and one in the centre, so a cell that is
  // shifted or wrongly scaled by more than a few pixels misses at least one of them.
  return {{x + 2, y + 2},
          {x + width - 3, y + 2},
          {x + width / 2, y + height / 2},
          {x + 2, y + height - 3},
          {x + width - 3, y + height - 3}};
}

void ExpectCell(int x, int y, int width, int height, uint32_t colour, const std::string& what) {
  for (auto [px, py] : InnerPoints(x, y, width, height)) {
    EXPECT_EQ(PixelAt(px, py), colour) << what << " at (" << px << ", " << py << ")";
  }
}

TEST_F(FontText, TheFirstCharacterStandsOneCellRightOfX) {
  // With x = 100 and cells 32 wide, A covers columns 132 to 163 and B 164 to 195, both on rows 50
  // to 81.
  DrawFontText(TestFont32, "AB", 100, 50, 32, 32, 255);
  ExpectCell(132, 50, 32, 32, CellColour('A'), "A");
  ExpectCell(164, 50, 32, 32, CellColour('B'), "B");
  // Exact cell edges: nothing in the cell at x itself, nothing after B.
  EXPECT_EQ(PixelAt(131, 60), Background);
  EXPECT_EQ(PixelAt(132, 50), CellColour('A'));
  EXPECT_EQ(PixelAt(163, 81), CellColour('A'));
  EXPECT_EQ(PixelAt(164, 50), CellColour('B'));
  EXPECT_EQ(PixelAt(196, 60), Background);
  EXPECT_EQ(PixelAt(140, 82), Background);
}

TEST_F(FontText, SheetCellsMapToTheirCodes) {
  // Codes from every row of both sheets, including the last one, "[".
  const std::string codes = "!+5?GQ[Z0";
  DrawFontText(TestFont32, codes, 0, 100, 32, 32, 255);
  DrawFontText(TestFont16, codes, 0, 200, 16, 16, 255);
  // Counting from 1 gives the cell directly: with x = 0, the third character stands at 96 in the
  // large font and at 48 in the small one.
  for (std::size_t k = 1; k <= codes.size(); ++k) {
    const int code = codes[k - 1];
    ExpectCell(32 * static_cast<int>(k), 100, 32, 32, CellColour(code), std::string("large ") + codes[k - 1]);
    ExpectCell(16 * static_cast<int>(k), 200, 16, 16, CellColour(code), std::string("small ") + codes[k - 1]);
  }
}

TEST_F(FontText, GlyphlessCharactersKeepTheirCells) {
  // Between A and B: a lower-case letter, the marker x, a control byte, a byte of 128 or more.
  const std::vector<std::string> middles = {"a", "x", "\x05", "\xC8", "\xFF", "\\", "c"};
  for (const std::string& middle : middles) {
    // Cleared on every pass, so that an A or B left by the pass before cannot stand in for one
    // that was not drawn.
    ClearScreen(Background);
    DrawFontText(TestFont32, "A" + middle + "B", 0, 0, 32, 32, 255);
    // The cast makes the message show the byte as 0 to 255: where char is signed, \xC8 would
    // otherwise print as -56 instead of 200.
    ExpectCell(32, 0, 32, 32, CellColour('A'), "A before byte " + std::to_string(uint8_t(middle[0])));
    ExpectCell(64, 0, 32, 32, Background, "empty cell for byte " + std::to_string(uint8_t(middle[0])));
    ExpectCell(96, 0, 32, 32, CellColour('B'), "B after byte " + std::to_string(uint8_t(middle[0])));
  }
}

TEST_F(FontText, TheSpaceIsABlankCell) {
  DrawFontText(TestFont32, "A B", 0, 0, 32, 32, 255);
  ExpectCell(64, 0, 32, 32, Background, "space");
  ExpectCell(96, 0, 32, 32, CellColour('B'), "B");
}

TEST_F(FontText, MagentaIsKeyedOut) {
  DrawFontText(TestFont32, "C", 0, 0, 32, 32, 255);
  // ExpectCell does not suit C, because its left-hand points would fall in the keyed half; one
  // point in each half is read instead.
  EXPECT_EQ(PixelAt(32 + 4, 10), Background);  // left half of the cell is magenta
  EXPECT_EQ(PixelAt(32 + 28, 10), CellColour('C'));
}

TEST_F(FontText, AlphaZeroIsInvisibleAndAlpha255Opaque) {
  // The invisible text has to come first: once the opaque one is down, its pixels would hide
  // whether alpha 0 drew anything.
  DrawFontText(TestFont32, "AB", 0, 0, 32, 32, 0);
  ExpectCell(32, 0, 32, 32, Background, "A at alpha 0");
  ExpectCell(64, 0, 32, 32, Background, "B at alpha 0");
  DrawFontText(TestFont32, "AB", 0, 0, 32, 32, 255);
  ExpectCell(32, 0, 32, 32, CellColour('A'), "A at alpha 255");
}

TEST_F(FontText, EachTextGetsItsOwnCellSizeInOneFrame) {
  DrawFontText(TestFont32, "AA", 0, 300, 16, 16, 255);
  // Both texts use the same font without a clear between them, one shrinking its 32 x 32 glyphs
  // and one enlarging them. This A covers columns 248 to 295 and rows 300 to 339.
  DrawFontText(TestFont32, "A", 200, 300, 48, 40, 255);
  ExpectCell(16, 300, 16, 16, CellColour('A'), "first A, 16 x 16");
  ExpectCell(32, 300, 16, 16, CellColour('A'), "second A, 16 x 16");
  EXPECT_EQ(PixelAt(50, 305), Background);
  ExpectCell(248, 300, 48, 40, CellColour('A'), "A, 48 x 40");
  EXPECT_EQ(PixelAt(300, 320), Background);
  EXPECT_EQ(PixelAt(260, 342), Background);
}

TEST_F(FontText, EmptyTextsAndUnknownFontsDrawNothing) {
  DrawFontText(TestFont32, "", 0, 0, 32, 32, 255);
  DrawFontText(42, "AB", 0, 0, 32, 32, 255);  // never loaded
  DrawFontText(-1, "AB", 0, 0, 32, 32, 255);  // outside the table
  DrawFontText(100, "AB", 0, 0, 32, 32, 255);
  // The samples cross columns 32 to 95, where A and B would have stood.
  for (int x = 0; x < 120; x += 7) EXPECT_EQ(PixelAt(x, 10), Background) << x;
}

TEST(FontLoading, AMissingSheetLeavesTheFontEmpty) {
  StartHeadlessEffects();
  const std::string junk = "not a picture";
  // Fonts 40 and 41 are numbers of their own, so the fonts the other tests draw with keep their
  // glyphs.
  LoadFontSheet32(40, nullptr, 0);
  LoadFontSheet16(41, junk.data(), junk.size());
  for (int code = 0; code < 100; ++code) {
    EXPECT_EQ(GlyphTable[40][code], 0);
    EXPECT_EQ(GlyphTable[41][code], 0);
  }
}

}  // namespace
