// The title screen run headless: the typewriter's timeline, the page order, the cursor, and clicks.
#include "screens/title_screen.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/clicks.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "shell/shell.h"
#include "support/game_harness.h"

namespace {

struct Snapshot {
  InfoState state = InfoState::Typing;
  int page = 0;
  int row = 0;
  int column = 0;
  int timer = 0;
};

bool operator==(const Snapshot& a, const Snapshot& b) {
  return a.state == b.state && a.page == b.page && a.row == b.row && a.column == b.column && a.timer == b.timer;
}

std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
  return out << "state " << static_cast<int>(s.state) << " page " << s.page << " row " << s.row << " column "
             << s.column << " timer " << s.timer;
}

Snapshot Take() {
  const Typewriter& t = Screens.typewriter;
  return {t.state, t.page, t.row, t.column, t.timer};
}

// The cursor cell on screen for a typewriter at (row, column) with the screen's (130, 180).
std::pair<int, int> CursorCentre(int row, int column) {
  return {130 + 12 * column + 12 + 6, 180 + 14 * row + 8};
}

uint32_t PanelAt(int x, int y) {
  return SpritePixel(TitlePanelSprite, x - 120, y);
}

class TitleScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessGame();
    ReleaseEverything();
  }
};

TEST_F(TitleScreen, TheTypewriterFollowsItsTimeline) {
  using S = InfoState;
  // Frame -> typewriter after that frame. Page one: 30 frames on the line above the page, 450 typing,
  // one frame on line 16, one turning to Holding, 150 holding, 25 shrinking, one turning the page;
  // later pages take 449 frames of typing, so a page lasts 627 frames.
  const std::map<long, Snapshot> expected = {
      {1, {S::Typing, 0, 0, 1, 0}},        {30, {S::Typing, 0, 0, 30, 0}},       {31, {S::Typing, 0, 1, 1, 0}},
      {480, {S::Typing, 0, 15, 30, 0}},    {481, {S::Typing, 0, 16, 1, 0}},      {482, {S::Holding, 0, 16, 1, 0}},
      {483, {S::Holding, 0, 16, 1, 1}},    {631, {S::Holding, 0, 16, 1, 149}},   {632, {S::Shrinking, 0, 16, 1, 0}},
      {633, {S::Shrinking, 0, 16, 1, 10}}, {656, {S::Shrinking, 0, 16, 1, 240}}, {657, {S::NextPage, 0, 16, 1, 0}},
      {658, {S::Typing, 1, 1, 1, 0}},      {659, {S::Typing, 1, 1, 2, 0}},       {1107, {S::Typing, 1, 15, 30, 0}},
      {1108, {S::Typing, 1, 16, 1, 0}},    {1109, {S::Holding, 1, 16, 1, 0}},    {1259, {S::Shrinking, 1, 16, 1, 0}},
      {1284, {S::NextPage, 1, 16, 1, 0}},  {1285, {S::Typing, 2, 1, 1, 0}},      {1912, {S::Typing, 3, 1, 1, 0}},
      {2539, {S::Typing, 0, 1, 1, 0}},     {3166, {S::Typing, 1, 1, 1, 0}},
  };
  std::map<long, Snapshot> seen;
  std::map<long, std::array<std::string, 32>> shown;
  std::map<long, std::array<std::string, 32>> pages;
  SetInputScript([&](long frame) {
    if (expected.count(frame) != 0) seen[frame] = Take();
    if (frame == 31 || frame == 657 || frame == 659) shown[frame] = Screens.typewriter.shownLines;
    if (frame == 659 || frame == 1286 || frame == 1913 || frame == 2540) pages[frame] = Screens.typewriter.pageLines;
    ClickAt(3166, frame);
  });
  RunTitleScreen();
  for (const auto& [frame, snapshot] : expected) EXPECT_EQ(seen[frame], snapshot) << "frame " << frame;

  EXPECT_EQ(shown[31][1], "=");
  EXPECT_EQ(shown[31][2], "");
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(shown[657][i], std::string(31, ' ')) << i;
  EXPECT_EQ(shown[659][1], "==") << "a later page opens with two characters";
  // Pages: greetings, credits, controls (page 3), controls again (page 0).
  const std::map<long, int> firstLine = {{659, 0}, {1286, 15}, {1913, 30}, {2540, 30}};
  for (const auto& [frame, first] : firstLine) {
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(pages[frame][i], InfoPageLines[first + i - 1]) << frame << " line " << i;
  }
}

TEST_F(TitleScreen, TheCursorIsAlwaysRightAfterTheLastTypedCharacter) {
  // Frame -> cursor (row, column): above the page at first, then on line 1, then on line 16 while
  // shrinking; never while holding.
  struct Check {
    long frame;
    int row;
    int column;
    bool shown;
  };
  const std::vector<Check> checks = {{1, 0, 1, true},    {5, 0, 5, true},     {31, 1, 1, true},   {40, 1, 10, true},
                                     {481, 16, 1, true}, {500, 16, 1, false}, {640, 16, 1, true}, {656, 16, 1, true}};
  std::map<long, bool> drawn;
  SetInputScript([&](long frame) {
    for (const Check& c : checks) {
      if (c.frame != frame) continue;
      const auto [x, y] = CursorCentre(c.row, c.column);
      drawn[frame] = PixelAt(x, y) != PanelAt(x, y);
    }
    ClickAt(656, frame);
  });
  RunTitleScreen();
  for (const Check& c : checks) EXPECT_EQ(drawn[c.frame], c.shown) << "frame " << c.frame;
}

TEST_F(TitleScreen, TypedCharactersShowOnTheirLine) {
  // Line 1 of the controls page is 30 "=": after 40 frames its first ten cells carry glyphs.
  std::vector<bool> cells;
  SetInputScript([&](long frame) {
    if (frame == 40) {
      for (int k = 1; k <= 12; ++k) {
        const int x = 130 + 12 * k + 6;
        const int y = 180 + 14 + 8;
        bool differs = false;
        for (int dy = -4; dy <= 4; ++dy) differs = differs || PixelAt(x, y + dy) != PanelAt(x, y + dy);
        cells.push_back(differs);
      }
    }
    ClickAt(40, frame);
  });
  RunTitleScreen();
  ASSERT_EQ(cells.size(), 12u);
  for (int k = 1; k <= 10; ++k) EXPECT_TRUE(cells[k - 1]) << "cell " << k;
  EXPECT_TRUE(cells[10]) << "the cursor";
  EXPECT_FALSE(cells[11]) << "past the cursor";
}

TEST_F(TitleScreen, AClickInAnyPhaseEndsTheScreenAfterThatFrame) {
  // Typing above the page and on it, the frame on line 16, the turn to Holding, holding, shrinking,
  // its last frame, the page turn.
  for (long f : {1L, 10L, 300L, 479L, 480L, 520L, 640L, 655L, 656L}) {
    ResetGameState();
    long clicked = 0;
    SetInputScript([f, &clicked](long frame) {
      if (clicked == 0 && GetClick(1) == ClickState::Clicked) clicked = frame;
      ClickAt(f, frame);
    });
    RunTitleScreen();
    EXPECT_EQ(clicked, f + ClickEndsIn) << "click after frame " << f;
    EXPECT_EQ(ScriptFrames(), clicked) << "click after frame " << f;
  }
}

TEST_F(TitleScreen, EscapeDoesNothing) {
  SetInputScript([](long frame) {
    if (frame == 5) InjectKey(KeyEscape, true);
    if (frame == 30) InjectKey(KeyEscape, false);
    ClickAt(60, frame);
  });
  RunTitleScreen();
  EXPECT_EQ(ScriptFrames(), 60 + ClickEndsIn);
  // 30 frames above the page, 30 on line 1, then the rest on line 2: typing went on undisturbed.
  EXPECT_EQ(Screens.typewriter.row, 2);
  EXPECT_EQ(Screens.typewriter.column, static_cast<int>(ClickEndsIn));
}

TEST_F(TitleScreen, TheTypewriterIsNotResetByTheScreen) {
  SetInputScript([](long frame) { ClickAt(100, frame); });
  RunTitleScreen();
  const Snapshot after = Take();
  SetInputScript([](long frame) { ClickAt(8, frame); });
  RunTitleScreen();
  EXPECT_EQ(Screens.typewriter.row, after.row);
  EXPECT_EQ(Screens.typewriter.column, after.column + 8 + ClickEndsIn);
}

}  // namespace
