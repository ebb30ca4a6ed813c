// Scroll texts: stepping, the end marker, dropped excess, stored speed, and the drawn row.
#include <gtest/gtest.h>

#include <string>

#include "effects/effects.h"
#include "effects/headless_effects.h"
#include "platform/platform.h"
#include "support/test_font.h"

namespace {

// All the tests share this table index. A test that draws through it registers its own text first,
// which rewinds the slot.
constexpr int Slot = 60;
constexpr int RowY = 100;

class ScrollText : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessEffects();
    LoadTestFonts();
    ClearScreen(Background);
  }
  // DrawScrollText both advances the slot and draws the row, so one call here is one frame.
  // Clearing first means the pixels checked come from the last call alone.
  void Step(int calls = 1) {
    for (int i = 0; i < calls; ++i) {
      ClearScreen(Background);
      DrawScrollText(TestFont32, Slot, RowY);
    }
  }
  const ScrollSlot& S() const { return Effects.scrollSlots[Slot]; }
};

// A cell is 32 pixels wide. At speed 2 fifteen calls reach offset 30, and the sixteenth would
// reach 32, so it clears the offset and moves one character on instead.
TEST_F(ScrollText, SpeedTwoShiftsFifteenTimesThenSteps) {
  SetScrollText(Slot, 2, "   HELLO   x ");
  for (int call = 1; call <= 15; ++call) {
    Step();
    EXPECT_EQ(S().offset, 2 * call) << "call " << call;
    EXPECT_EQ(S().position, 0) << "call " << call;
  }
  Step();
  EXPECT_EQ(S().offset, 0);
  EXPECT_EQ(S().position, 1);
  Step(16);
  EXPECT_EQ(S().position, 2);
}

TEST_F(ScrollText, TheRowIsDrawnShiftedByTheOffset) {
  SetScrollText(Slot, 2, "AB x");
  Step(3);  // offset 6, position 0: the first byte shows in cells 0 and 1
  // Cell k starts at 32 * k - offset, so with offset 6 cell 0 covers -6..25 and cell 1 covers
  // 26..57. Pixel 24 is therefore in cell 0, pixel 28 in cell 1, and 58 is the first pixel of cell
  // 2.
  EXPECT_EQ(PixelAt(0, RowY + 10), CellColour('A'));
  EXPECT_EQ(PixelAt(24, RowY + 10), CellColour('A'));
  EXPECT_EQ(PixelAt(28, RowY + 10), CellColour('A'));
  EXPECT_EQ(PixelAt(58, RowY + 10), CellColour('B'));
}

TEST_F(ScrollText, OffsetEdgesLandOnWholePixels) {
  SetScrollText(Slot, 2, "AB x");
  Step(3);
  // Cell 1 spans 26..57 and cell 2 (B) 58..89; past it the marker and the end are empty.
  EXPECT_EQ(PixelAt(57, RowY + 10), CellColour('A'));
  EXPECT_EQ(PixelAt(58, RowY + 10), CellColour('B'));
  EXPECT_EQ(PixelAt(89, RowY + 10), CellColour('B'));
  for (int x = 90; x < 640; x += 13) EXPECT_EQ(PixelAt(x, RowY + 10), Background) << x;
}

// Cell k shows character position + k - 1. At position 6 cell 0 would hold the x at index 5, and
// the marker arriving there causes the wrap.
TEST_F(ScrollText, StepsOntoTheMarkerRestartAtTheFirstCharacter) {
  SetScrollText(Slot, 32, "  AB x  ");
  // Speed 32 steps every call: positions 1, 2, 3, 4, 5, then 6 is the marker and reads as 1.
  for (int expected : {1, 2, 3, 4, 5, 1, 2}) {
    Step();
    EXPECT_EQ(S().position, expected);
    EXPECT_EQ(S().offset, 0);
  }
  // Registering again rewinds the slot, so six calls end exactly on the call that wraps.
  SetScrollText(Slot, 32, "  AB x  ");
  Step(6);
  // The wrapped row starts at character 1 with no offset, so A is in cell 2.
  EXPECT_EQ(PixelAt(64 + 10, RowY + 10), CellColour('A'));
  EXPECT_EQ(PixelAt(96 + 10, RowY + 10), CellColour('B'));
  EXPECT_EQ(PixelAt(10, RowY + 10), Background);
}

// At position 4 cells 0, 1 and 2 hold indexes 3, 4 and 5. The marker is index 5, so it is still
// two cells short of causing a wrap and is drawn as an empty cell.
TEST_F(ScrollText, AMarkerPassingThroughTheOtherCellsIsNotAWrap) {
  SetScrollText(Slot, 32, "ABCDEx");
  Step(4);  // position 4: the marker sits in cell 2 and the row goes on
  EXPECT_EQ(S().position, 4);
  EXPECT_EQ(PixelAt(10, RowY + 10), CellColour('D'));
  EXPECT_EQ(PixelAt(42, RowY + 10), CellColour('E'));
  EXPECT_EQ(PixelAt(74, RowY + 10), Background);
}

// 40 is 8 past the cell width, yet the offset returns to 0 and not to 8, so any speed of 32 or
// more moves one character per call.
TEST_F(ScrollText, SpeedFortyDropsTheExcess) {
  SetScrollText(Slot, 40, "     HELLO    x ");
  Step();
  EXPECT_EQ(S().position, 1);
  EXPECT_EQ(S().offset, 0);
  Step();
  EXPECT_EQ(S().position, 2);
  EXPECT_EQ(S().offset, 0);
}

// Only the low sixteen bits survive: 65538 - 65536 is 2, and 40000 - 65536 is -25536.
TEST_F(ScrollText, SpeedIsKeptAsSixteenBits) {
  struct Case {
    int given;
    int16_t stored;
  };
  for (const Case c : {Case{2, 2}, Case{65538, 2}, Case{40000, -25536}, Case{-3, -3}, Case{65535, -1}}) {
    SetScrollText(Slot, c.given, "x");
    EXPECT_EQ(S().speed, c.stored) << c.given;
  }
}

// The offset only steps on reaching a cell width, so a negative speed just accumulates: 20 * -5 is
// -100.
TEST_F(ScrollText, NegativeAndZeroSpeedsNeverStep) {
  SetScrollText(Slot, -5, "AB x");
  Step(20);
  EXPECT_EQ(S().offset, -100);
  EXPECT_EQ(S().position, 0);
  SetScrollText(Slot, 0, "AB x");
  Step(20);
  EXPECT_EQ(S().offset, 0);
  EXPECT_EQ(S().position, 0);
}

TEST_F(ScrollText, RegisteringAgainRewinds) {
  SetScrollText(Slot, 2, "LONG TEXT x");
  Step(40);
  // Forty calls at speed 2 are two full cells and a half, so the slot has really moved and the
  // zeros below prove a rewind.
  ASSERT_NE(S().position, 0);
  SetScrollText(Slot, 4, "OTHER x");
  EXPECT_EQ(S().position, 0);
  EXPECT_EQ(S().offset, 0);
  EXPECT_EQ(S().text, "OTHER x");
}

TEST_F(ScrollText, CellsPastTheEndAreEmptyAfterAShorterText) {
  SetScrollText(Slot, 2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ x");
  Step();
  SetScrollText(Slot, 2, "A");
  Step();
  EXPECT_EQ(PixelAt(10, RowY + 10), CellColour('A'));
  // After one call the offset is 2 and cell 2 starts at 62, so 64 is the first sample clear of the
  // A. The text has no marker, so its plain end must also blank the cells.
  for (int x = 64; x < 640; x += 16) EXPECT_EQ(PixelAt(x, RowY + 10), Background) << x;
}

TEST_F(ScrollText, AnUnregisteredSlotDrawsNothingAndStaysPut) {
  // Emptied by hand, so the result does not depend on what start-up or another test put in this
  // slot.
  Effects.scrollSlots[Slot + 1] = {};
  ClearScreen(Background);
  DrawScrollText(TestFont32, Slot + 1, RowY);
  EXPECT_EQ(Effects.scrollSlots[Slot + 1].offset, 0);
  EXPECT_EQ(Effects.scrollSlots[Slot + 1].position, 0);
  for (int x = 0; x < 640; x += 16) EXPECT_EQ(PixelAt(x, RowY + 10), Background) << x;
}

TEST_F(ScrollText, SlotsOutsideTheTableAreIgnored) {
  SetScrollText(100, 2, "AB x");
  SetScrollText(-1, 2, "AB x");
  DrawScrollText(TestFont32, 100, RowY);
  DrawScrollText(TestFont32, -1, RowY);
  for (int x = 0; x < 640; x += 16) EXPECT_EQ(PixelAt(x, RowY + 10), Background) << x;
}

}  // namespace
