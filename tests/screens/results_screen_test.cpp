// The results screen run headless: the overall sum, the texts at their places, and the button.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "game/assets.h"
#include "game/results.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "screens/screens.h"
#include "support/game_harness.h"
#include "support/virtual_pad.h"

namespace {

// Plays the results screen headless and checks the sum it leaves in Results.overall, the texts it
// draws and the input that ends it. A ResultSet is copied into the shared Results before the
// screen runs, since the sum is made from what stands there. The screen runs until a button is
// down, so each test either presses one beforehand or installs an input script that presses one at
// a chosen frame. That script also reads pixels while the screen is still running.
struct ResultSet {
  std::array<int32_t, 3> mountain;
  int32_t rolling;
  std::array<int32_t, 3> jumps;
};

// Shifts the indices by one: mountain[0] goes to mountainRounds[1], jumps[2] to jumps[3]. Slots
// outside 1 to 3 keep what they held.
void SetResults(const ResultSet& r) {
  for (int i = 0; i < 3; ++i) {
    Results.mountainRounds[i + 1] = r.mountain[i];
    Results.jumps[i + 1] = r.jumps[i];
  }
  Results.rolling = r.rolling;
}

class ResultsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen ends on a button that is already down, so nothing may stay pressed from an
    // earlier test.
    StartHeadlessGame();
    ReleaseEverything();
  }
};

TEST_F(ResultsScreen, AddsEveryResultIntoTheOverallScore) {
  struct Case {
    ResultSet results;
    int32_t overall;
  };
  // The third case sums 50 - 80 + 0 + 7 + 0 - 3 + 1 = -25, so negative results must count too.
  const std::vector<Case> cases = {
      {{{0, 0, 0}, 0, {0, 0, 0}}, 0},
      {{{10, 20, 30}, 400, {1000, 2000, 3000}}, 6460},
      {{{50, -80, 0}, 7, {0, -3, 1}}, -25},
      {{{2147483647, 1, 0}, 0, {0, 0, 0}}, -2147483647 - 1},  // plain 32-bit arithmetic wraps
  };
  for (const Case& c : cases) {
    SetResults(c.results);
    Results.mountainRounds[0] = 999;  // index 0 is never part of the sum
    Results.jumps[4] = 999;
    // Pressed before the screen starts, so each case ends by itself without an input script.
    InjectMouseButton(1, true);
    RunResultsScreen();
    InjectMouseButton(1, false);
    FlipScreen();
    EXPECT_EQ(Results.overall, c.overall);
  }
}

TEST_F(ResultsScreen, AButtonAlreadyDownEndsAfterOneUnshownFrame) {
  SetResults({{1, 2, 3}, 4, {5, 6, 7}});
  // A marker colour, to tell the old picture from anything the screen draws.
  ClearScreen(0x123456);
  uint32_t shownAtFirstFlip = 0;
  SetInputScript([&](long frame) {
    if (frame == 1) shownAtFirstFlip = PixelAt(320, 240);
  });
  InjectMouseButton(1, true);
  RunResultsScreen();
  EXPECT_EQ(ScriptFrames(), 1);
  EXPECT_EQ(shownAtFirstFlip, 0x123456u) << "the first flip shows what was drawn before the screen";
  EXPECT_EQ(Results.overall, 28);
  InjectMouseButton(1, false);
}

// Space, Return and the pad's South and Start end it as the left button does: when down.
TEST_F(ResultsScreen, SpaceReturnAndThePadsButtonsEndItWhenDown) {
  const int pad = PlugInPad();
  ASSERT_NE(pad, 0);
  // Lets the new pad be taken in before the first case runs.
  FlipScreen();
  struct Case {
    const char* name;
    std::function<void(bool down)> set;
  };
  const std::vector<Case> cases = {
      {"Space", [](bool down) { InjectKey(KeySpace, down); }},
      {"Return", [](bool down) { InjectKey(KeyReturn, down); }},
      {"pad South", [pad](bool down) { SetPadButton(pad, PadButton::South, down); }},
      {"pad Start", [pad](bool down) { SetPadButton(pad, PadButton::Start, down); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetInputScript([&c](long frame) {
      if (frame == 30) c.set(true);
    });
    RunResultsScreen();
    EXPECT_EQ(ScriptFrames(), 30) << "the frame whose input has it down is the last";
    c.set(false);
    // Takes in the release; a button still down would end the next case before its frame 30.
    FlipScreen();
  }
}

// One line of the table as the screen should draw it.
struct Line {
  int font;
  std::string text;
  int x;
  int y;
  int cell;
};

// Reads the text's cells row by row, with one spare cell and 4 pixels on the right and 2 rows
// above and below, so that a longer or shifted text shows up as well. "SCORE 2:  -45" has 13
// characters: 14 * 12 + 4 = 172 pixels wide from x 150, rows 88 to 103.
std::vector<uint32_t> Capture(const Line& line) {
  std::vector<uint32_t> pixels;
  const int width = (static_cast<int>(line.text.size()) + 1) * line.cell + 4;
  for (int y = line.y - 2; y < line.y + line.cell + 2; ++y) {
    for (int x = line.x; x < line.x + width && x < 640; ++x) pixels.push_back(PixelAt(x, y));
  }
  return pixels;
}

TEST_F(ResultsScreen, EveryTextStandsAtItsPlace) {
  SetResults({{120, -45, 0}, 3100, {-7, 880, 12}});
  const std::vector<Line> lines = {
      {LargeFont, "MOUNTAINRUNNING ", 130, 40, 20}, {SmallFont, "SCORE 1:  120", 150, 70, 12},
      {SmallFont, "SCORE 2:  -45", 150, 90, 12},    {SmallFont, "SCORE 3:  0", 150, 110, 12},
      {LargeFont, "ROADRUNNER", 130, 140, 20},      {SmallFont, "SCORE:  3100", 150, 170, 12},
      {LargeFont, "LONGJUMP", 130, 190, 20},        {SmallFont, "JUMP 1:  -7", 150, 220, 12},
      {SmallFont, "JUMP 2:  880", 150, 240, 12},    {SmallFont, "JUMP 3:  12", 150, 260, 12},
      {LargeFont, "OVERALL SCORE", 130, 350, 25},   {LargeFont, "4060", 130, 400, 25},
  };
  std::vector<std::vector<uint32_t>> shown;
  SetInputScript([&](long frame) {
    // The first flip still shows the earlier picture, so the capture waits for a later one.
    if (frame == 3) {
      for (const Line& line : lines) shown.push_back(Capture(line));
    }
    if (frame == 3) InjectMouseButton(1, true);
  });
  RunResultsScreen();
  InjectMouseButton(1, false);
  ASSERT_EQ(shown.size(), lines.size());
  EXPECT_EQ(Results.overall, 4060);
  // The same frame drawn line by line from the table above; each line's area must match.
  ClearScreen(0);
  // The bars lie behind the texts and so belong to the captured areas; they must be drawn first
  // here too.
  Begin3D();
  Draw3DSprite(BarsSprite3D, 0, 0, 255);
  End3D();
  for (const Line& line : lines) DrawFontText(line.font, line.text, line.x, line.y, line.cell, line.cell, 255);
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(shown[i], Capture(lines[i])) << lines[i].text;
  // And the capture can tell texts apart: a different number gives a different area.
  ClearScreen(0);
  Begin3D();
  Draw3DSprite(BarsSprite3D, 0, 0, 255);
  End3D();
  DrawFontText(SmallFont, "SCORE 2:  45", 150, 90, 12, 12, 255);
  // Without this, the loop above would also pass if no text were drawn at all.
  EXPECT_NE(shown[2], Capture(lines[2]));
}

// Covers both the press and the release of Escape: ending on either would stop the count at 10 or
// sooner, not at 20.
TEST_F(ResultsScreen, EscapeDoesNothing) {
  SetInputScript([](long frame) {
    if (frame == 2) InjectKey(KeyEscape, true);
    if (frame == 10) InjectKey(KeyEscape, false);
    if (frame == 20) InjectMouseButton(1, true);
  });
  RunResultsScreen();
  InjectMouseButton(1, false);
  EXPECT_EQ(ScriptFrames(), 20) << "only the button ends it, in the frame it is first seen down";
}

}  // namespace
