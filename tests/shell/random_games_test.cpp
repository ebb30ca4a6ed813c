// Whole games played by a random player (shakes, keys, clicks, typing) with different
// seeds: every game reaches the end, the results add up and the score file is whole.
// The sanitizer build runs the same games, so a stray read or a leak fails it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "game/results.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "scores/score_table.h"
#include "shell/shell.h"
#include "support/game_harness.h"
#include "support/score_files.h"

namespace {

struct RandomPlayer {
  std::mt19937 random;
  int step = 0;
  long stepFrame = 0;
  bool leftDown = false;

  explicit RandomPlayer(uint32_t seed) : random(seed) {}

  bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

  void operator()(long) {
    if (Shell.sequenceStep != step) {
      step = Shell.sequenceStep;
      stepFrame = 0;
    }
    ++stepFrame;
    if (Chance(0.7)) InjectMouseMotion(Between(-40, 40));
    if (Chance(0.06)) {
      leftDown = !leftDown;
      InjectMouseButton(1, leftDown);
    }
    if (Chance(0.02)) InjectMouseButton(2, Chance(0.5));
    for (int key : {KeyArrowUp, KeyArrowLeft, KeyArrowRight, KeySpace, KeyArrowDown}) {
      if (Chance(0.05)) InjectKey(key, Chance(0.6));
    }
    const bool contest = step == 3 || step == 5 || step == 7;
    if (contest && Chance(1.0 / 500)) {
      InjectKey(KeyF12, true);
    } else if (Chance(0.2)) {
      InjectKey(KeyF12, false);
    }
    if (Chance(0.08)) {
      const int key = Chance(0.8) ? 'a' + Between(0, 25) : '0' + Between(0, 9);
      const bool shift = Chance(0.2);
      InjectKey(key, true, shift);
      InjectKey(key, false, shift);
    }
    if (Chance(0.02)) {
      InjectKey(KeyBackspace, true);
      InjectKey(KeyBackspace, false);
    }
    if (step == 10 && stepFrame > 150 && Chance(0.03)) InjectKey(KeyReturn, Chance(0.5));
    if (step == 10 && stepFrame > 400 && Chance(0.02)) InjectKey(KeyEscape, true);
  }

  // A P typed above pauses most screens. While paused the player goes on shaking and pressing
  // keys now and then, which must not end the pause, and sooner or later goes on with P, the
  // Pause key or a click.
  void WhilePaused() {
    if (Chance(0.5)) InjectMouseMotion(Between(-40, 40));
    if (Chance(0.2)) {
      const int key = Chance(0.5) ? KeyArrowLeft : KeyArrowRight;
      InjectKey(key, true);
      InjectKey(key, false);
    }
    if (!Chance(0.3)) return;
    switch (Between(0, 3)) {
      case 0:
        InjectKey('p', true);
        InjectKey('p', false);
        break;
      case 1:
        InjectKey(KeyPause, true);
        InjectKey(KeyPause, false);
        break;
      case 2:
        InjectMouseButton(1, true);
        InjectMouseButton(1, false);
        break;
      default:
        InjectKey(KeySpace, true);
        InjectKey(KeySpace, false);
        break;
    }
  }
};

class RandomGame : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RandomGame, ReachesTheEndWithResultsThatAddUpAndAWholeScoreFile) {
  const uint32_t seed = GetParam();
  StartHeadlessGame(seed);
  std::filesystem::remove("scores.dat");
  InitScoreTable(HighScoreRows, "scores.dat");
  LoadScoreTable();
  SetFrameLimit(60000);
  RandomPlayer player(seed);
  SetInputScript(std::ref(player));
  SetPauseHook([&] { player.WhilePaused(); });
  EXPECT_EQ(RunScreenSequence(), ExitSucceeded);
  SetPauseHook(nullptr);
  ClearInputScript();
  SetFrameLimit(200000);

  EXPECT_EQ(Shell.sequenceStep, 10);
  EXPECT_EQ(Results.overall, OverallOfContests(ResultsAsTheContestsLeftThem()));
  ASSERT_EQ(ScoreTable.rows.size(), 10u);
  std::string expected;
  for (const ScoreEntry& entry : ScoreTable.rows) {
    expected += Row(entry.name, entry.score);
    for (char c : entry.name) EXPECT_TRUE(c >= 'A' && c <= 'Z') << "names hold capitals only";
  }
  EXPECT_EQ(ReadFile("scores.dat"), expected);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomGame, ::testing::Values(101u, 202u, 303u, 404u, 505u, 606u));

}  // namespace
