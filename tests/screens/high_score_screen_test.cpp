// The high-score screen run headless: qualifying, typing a name, the table until Escape, and the
// save that follows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "game/outcome.h"
#include "game/results.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "scores/score_table.h"
#include "screens/screens.h"
#include "support/game_harness.h"
#include "support/score_files.h"
#include "support/virtual_pad.h"

namespace {

// A key event injected in the hook of `frame` (it reaches the frame after).
struct KeyEvent {
  long frame;
  int key;
  bool down;
  bool shift = false;
};

// Presses and releases a key: down in one frame, up in the next.
void Tap(std::vector<KeyEvent>& events, long frame, int key, bool shift = false) {
  events.push_back({frame, key, true, shift});
  events.push_back({frame + 1, key, false, shift});
}

// The screen as the sequence runs it, with its save after it: true when the screen ended on
// its own (Escape, or the pad's East or Start, on the table) and the table was saved.
bool RunAndSave() {
  const Outcome outcome = RunHighScoreScreen();
  return SaveHighScores() && outcome == Outcome::Finished;
}

// Runs the screen with the events and returns the number of frames it showed.
long Play(const std::vector<KeyEvent>& events) {
  SetInputScript([events](long frame) {
    for (const KeyEvent& e : events) {
      if (e.frame == frame) InjectKey(e.key, e.down, e.shift);
    }
  });
  EXPECT_TRUE(RunAndSave());
  const long frames = ScriptFrames();
  ReleaseEverything();
  return frames;
}

// Typing ends with Return after `last`, then Escape leaves the table.
void Finish(std::vector<KeyEvent>& events, long last) {
  Tap(events, last + 2, KeyReturn);
  Tap(events, last + 6, KeyEscape);
}

void SetTable(const std::vector<int32_t>& scores) {
  ScoreTable.rows.clear();
  for (std::size_t i = 0; i < scores.size(); ++i) ScoreTable.rows.push_back({"ROW" + std::to_string(i + 1), scores[i]});
}

class HighScoreScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessGame();
    ReleaseEverything();
    // No file from an earlier test: as far as the new table knows, such a file would be another
    // game's save, which the table's new rows would go into.
    std::filesystem::remove("scores.dat");
    InitScoreTable(HighScoreRows, "scores.dat");
    SetTable({900, 800, 700, 600, 500, 400, 300, 200, 150, 100});
  }
};

TEST_F(HighScoreScreen, OnlyAScoreAboveTheTenthRowQualifies) {
  struct Case {
    std::vector<int32_t> table;
    int32_t overall;
    bool qualifies;
  };
  const std::vector<int32_t> empty(10, 0);
  const std::vector<Case> cases = {
      {{900, 800, 700, 600, 500, 400, 300, 200, 150, 100}, 100, false},
      {{900, 800, 700, 600, 500, 400, 300, 200, 150, 100}, 101, true},
      {empty, 0, false},
      {empty, -5, false},
      {empty, 1, true},
  };
  for (const Case& c : cases) {
    SetTable(c.table);
    Results.overall = c.overall;
    std::vector<KeyEvent> events;
    Tap(events, 2, 'q');
    Finish(events, 3);
    const int32_t wave = Effects.waveCounter;
    const long frames = Play(events);
    // A qualifying player typed "Q" and sent it with Return, so the table shows only after that.
    const bool entered = GetScoreName(10) == "Q" || GetScoreName(1) == "Q";
    EXPECT_EQ(entered, c.qualifies) << c.overall;
    const int32_t tableFrames = Effects.waveCounter - wave;
    // The name entry ends in the frame that sees Return (frame 5); the table has the rest.
    EXPECT_EQ(tableFrames, c.qualifies ? frames - 5 : frames) << c.overall;
    if (!c.qualifies) {
      for (int row = 1; row <= HighScoreRows; ++row) EXPECT_EQ(GetScoreName(row), "ROW" + std::to_string(row)) << row;
    }
  }
}

TEST_F(HighScoreScreen, TheNewRowGoesAboveLowerScores) {
  Results.overall = 550;
  std::vector<KeyEvent> events;
  Tap(events, 2, 'z');
  Finish(events, 3);
  Play(events);
  EXPECT_EQ(GetScoreName(5), "Z");
  EXPECT_EQ(GetScoreValue(5), 550);
  EXPECT_EQ(GetScoreName(6), "ROW5");
  EXPECT_EQ(GetScoreName(10), "ROW9");
  EXPECT_EQ(ScoreTable.rows.size(), 10u);
}

TEST_F(HighScoreScreen, TypingAName) {
  struct Case {
    const char* what;
    std::vector<KeyEvent> keys;  // all before frame 100
    std::string name;
  };
  auto taps = [](std::initializer_list<std::pair<int, bool>> keys) {
    std::vector<KeyEvent> events;
    long frame = 2;
    for (auto [key, shift] : keys) {
      Tap(events, frame, key, shift);
      frame += 3;
    }
    return events;
  };
  std::vector<KeyEvent> fifteen;
  for (int i = 0; i < 15; ++i) Tap(fifteen, 2 + 3 * i, 'a' + i);
  std::vector<KeyEvent> limitThenBackspace = fifteen;
  Tap(limitThenBackspace, 60, KeyBackspace);
  Tap(limitThenBackspace, 64, 'z');
  // Two letters released in the same frame.
  std::vector<KeyEvent> together = {{2, 'a', true}, {2, 'b', true}, {3, 'a', false}, {3, 'b', false}};
  Tap(together, 6, 'c');

  const std::vector<Case> cases = {
      {"lower-case letters", taps({{'a', false}, {'b', false}, {'c', false}}), "ABC"},
      {"shifted letters count in upper case", taps({{'a', true}, {'b', false}, {'c', true}}), "ABC"},
      {"digits, space and punctuation add nothing",
       taps({{'1', false}, {' ', false}, {'9', false}, {'.', false}, {'-', false}, {'d', false}}), "D"},
      {"fourteen letters at most", fifteen, "ABCDEFGHIJKLMN"},
      {"backspace frees a place", limitThenBackspace, "ABCDEFGHIJKLMZ"},
      {"backspace on an empty name", taps({{KeyBackspace, false}, {KeyBackspace, false}, {'e', false}}), "E"},
      {"backspace removes the last letter", taps({{'a', false}, {'b', false}, {KeyBackspace, false}, {'c', false}}),
       "AC"},
      {"two letters released in one frame both count", together, "ABC"},
      {"escape does nothing while typing", taps({{'a', false}, {KeyEscape, false}, {'b', false}}), "AB"},
      {"return with an empty name", {}, ""},
  };
  for (const Case& c : cases) {
    SetTable(std::vector<int32_t>(10, 0));
    Results.overall = 1234;
    std::vector<KeyEvent> events = c.keys;
    Finish(events, 100);
    Play(events);
    EXPECT_EQ(GetScoreName(1), c.name) << c.what;
    EXPECT_EQ(GetScoreValue(1), 1234) << c.what;
    EXPECT_EQ(GetScoreName(2), "ROW1") << c.what;
  }
}

TEST_F(HighScoreScreen, TheTableRunsUntilEscapeAndIsThenSaved) {
  Results.overall = 0;  // no entry
  std::filesystem::remove("scores.dat");
  bool savedEarly = false;
  SetInputScript([&](long frame) {
    savedEarly = savedEarly || std::filesystem::exists("scores.dat");
    if (frame == 200) InjectKey(KeyEscape, true);
    if (frame == 201) InjectKey(KeyEscape, false);
  });
  EXPECT_EQ(RunHighScoreScreen(), Outcome::Finished);
  EXPECT_EQ(ScriptFrames(), 200) << "Escape ends the table in the frame it is first down";
  EXPECT_FALSE(savedEarly);
  EXPECT_FALSE(std::filesystem::exists("scores.dat")) << "the screen saves nothing; the sequence saves after it";
  EXPECT_TRUE(SaveHighScores());
  EXPECT_TRUE(SaveHighScores()) << "saved once: nothing more to save";
  const std::string bytes = ReadFile("scores.dat");
  std::string expected;
  for (const ScoreEntry& e : ScoreTable.rows) expected += Row(e.name, e.score);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes.substr(0, 6), "ROW1\r\n");
}

// A damaged or hand-edited file with its rows out of order: the load puts them in order, so the
// tenth row shown is the one a score must beat. Here nine rows at -5 and the best one last: a
// score of 0 beats the nine and gets the name entry.
TEST_F(HighScoreScreen, AScoreThatBeatsTheShownTenthRowOfAnUnsortedFileGetsTheNameEntry) {
  std::string file;
  for (int row = 1; row <= 9; ++row) file += Row("LOW" + std::to_string(row), -5);
  file += Row("BEST", 2147483647);
  WriteFile("scores.dat", file);
  LoadScoreTable();
  ASSERT_EQ(GetScoreValue(HighScoreRows), -5);
  Results.overall = 0;
  std::vector<KeyEvent> events;
  Tap(events, 2, 'q');
  Finish(events, 3);
  Play(events);
  EXPECT_EQ(GetScoreName(1), "BEST");
  EXPECT_EQ(GetScoreName(2), "Q");
  EXPECT_EQ(GetScoreValue(2), 0);
  EXPECT_EQ(GetScoreName(10), "LOW8");
  EXPECT_EQ(ReadFile("scores.dat").substr(0, Row("BEST", 0).size() + 7), Row("BEST", 2147483647) + Row("Q", 0));
}

// The whole back buffer as the last flip showed it.
std::vector<uint32_t> WholeFrame() {
  std::vector<uint32_t> pixels;
  pixels.reserve(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) pixels.push_back(PixelAt(x, y));
  return pixels;
}

// Whether two frames differ in the rectangle [left, right) x [top, bottom).
bool DifferIn(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int left, int top, int right,
              int bottom) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (a[static_cast<std::size_t>(y) * 640 + x] != b[static_cast<std::size_t>(y) * 640 + x]) return true;
  return false;
}

// Escape while another game is saving: the screen does not stand still. Frames go on, with the
// table as it was and, instead of "ESC-EXIT", a line saying that it waits for the other game;
// the save goes through as soon as the other game lets go.
TEST_F(HighScoreScreen, WhileAnotherGameSavesTheTableStaysOnScreenSayingSoUntilTheSaveGoesThrough) {
  Results.overall = 0;  // no entry: the table at once
  std::filesystem::remove("scores.dat");
  LockHolder other = HoldLock("scores.dat.lock");
  std::vector<uint32_t> leaving;
  std::vector<uint32_t> waiting;
  bool savedWhileHeld = false;
  SetInputScript([&](long frame) {
    Effects.waveCounter = 500;  // the same chain position in every frame
    if (frame == 20) {
      leaving = WholeFrame();
      InjectKey(KeyEscape, true);
    }
    if (frame == 21) InjectKey(KeyEscape, false);
    if (frame == 40) waiting = WholeFrame();
    if (frame > 20 && frame <= 60) savedWhileHeld = savedWhileHeld || std::filesystem::exists("scores.dat");
    if (frame == 60) ReleaseLock(other);
  });
  EXPECT_TRUE(RunAndSave());
  const long frames = ScriptFrames();
  ReleaseEverything();
  EXPECT_GE(frames, 60) << "frames went on while the save waited";
  EXPECT_FALSE(savedWhileHeld);
  EXPECT_EQ(ReadFile("scores.dat").substr(0, 6), "ROW1\r\n");
  ASSERT_EQ(leaving.size(), waiting.size());
  EXPECT_FALSE(DifferIn(leaving, waiting, 0, 0, 640, 440)) << "the table stays as it was";
  // The waiting line is longer than "ESC-EXIT" (x 240 to 360): it shows on both sides of it.
  EXPECT_TRUE(DifferIn(leaving, waiting, 0, 440, 240, 480));
  EXPECT_TRUE(DifferIn(leaving, waiting, 360, 440, 640, 480));
}

// Keys typed faster than the frames: every letter pressed and released within one frame
// arrives in that frame's typed characters, and each one counts, in order.
TEST_F(HighScoreScreen, EveryLetterTypedWithinOneFrameCountsInOrder) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, bool>> keys;  // key, Shift held
    std::string name;
  };
  const std::vector<Case> cases = {
      {"abcDEF", {{'a', false}, {'b', false}, {'c', false}, {'d', true}, {'e', true}, {'f', true}}, "ABCDEF"},
      {"ten letters",
       {{'q', false},
        {'w', false},
        {'e', false},
        {'r', false},
        {'t', false},
        {'y', false},
        {'u', false},
        {'i', false},
        {'o', false},
        {'p', false}},
       "QWERTYUIOP"},
      {"digits, space and punctuation between letters",
       {{'z', false}, {'1', false}, {' ', false}, {'.', false}, {'u', true}, {'-', false}, {'b', false}},
       "ZUB"},
      {"the same letter twice", {{'o', false}, {'o', false}, {'h', true}}, "OOH"},
  };
  for (const Case& c : cases) {
    SetTable(std::vector<int32_t>(10, 0));
    Results.overall = 1234;
    SetInputScript([&](long frame) {
      if (frame == 3) {
        for (auto [key, shift] : c.keys) {
          InjectKey(key, true, shift);
          InjectKey(key, false, shift);
        }
      }
      if (frame == 6) InjectKey(KeyReturn, true);
      if (frame == 7) InjectKey(KeyReturn, false);
      if (frame == 10) InjectKey(KeyEscape, true);
      if (frame == 11) InjectKey(KeyEscape, false);
    });
    EXPECT_TRUE(RunAndSave());
    ReleaseEverything();
    EXPECT_EQ(GetScoreName(1), c.name) << c.what;
  }
  // Sixteen letters in one frame: the name stops at fourteen.
  SetTable(std::vector<int32_t>(10, 0));
  SetInputScript([&](long frame) {
    if (frame == 3) {
      for (int i = 0; i < 16; ++i) {
        InjectKey('a' + i, true);
        InjectKey('a' + i, false);
      }
    }
    if (frame == 6) InjectKey(KeyReturn, true);
    if (frame == 7) InjectKey(KeyReturn, false);
    if (frame == 10) InjectKey(KeyEscape, true);
    if (frame == 11) InjectKey(KeyEscape, false);
  });
  EXPECT_TRUE(RunAndSave());
  ReleaseEverything();
  EXPECT_EQ(GetScoreName(1), "ABCDEFGHIJKLMN");
}

// The pixels of a rectangle of the table's first frame, shown after a game that scored
// `overall`; Escape then leaves the table.
std::vector<uint32_t> FirstTableFrame(int32_t overall, int left, int top, int right, int bottom) {
  Results.overall = overall;
  Effects.waveCounter = 500;  // the same chain position in every run
  std::vector<uint32_t> pixels;
  SetInputScript([&](long frame) {
    if (frame == 2) {
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) pixels.push_back(PixelAt(x, y));
      InjectKey(KeyEscape, true);
    }
    if (frame == 3) InjectKey(KeyEscape, false);
  });
  EXPECT_TRUE(RunAndSave());
  ReleaseEverything();
  return pixels;
}

// The first frame of the table: the pixels of row 1's band.
std::vector<uint32_t> RowOneWith(const std::string& name, int32_t score) {
  ScoreTable.rows[0] = {name, score};
  return FirstTableFrame(-2147483647, 0, 78, 640, 102);  // a score that makes no entry
}

// The columns in which two pictures of row 1 differ: the leftmost and the rightmost.
std::pair<int, int> ChangedColumns(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int left = 640;
  int right = -1;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    const int x = static_cast<int>(i % 640);
    left = std::min(left, x);
    right = std::max(right, x);
  }
  return {left, right};
}

// A name of the full fourteen letters, in the widest letters, ends before its score begins,
// whatever the score.
TEST_F(HighScoreScreen, AFullLengthNameStandsClearOfItsScore) {
  const std::string fullName(14, 'W');
  for (int32_t score : {40160, -2147483647 - 1, 7}) {
    const std::vector<uint32_t> withName = RowOneWith(fullName, score);
    const std::vector<uint32_t> withoutName = RowOneWith("", score);
    // Another score with the same number of digits shows where the score's digits are drawn.
    const std::string digits = std::to_string(score);
    std::string other = digits;
    for (char& c : other) c = c == '-' ? '-' : (c == '1' ? '8' : '1');
    const std::vector<uint32_t> otherScore = RowOneWith(fullName, std::stoi(other));
    const auto [nameLeft, nameRight] = ChangedColumns(withName, withoutName);
    const auto [scoreLeft, scoreRight] = ChangedColumns(withName, otherScore);
    ASSERT_LE(nameLeft, nameRight) << "the name shows";
    ASSERT_LE(scoreLeft, scoreRight) << "the score shows";
    EXPECT_LT(nameRight, scoreLeft) << "name and score " << score << " overlap";
    EXPECT_LT(scoreRight, 640) << "the score fits on the screen";
  }
}

// A name longer than the column (here a megabyte, which a file can hold) is drawn cut to the
// fourteen letters that fit; the stored name keeps every byte.
TEST_F(HighScoreScreen, ALongNameIsDrawnCutToWhatFitsAndKeptWhole) {
  const std::string huge(std::size_t{1} << 20, 'M');
  const std::vector<uint32_t> cut = RowOneWith(std::string(14, 'M'), 5);
  EXPECT_EQ(RowOneWith(huge, 5), cut);
  EXPECT_EQ(GetScoreName(1), huge);
}

// The pixels of row 1's name column in the first frame of the table.
std::vector<uint32_t> NameColumnWith(const std::string& name) {
  ScoreTable.rows[0].name = name;
  return FirstTableFrame(0, 120, 80, 180, 100);
}

TEST_F(HighScoreScreen, NameBytesWithoutGlyphsDrawAsEmptyCells) {
  const std::vector<uint32_t> empty = NameColumnWith("");
  EXPECT_EQ(NameColumnWith("\xC8\xFF\x80"), empty);
  EXPECT_EQ(NameColumnWith("abx"), empty);
  EXPECT_NE(NameColumnWith("ABC"), empty) << "letters with glyphs do show";
}

TEST_F(HighScoreScreen, FlakesFallWhileTheNameIsTyped) {
  Results.overall = 5000;
  const std::vector<Star> before(Stars.layers[1].begin(), Stars.layers[1].begin() + 51);
  std::vector<KeyEvent> events;
  Finish(events, 60);
  Play(events);
  int fallen = 0;
  for (int i = 0; i <= 50; ++i) fallen += Stars.layers[1][i].y != before[static_cast<std::size_t>(i)].y ? 1 : 0;
  EXPECT_EQ(fallen, 51);
}

// A Return still held from the screen before (where it ended the results) does not end a
// name not typed yet: only a Return pressed on the name entry does.
TEST_F(HighScoreScreen, AReturnHeldFromBeforeDoesNotEndTheName) {
  SetTable(std::vector<int32_t>(10, 0));
  Results.overall = 1234;
  InjectKey(KeyReturn, true);
  FlipScreen();
  std::vector<KeyEvent> events;
  Tap(events, 5, 'a');
  events.push_back({10, KeyReturn, false});
  Finish(events, 20);
  Play(events);
  EXPECT_EQ(GetScoreName(1), "A");
}

// ---------------------------------------------------------------- with a pad

// A pad's presses: each pressed in the hook of its frame and released three frames later.
struct PadPress {
  long frame;
  PadButton button;
};

// Runs the screen with a pad plugged in and taken before it starts; returns the frames shown.
long PlayWithPad(const std::vector<PadPress>& presses) {
  const int pad = PlugInPad();
  EXPECT_NE(pad, 0);
  FlipScreen();
  SetInputScript([pad, presses](long frame) {
    for (const PadPress& p : presses) {
      if (p.frame == frame) SetPadButton(pad, p.button, true);
      if (p.frame + 3 == frame) SetPadButton(pad, p.button, false);
    }
  });
  EXPECT_TRUE(RunAndSave());
  const long frames = ScriptFrames();
  ReleaseEverything();
  return frames;
}

// Presses of one button, one every six frames from `from`; returns the frame after the last.
long PressTimes(std::vector<PadPress>& presses, long from, PadButton button, int times) {
  for (int i = 0; i < times; ++i) presses.push_back({from + 6 * i, button});
  return from + 6 * times;
}

TEST_F(HighScoreScreen, APadPicksZubIntoTheTableAndStartLeavesAndSaves) {
  SetTable(std::vector<int32_t>(10, 0));
  Results.overall = 4321;
  std::filesystem::remove("scores.dat");
  std::vector<PadPress> presses;
  long frame = PressTimes(presses, 3, PadButton::Down, 1);  // A wraps round to Z
  frame = PressTimes(presses, frame, PadButton::South, 1);
  frame = PressTimes(presses, frame, PadButton::Down, 5);  // Z, Y, X, W, V, U
  frame = PressTimes(presses, frame, PadButton::South, 1);
  frame = PressTimes(presses, frame, PadButton::Up, 7);  // U, V, W, X, Y, Z, A, B
  frame = PressTimes(presses, frame, PadButton::South, 1);
  frame = PressTimes(presses, frame, PadButton::Start, 1);  // ends the name
  const long leave = frame + 20;
  presses.push_back({leave, PadButton::Start});  // leaves the table
  EXPECT_EQ(PlayWithPad(presses), leave) << "Start leaves the table in the frame whose input has it";
  EXPECT_EQ(GetScoreName(1), "ZUB");
  EXPECT_EQ(GetScoreValue(1), 4321);
  std::string expected = Row("ZUB", 4321);
  for (int row = 2; row <= HighScoreRows; ++row) expected += Row("ROW" + std::to_string(row - 1), 0);
  EXPECT_EQ(ReadFile("scores.dat"), expected);
}

TEST_F(HighScoreScreen, APadsEastTakesALetterBackAndLeavesTheTable) {
  struct Case {
    const char* what;
    std::vector<PadPress> presses;  // before frame 100
    std::string name;
  };
  std::vector<PadPress> fifteen;
  PressTimes(fifteen, 3, PadButton::South, 15);
  const std::vector<Case> cases = {
      {"South twice and East once", {{3, PadButton::South}, {9, PadButton::South}, {15, PadButton::East}}, "A"},
      {"East on an empty name", {{3, PadButton::East}, {9, PadButton::Up}, {15, PadButton::South}}, "B"},
      {"fourteen letters at most", fifteen, std::string(14, 'A')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetTable(std::vector<int32_t>(10, 0));
    Results.overall = 99;
    std::vector<PadPress> presses = c.presses;
    presses.push_back({100, PadButton::Start});
    presses.push_back({120, PadButton::East});
    EXPECT_EQ(PlayWithPad(presses), 120) << "East leaves the table in the frame whose input has it";
    EXPECT_EQ(GetScoreName(1), c.name);
  }
  // Down held from frame 3 to 36: the press steps to Z, the hold runs on 20 frames after it
  // and then every sixth frame (Y, X, W), and South adds where it stopped.
  SetTable(std::vector<int32_t>(10, 0));
  const int pad = PlugInPad();
  FlipScreen();
  SetInputScript([pad](long frame) {
    if (frame == 3) SetPadButton(pad, PadButton::Down, true);
    if (frame == 36) SetPadButton(pad, PadButton::Down, false);
    if (frame == 40) SetPadButton(pad, PadButton::South, true);
    if (frame == 43) SetPadButton(pad, PadButton::South, false);
    if (frame == 50) SetPadButton(pad, PadButton::Start, true);
    if (frame == 53) SetPadButton(pad, PadButton::Start, false);
    if (frame == 60) SetPadButton(pad, PadButton::Start, true);
  });
  EXPECT_TRUE(RunAndSave());
  ReleaseEverything();
  EXPECT_EQ(GetScoreName(1), "W");
}

// The name entry's frame 20 (the star field and the random numbers put back first, so that
// every run draws the same flakes), with `press` run in every frame's hook.
std::vector<uint32_t> NameEntryFrame(const StarField& stars, const std::function<void(long)>& press) {
  SetTable(std::vector<int32_t>(10, 0));
  Results.overall = 10;
  Stars = stars;
  SeedRandom(3);
  std::vector<uint32_t> pixels;
  SetInputScript([&](long frame) {
    press(frame);
    if (frame == 20) {
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) pixels.push_back(PixelAt(x, y));
      InjectKey(KeyReturn, true);
    }
    if (frame == 21) InjectKey(KeyReturn, false);
    if (frame == 25) InjectKey(KeyEscape, true);
  });
  EXPECT_TRUE(RunAndSave());
  ReleaseEverything();
  return pixels;
}

// A keyboard player sees the name entry as it has always been, even with an unused pad
// connected; a pad player sees the picked letter where the next letter will stand, and
// nothing else changes.
TEST_F(HighScoreScreen, OnlyAPadPlayerSeesThePickedLetterWhereTheNextLetterGoes) {
  const StarField stars = Stars;
  auto typeTwo = [](long frame) {
    if (frame == 5) InjectKey('h', true);
    if (frame == 6) InjectKey('h', false);
    if (frame == 8) InjectKey('i', true);
    if (frame == 9) InjectKey('i', false);
  };
  const std::vector<uint32_t> keyboard = NameEntryFrame(stars, typeTwo);
  int pad = PlugInPad();
  ASSERT_NE(pad, 0);
  FlipScreen();
  EXPECT_EQ(NameEntryFrame(stars, typeTwo), keyboard) << "a pad connected but unused changes nothing";
  pad = PlugInPad();
  FlipScreen();
  const std::vector<uint32_t> padPlayer = NameEntryFrame(stars, [&](long frame) {
    typeTwo(frame);
    if (frame == 11) SetPadButton(pad, PadButton::Up, true);  // the picker shows B
    if (frame == 14) SetPadButton(pad, PadButton::Up, false);
  });
  ASSERT_EQ(padPlayer.size(), keyboard.size());
  // "HI" stands in cells 1 and 2 from x 170; the picked letter in cell 3, x 230 to 250; the
  // pad's buttons are named in the small font's line at y 430.
  int inCell = 0;
  int inHelp = 0;
  int outside = 0;
  for (std::size_t i = 0; i < keyboard.size(); ++i) {
    if (padPlayer[i] == keyboard[i]) continue;
    const int x = static_cast<int>(i % 640);
    const int y = static_cast<int>(i / 640);
    if (x >= 230 && x < 250 && y >= 250 && y < 270) {
      ++inCell;
    } else if (y >= 430 && y < 446) {
      ++inHelp;
    } else {
      ++outside;
    }
  }
  EXPECT_GT(inCell, 40) << "the picked letter shows in the next letter's cell";
  EXPECT_GT(inHelp, 200) << "the pad's buttons are named";
  EXPECT_EQ(outside, 0) << "nothing else on the screen changes";
}

}  // namespace
