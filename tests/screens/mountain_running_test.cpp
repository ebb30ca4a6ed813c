// Mountain running: shakes, pushes and their points, rolling back, the end of a round,
// F12, and whole contests played headless by scripted input.
#include "screens/mountain_running.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "game/assets.h"
#include "game/outcome.h"
#include "game/results.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "screens/screens.h"
#include "support/game_harness.h"
#include "support/test_bitmaps.h"
#include "support/virtual_pad.h"

namespace {

constexpr uint32_t Red = ColourOf(255, 0, 0);

class Mountain : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessGame();
    state = MountainState{};
    SetUpMountainRound(state);
  }
  // A play frame as the screen's loop runs it: the step, then the flip.
  void Frame(int dx = 0, bool f12 = false) {
    StepMountainFrame(state, Results, ContestInput{.swing = dx, .f12 = f12});
    FlipScreen();
  }
  void Shake() {
    Frame(10);
    Frame(-10);
  }
  int Shown() const { return Results.mountainRounds[state.round]; }
  MountainState state;
};

TEST_F(Mountain, WithoutShakingTheGaugeNeverDrainsAndTheRoundNeverEnds) {
  for (int i = 0; i < 500; ++i) Frame();
  EXPECT_EQ(state.phase, MountainPhase::Climbing);
  EXPECT_FLOAT_EQ(state.power, 2.0f);
  EXPECT_EQ(PixelAt(6, 25), Red);  // a bar two pixels wide
  EXPECT_EQ(PixelAt(7, 30), Red);
  EXPECT_NE(PixelAt(8, 25), Red);
}

TEST_F(Mountain, TheThirteenthShakeMakesTheFirstPushHoweverSlowlyTheyCome) {
  for (int gap : {0, 45}) {
    SetUp();
    int frames = 0;
    for (int shake = 1; shake <= 13; ++shake) {
      ASSERT_EQ(state.pushes, 0.0f) << "before shake " << shake << ", gap " << gap;
      for (int i = 0; i < gap; ++i, ++frames) Frame();
      Shake();
      frames += 2;
    }
    EXPECT_EQ(state.pushes, 1.0f) << "gap " << gap;
    EXPECT_EQ(state.runnerX, 11);
    EXPECT_EQ(state.runnerY, 288);
    EXPECT_FLOAT_EQ(state.power, 50.0f - 1.0f / 70.0f);  // drained once in the push frame
    EXPECT_EQ(state.roundScore, (1000 - frames) / 10) << "gap " << gap;
    EXPECT_EQ(PixelAt(6 + 49, 25), Red);  // the bar is back at 50
    EXPECT_NE(PixelAt(6 + 50, 25), Red);
  }
}

TEST_F(Mountain, SwingsCountOnlyAboveFiveAndInSeparateFrames) {
  struct Case {
    int right;
    int left;
    float power;
  };
  for (const Case c : {Case{6, -6, 10.0f}, Case{5, -6, 2.0f}, Case{6, -5, 2.0f}, Case{300, -300, 10.0f}}) {
    SetUp();
    Frame(c.right);
    Frame(c.left);
    EXPECT_FLOAT_EQ(state.power, c.power) << c.right << " then " << c.left;
  }
  // A swing to the right and back inside one frame leaves no movement for the frame.
  SetUp();
  for (int i = 0; i < 10; ++i) {
    InjectMouseMotion(20);
    InjectMouseMotion(-20);
    Frame(MouseMoveX());
  }
  Frame(MouseMoveX());
  EXPECT_FLOAT_EQ(state.power, 2.0f);
  InjectMouseMotion(20);
  Frame(MouseMoveX());
  InjectMouseMotion(-20);
  Frame(MouseMoveX());
  Frame(MouseMoveX());
  EXPECT_FLOAT_EQ(state.power, 10.0f);
}

TEST_F(Mountain, TheEarliestNextPushComesSevenShakesLaterAndEarns98) {
  for (int i = 0; i < 13; ++i) Shake();
  ASSERT_EQ(state.roundScore, 97);  // 26 frames from the start
  for (int i = 0; i < 6; ++i) Shake();
  EXPECT_EQ(state.pushes, 1.0f);
  Shake();
  EXPECT_EQ(state.pushes, 2.0f);
  EXPECT_EQ(state.roundScore, 97 + 98);
}

TEST_F(Mountain, APushEarnsATenthOfWhatIsLeftOfAThousandFrames) {
  struct Case {
    int framesAtPush;
    int points;
  };
  for (const Case c : {Case{14, 98}, Case{26, 97}, Case{990, 1}, Case{999, 0}, Case{1000, 0}, Case{1500, 0}}) {
    SetUp();
    state.power = 98.0f;  // one shake short
    state.roundScore = 400;
    state.framesSincePush = c.framesAtPush - 2;
    Shake();
    ASSERT_EQ(state.pushes, 1.0f);
    EXPECT_EQ(state.roundScore, 400 + c.points) << c.framesAtPush << " frames";
    EXPECT_EQ(state.framesSincePush, 0);
  }
}

TEST_F(Mountain, ThePushAnimationRunsItsFramesAndAPushDuringItContinuesIt) {
  state.power = 101.0f;  // pushes in the next frame without a shake
  std::vector<int> frames;
  for (int i = 0; i < 32; ++i) {
    Frame();
    frames.push_back(state.runnerFrame);
  }
  std::vector<int> expected;
  for (int count = 1; count <= 32; ++count) {
    if (count <= 10)
      expected.push_back(1);
    else if (count <= 20)
      expected.push_back(0);
    else if (count <= 30)
      expected.push_back(1);
    else
      expected.push_back(2);
  }
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(state.animationRunning, 0);
  EXPECT_EQ(state.animationCounter, 0);

  for (int i = 0; i < 15; ++i) Frame();
  state.power = 101.0f;
  for (int i = 0; i < 12; ++i) Frame();
  ASSERT_EQ(state.runnerFrame, 0);  // counter 12
  state.power = 101.0f;
  Frame();
  EXPECT_EQ(state.animationCounter, 13);
  EXPECT_EQ(state.runnerFrame, 0);
}

TEST_F(Mountain, TheFiftiethPushReachesTheTopAndTheScoreIsCopiedForward) {
  int frames = 0;
  while (state.phase == MountainPhase::Climbing && frames < 4000) {
    Shake();
    frames += 2;
  }
  ASSERT_EQ(state.phase, MountainPhase::SummitReached);
  EXPECT_EQ(state.pushes, 50.0f);
  EXPECT_EQ(state.runnerX, 501);
  EXPECT_EQ(state.runnerY, 190);
  // From now on two points a frame; every phase step copies round 1's value forward,
  // before the frame's own count-up adds the second point.
  const int before = Shown();
  ASSERT_LT(before + 10, state.roundScore);
  Frame();
  EXPECT_EQ(Shown(), before + 2);
  EXPECT_EQ(Results.mountainRounds[2], before + 1);
  EXPECT_EQ(Results.mountainRounds[3], before + 1);
  EXPECT_EQ(state.contestWon, 1);
  while (state.phase != MountainPhase::RoundOver && frames < 20000) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(state.phase, MountainPhase::RoundOver);
  EXPECT_EQ(Shown(), state.roundScore);
  EXPECT_EQ(Results.mountainRounds[3], state.roundScore);
  EXPECT_EQ(state.endTimer, 0);
}

TEST_F(Mountain, AnEmptyGaugeRollsTheAthleteBackAndTheRoundFails) {
  for (int i = 0; i < 13; ++i) Shake();
  state.power = 0.01f;
  Frame();  // drained below zero at the end of this frame
  EXPECT_EQ(state.phase, MountainPhase::Climbing);
  Frame();
  EXPECT_EQ(state.phase, MountainPhase::RollingBack);
  int rolled = 0;
  while (state.phase == MountainPhase::RollingBack) {
    Frame();
    ++rolled;
  }
  EXPECT_EQ(rolled, 7);  // x 11 down to -59
  EXPECT_EQ(state.runnerX, -59);
  EXPECT_EQ(state.runnerY, 288 + 14);
  EXPECT_EQ(state.phase, MountainPhase::RoundFailed);
  int ended = 0;
  while (state.phase == MountainPhase::RoundFailed) {
    Frame();
    ++ended;
  }
  EXPECT_EQ(ended, 151);
  EXPECT_EQ(Shown(), 97);
  EXPECT_EQ(Results.mountainRounds[2], 0);
  EXPECT_EQ(state.contestWon, 0);
}

TEST_F(Mountain, AFailedRoundCountsUpByTwoAndWaitsForTheCount) {
  state.phase = MountainPhase::RoundFailed;
  state.roundScore = 600;
  Frame();
  EXPECT_EQ(Shown(), 2);
  int frames = 1;
  while (state.phase != MountainPhase::RoundOver && frames < 1000) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 301);  // 300 frames of counting, then the frame that sees it complete
  EXPECT_EQ(Shown(), 600);
}

TEST_F(Mountain, F12EndsTheContestWithThePartlyCountedScore) {
  for (int i = 0; i < 13; ++i) Shake();
  ASSERT_EQ(Shown(), 1);
  Frame();
  Frame();
  Frame(0, true);
  EXPECT_EQ(state.round, 3);
  EXPECT_EQ(state.phase, MountainPhase::RoundOver);
  EXPECT_EQ(Results.mountainRounds[1], 4);
}

// A frame changes the records it is handed and nothing else, leaves the flip to its loop and
// Escape to it as well.
TEST_F(Mountain, AFrameCountsUpInTheResultsItIsHandedAndNeitherFlipsNorQuits) {
  state.roundScore = 5;
  ContestResults own;
  const long flips = FrameCount();
  StepMountainFrame(state, own, ContestInput{.swing = 10, .escape = true});
  EXPECT_EQ(FrameCount(), flips);
  EXPECT_EQ(own.mountainRounds[1], 1);
  EXPECT_EQ(Results.mountainRounds[1], 0);
  EXPECT_EQ(state.shake.armed, 1) << "the swing was this frame's";
}

// ---------------------------------------------------------------- whole contests

// Shakes one swing per frame for the frames in [from, to).
void ShakeBetween(long from, long to, long now) {
  if (now >= from && now < to) InjectMouseMotion((now - from) % 2 == 0 ? 10 : -10);
}

TEST(MountainContest, ASummitInRoundOneFillsAllThreeRoundsAndEndsTheContest) {
  StartHeadlessGame();
  // A pixel of the gauge scale, drawn in play frames only: counts the rounds played.
  int scaleX = 0;
  int scaleY = 0;
  for (int y = 0; y < 20 && scaleX == 0; ++y) {
    for (int x = 0; x < 103; ++x) {
      const uint32_t c = SpritePixel(Sprites.powerBar, x, y);
      if (c != 0xFF00FF && c != 0) {
        scaleX = x + 6;
        scaleY = y + 4;
        break;
      }
    }
  }
  const uint32_t scaleColour = SpritePixel(Sprites.powerBar, scaleX - 6, scaleY - 4);
  int playStretches = 0;
  bool playing = false;
  SetInputScript([&](long now) {
    ClickAt(1, now);
    ShakeBetween(4, 100000, now);
    if (now > 1000 && now % 300 == 0) ClickAt(now, now);
    if (now > 1000 && now % 300 == 1) ClickAt(now - 1, now);
    const bool play = PixelAt(scaleX, scaleY) == scaleColour;
    if (play && !playing) ++playStretches;
    playing = play;
  });
  RunMountainRunning();
  ClearInputScript();
  EXPECT_GT(Results.mountainRounds[1], 4000);
  EXPECT_EQ(Results.mountainRounds[2], Results.mountainRounds[1]);
  EXPECT_EQ(Results.mountainRounds[3], Results.mountainRounds[1]);
  EXPECT_EQ(playStretches, 1);
}

TEST(MountainContest, ThreeLostRoundsKeepEachRoundsOwnScore) {
  StartHeadlessGame();
  // Round k starts with the click at 1300 (k - 1) and shakes for 60 (k + 1) frames, then
  // lets go; each round is over within about 1050 frames.
  SetFrameLimit(6000);
  SetInputScript([](long now) {
    for (long start : {1L, 1301L, 2601L, 3901L}) ClickAt(start, now);
    ShakeBetween(4, 124, now);
    ShakeBetween(1304, 1484, now);
    ShakeBetween(2604, 2844, now);
  });
  RunMountainRunning();
  ClearInputScript();
  SetFrameLimit(200000);
  EXPECT_GE(Results.mountainRounds[1], 97);
  EXPECT_GT(Results.mountainRounds[2], Results.mountainRounds[1]);
  EXPECT_GT(Results.mountainRounds[3], Results.mountainRounds[2]);
  EXPECT_EQ(Results.mountainRounds[0], 0);
  EXPECT_EQ(Results.mountainRounds[4], 0);
}

TEST(MountainContest, F12DuringTheCountUpLeavesThePartialScore) {
  StartHeadlessGame();
  // A button counts as down through the frame of its release, so the start click is seen
  // in frame 4; play frame j is flipped at 4 + j and reads what was injected at 3 + j.
  // Shake 13 is read in play frame 26, F12 four frames later.
  SetInputScript([](long now) {
    ClickAt(1, now);
    ShakeBetween(4, 30, now);
    if (now == 33) InjectKey(KeyF12, true);
    if (now == 34) InjectKey(KeyF12, false);
    ClickAt(40, now);
  });
  RunMountainRunning();
  ClearInputScript();
  EXPECT_EQ(Results.mountainRounds[1], 5);
  EXPECT_EQ(Results.mountainRounds[2], 0);
  EXPECT_EQ(Results.mountainRounds[3], 0);
}

// A pad player who shakes with the stick and pulls the pad out mid-climb: the game stands
// still (no frame runs) until the pad is plugged in again, and then goes on as if nothing had
// happened: the contest scores exactly what it scores played through without the pause.
TEST(MountainContest, APadPulledOutMidClimbHoldsTheGameUntilItIsBack) {
  const auto play = [](bool pullOut) {
    StartHeadlessGame();
    int pad = PlugInPad();
    FlipScreen();
    int waits = 0;
    long heldAt = 0;
    long framesWhileHeld = 0;
    SetPauseHook([&] {
      ++waits;
      if (waits == 1) heldAt = FrameCount();
      framesWhileHeld = FrameCount() - heldAt;
      if (waits == 10) pad = PlugInPad();
    });
    SetInputScript([&](long now) {
      if (now == 1) SetPadButton(pad, PadButton::South, true);
      if (now == 2) SetPadButton(pad, PadButton::South, false);
      if (now >= 4) SetPadStick(pad, now % 2 == 0 ? 30000 : -30000, 0);
      if (pullOut && now == 300) PullOutPad(pad);
      if (now > 1000 && now % 300 == 0) SetPadButton(pad, PadButton::South, true);
      if (now > 1000 && now % 300 == 1) SetPadButton(pad, PadButton::South, false);
    });
    RunMountainRunning();
    SetPauseHook(nullptr);
    ReleaseEverything();
    EXPECT_EQ(waits, pullOut ? 10 : 0);
    EXPECT_EQ(framesWhileHeld, 0) << "a frame ran while the pad was out";
    return Results;
  };
  const ContestResults through = play(false);
  const ContestResults paused = play(true);
  EXPECT_GT(through.mountainRounds[1], 4000);
  EXPECT_EQ(paused.mountainRounds, through.mountainRounds);
}

// Escape held from the start: the start prompt does not look at it, and the first play frame
// after the click ends the contest with Escaped, before its flip.
TEST(MountainContest, EscapeCountsOnlyInPlayFrames) {
  StartHeadlessGame();
  SetInputScript([](long now) {
    if (now == 1) InjectKey(KeyEscape, true);
    ClickAt(20, now);
  });
  EXPECT_EQ(RunMountainRunning(), Outcome::Escaped);
  EXPECT_EQ(ScriptFrames(), 20 + ClickEndsIn) << "the prompt ran until the click; the play frame did not flip";
  ReleaseEverything();
}

}  // namespace
