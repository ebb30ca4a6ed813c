// The whole game played headless from the title to the saved table, with the real
// screen order and tunes, by a scripted player; and games ended early by Escape.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/platform.h"
#include "screens/road_track.h"
#include "screens/score_table.h"
#include "shell/game_state.h"
#include "support/game_harness.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Row(const std::string& name, int32_t score) {
  std::string row = name + "\r\n";
  for (int i = 0; i < 4; ++i) row.push_back(static_cast<char>((static_cast<uint32_t>(score) >> (8 * i)) & 0xFF));
  return row;
}

// A player who clicks through the screens, shakes the mouse as fast as the game counts,
// drives with Up and steers back towards the road centre, and types a name.
struct ScriptedPlayer {
  std::string name = "ZUBTESTER";
  int escapeAtStep = 0;   // press Escape once this step has run escapeAfter frames
  long escapeAfter = 0;
  bool skipContests = false;  // end each contest early with F12 (before the Escape step)
  int step = 0;
  long stepFrame = 0;     // frames flipped since the step began
  bool upHeld = false;

  void operator()(long) {
    if (SequenceStep != step) {
      step = SequenceStep;
      stepFrame = 0;
    }
    ++stepFrame;
    if (escapeAtStep == step && stepFrame == escapeAfter) InjectKey(KeyEscape, true);
    if (skipContests && step != escapeAtStep && (step == 3 || step == 5 || step == 7)) {
      if (stepFrame == 60) InjectKey(KeyF12, true);
      if (stepFrame == 62) InjectKey(KeyF12, false);
    }
    switch (step) {
      case 3:  // mountain run: as fast as the game counts
        InjectMouseMotion(stepFrame % 2 == 0 ? 30 : -30);
        ClickEvery(40);
        break;
      case 7:  // long jump: a steadier run-up, one shake every six frames
        if (stepFrame % 6 == 0) InjectMouseMotion(30);
        if (stepFrame % 6 == 3) InjectMouseMotion(-30);
        ClickEvery(40);
        break;
      case 5:   // road roll
        Drive();
        ClickEvery(40);
        break;
      case 10:  // name entry, then the table
        TypeName();
        break;
      default:  // title, introductions, results
        ClickEvery(20);
        break;
    }
  }

  void ClickEvery(long period) {
    if (stepFrame % period == period / 2) InjectMouseButton(1, true);
    if (stepFrame % period == period / 2 + 1) InjectMouseButton(1, false);
  }

  void Drive() {
    if (stepFrame == 3) InjectKey(KeySpace, true);
    if (stepFrame == 5) InjectKey(KeySpace, false);
    // Ease off in bends and when drifting wide; steer back towards the centre.
    const bool wide = RollerLateral > 40 || RollerLateral < -40;
    const bool wantUp = !wide;
    if (wantUp != upHeld) InjectKey(KeyUp, wantUp);
    upHeld = wantUp;
    InjectKey(KeyLeft, RollerLateral > 8);
    InjectKey(KeyRight, RollerLateral < -8);
  }

  void TypeName() {
    const long first = 10;
    const long index = (stepFrame - first) / 2;
    if (stepFrame >= first && index < static_cast<long>(name.size())) {
      const int key = name[index] - 'A' + 'a';
      InjectKey(key, (stepFrame - first) % 2 == 0);
    }
    const long done = first + 2 * static_cast<long>(name.size()) + 4;
    if (stepFrame == done) InjectKey(KeyReturn, true);
    if (stepFrame == done + 2) InjectKey(KeyReturn, false);
    if (stepFrame == done + 60) InjectKey(KeyEscape, true);
  }
};

int32_t SumOfResults() {
  return RollingScore + MountainRoundScores[1] + MountainRoundScores[2] + MountainRoundScores[3] + JumpResults[1] +
         JumpResults[2] + JumpResults[3];
}

TEST(GamePlaythrough, AFullGameSavesTheTypedNameWithTheOverallScore) {
  StartHeadlessGame(7);
  std::filesystem::remove("scores.dat");
  InitScoreTable(10, "scores.dat");
  LoadScoreTable();  // no file: ten empty rows
  ScriptedPlayer player;
  SetInputScript(std::ref(player));
  RunScreenSequence();
  ClearInputScript();

  // Every contest produced a result, and the results screen summed them.
  EXPECT_GT(MountainRoundScores[1], 0);
  EXPECT_GT(RollingScore, 0);
  EXPECT_GT(JumpResults[1], 0);
  EXPECT_GT(JumpResults[3], 0);
  EXPECT_EQ(OverallScore, SumOfResults());

  std::string expected = Row("ZUBTESTER", OverallScore);
  for (int row = 2; row <= 10; ++row) expected += Row("", 0);
  EXPECT_EQ(ReadFile("scores.dat"), expected);
}

TEST(GamePlaythrough, ADamagedScoreFileStillPlaysThroughAndIsRewrittenWhole) {
  StartHeadlessGame(11);
  // A name with bytes the fonts cannot show, a CR without LF and a score cut short.
  WriteFile("scores.dat", std::string("\xff\x01NAME\rX\0\0\0\x10\x20", 14));
  InitScoreTable(10, "scores.dat");
  LoadScoreTable();
  ASSERT_GE(ScoreTable.size(), 10u);
  ScriptedPlayer player;
  player.name = "AB";
  SetInputScript(std::ref(player));
  RunScreenSequence();
  ClearInputScript();

  // The saved file is the table as the game holds it, in the exact row format.
  std::string expected;
  for (const ScoreEntry& entry : ScoreTable) expected += Row(entry.name, entry.score);
  EXPECT_EQ(ReadFile("scores.dat"), expected);
  bool found = false;
  for (int row = 1; row <= 10; ++row) found = found || (GetScoreName(row) == "AB" && GetScoreValue(row) == OverallScore);
  EXPECT_TRUE(found);
}

// Escape during each contest ends the program with exit code 0 and leaves scores.dat
// byte for byte as it was.
class EscapeDuringContest : public ::testing::TestWithParam<int> {};

TEST_P(EscapeDuringContest, EndsWithCodeZeroAndLeavesTheScoreFileAlone) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int step = GetParam();
  const std::string directory =
      (std::filesystem::temp_directory_path() / ("zub-escape-" + std::to_string(getpid()) + "-" + std::to_string(step)))
          .string();
  std::filesystem::create_directories(directory);
  const std::string original = Row("KEEP", 4321) + Row("ME", 99);
  WriteFile(directory + "/scores.dat", original);
  setenv("ZUB_ESCAPE_DIR", directory.c_str(), 1);

  EXPECT_EXIT(
      {
        StartHeadlessGameIn(3, std::getenv("ZUB_ESCAPE_DIR"));
        InitScoreTable(10, "scores.dat");
        LoadScoreTable();
        ScriptedPlayer player;
        player.escapeAtStep = step;
        player.escapeAfter = 200;
        player.skipContests = true;
        SetInputScript(std::ref(player));
        RunScreenSequence();
        std::_Exit(9);  // reaching the end means Escape did not end the program
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(directory + "/scores.dat"), original);
  std::filesystem::remove_all(directory);
}

INSTANTIATE_TEST_SUITE_P(EachContest, EscapeDuringContest, ::testing::Values(3, 5, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 3 ? std::string("MountainRun")
                                                  : info.param == 5 ? std::string("RoadRoll") : std::string("LongJump");
                         });

}  // namespace
