// The mountain run's rules without SDL: shakes, pushes and their points, the push animation,
// rolling back, the end of a round and its count-up, a summit counting for the rounds left, F12,
// and what each frame reports.
#include "rules/mountain_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Drives a mountain round frame by frame with no window or real input and checks the state, the
// score slots and the frame reports. Each test starts in round 1, already climbing. Frame plays
// one step, Shake plays the two that fill the gauge, and the two loops run a climb or a decided
// round to its end. Tests often write state fields directly to reach a situation quickly, so they
// depend on how the fields work together: gauge, pushes, frames since the last push, earned score
// and shown score.
class MountainRules : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new round keeps the shake and animation fields and moves the round number on, so only a
    // fresh state makes SetUp repeatable inside a test's loop.
    state = MountainState{};
    scores = {};
    SetUpMountainRound(state);
    StartMountainClimb(state);
  }
  MountainFrame Frame(int dx = 0, bool f12 = false) {
    return StepMountainFrame(state, scores, ContestInput{.swing = dx, .f12 = f12});
  }
  void Shake() {
    // The right swing has to come first: it arms the shake and the left one completes it, so a
    // push by shaking falls in the second of the two frames.
    Frame(10);
    Frame(-10);
  }
  // Shakes until the phase leaves Climbing; the frames it took.
  int ShakeToTheEndOfTheClimb() {
    int frames = 0;
    // The limit keeps a climb that never ends from hanging the test; the caller then notices by
    // checking the phase.
    while (state.phase == MountainPhase::Climbing && frames < 4000) {
      Shake();
      frames += 2;
    }
    return frames;
  }
  // Frames until the round is over.
  int FramesToTheRoundsEnd() {
    int frames = 0;
    while (state.phase != MountainPhase::RoundOver && frames < 20000) {
      Frame();
      ++frames;
    }
    return frames;
  }
  // The slot follows the current round, so after F12 has moved the round to 3 this no longer reads
  // the round that was played.
  int Shown() const { return scores[state.round]; }
  MountainState state;
  RoundScores scores{};
};

TEST_F(MountainRules, WithoutShakingTheGaugeNeverDrainsAndTheRoundNeverEnds) {
  // The gauge starts to drain only after a first push, so waiting costs nothing but points.
  for (int i = 0; i < 500; ++i) Frame();
  EXPECT_EQ(state.phase, MountainPhase::Climbing);
  EXPECT_FLOAT_EQ(state.power, 2.0f);
  EXPECT_EQ(state.pushes, 0.0f);
}

TEST_F(MountainRules, TheThirteenthShakeMakesTheFirstPushHoweverSlowlyTheyCome) {
  // Twelve shakes bring the gauge from 2 to 2 + 12 * 8 = 98, still short of a push; the thirteenth
  // makes 106. The pauses change only the points: without them the push comes at frame 26 and
  // earns 97, with 45 idle frames before each shake it comes at 13 * 47 = 611 and earns 38.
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
  }
}

TEST_F(MountainRules, SwingsCountOnlyAboveFiveAndTheRightOneFirst) {
  struct Case {
    int first;
    int second;
    float power;
  };
  // A full shake adds 8 whatever its size, so 300 fills no more than 6. A swing of exactly 5 is
  // ignored on either side.
  for (const Case c : {Case{6, -6, 10.0f}, Case{5, -6, 2.0f}, Case{6, -5, 2.0f}, Case{300, -300, 10.0f},
                       Case{-6, 6, 2.0f}, Case{6, 6, 2.0f}}) {
    SetUp();
    Frame(c.first);
    Frame(c.second);
    EXPECT_FLOAT_EQ(state.power, c.power) << c.first << " then " << c.second;
  }
  // Each shake needs its own swing to the right: a second swing left on its own is none.
  SetUp();
  Frame(6);
  Frame(-6);
  Frame(-6);
  EXPECT_FLOAT_EQ(state.power, 10.0f);
}

TEST_F(MountainRules, TheEarliestNextPushComesSevenShakesLaterAndEarns98) {
  for (int i = 0; i < 13; ++i) Shake();
  ASSERT_EQ(state.roundScore, 97);  // 26 frames from the start
  // The push left the gauge at about 50, so six shakes reach just under 98 and the seventh passes
  // 100. That is 14 frames, worth (1000 - 14) / 10 = 98 points.
  for (int i = 0; i < 6; ++i) Shake();
  EXPECT_EQ(state.pushes, 1.0f);
  Shake();
  EXPECT_EQ(state.pushes, 2.0f);
  EXPECT_EQ(state.roundScore, 97 + 98);
}

TEST_F(MountainRules, APushEarnsATenthOfWhatIsLeftOfAThousandFrames) {
  struct Case {
    int framesAtPush;
    int points;
  };
  // The division drops the remainder, so 999 frames already earn nothing, and past 1000 the points
  // stay at 0 instead of turning negative.
  for (const Case c : {Case{14, 98}, Case{26, 97}, Case{990, 1}, Case{999, 0}, Case{1000, 0}, Case{1500, 0}}) {
    SetUp();
    state.power = 98.0f;  // one shake short
    state.roundScore = 400;
    // Two less, because the shake below takes two frames and pushes in the second.
    state.framesSincePush = c.framesAtPush - 2;
    Shake();
    ASSERT_EQ(state.pushes, 1.0f);
    EXPECT_EQ(state.roundScore, 400 + c.points) << c.framesAtPush << " frames";
    EXPECT_EQ(state.framesSincePush, 0);
  }
}

TEST_F(MountainRules, OnlyTheFrameOfAPushReportsIt) {
  state.power = 98.0f;
  EXPECT_FALSE(Frame(10).pushed);
  EXPECT_TRUE(Frame(-10).pushed);
  EXPECT_FALSE(Frame().pushed);
  state.power = 101.0f;
  EXPECT_TRUE(Frame().pushed) << "a gauge above 100 pushes without a shake";
  state.phase = MountainPhase::RollingBack;
  state.power = 101.0f;
  EXPECT_FALSE(Frame().pushed) << "only a climb pushes";
}

TEST_F(MountainRules, ThePushAnimationRunsItsFramesAndAPushDuringItContinuesIt) {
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
  // A restarted animation would show counter 1 and picture 1 here.
  Frame();
  EXPECT_EQ(state.animationCounter, 13);
  EXPECT_EQ(state.runnerFrame, 0);
}

TEST_F(MountainRules, TheFiftiethPushReachesTheTopAndTheScoreIsCopiedForward) {
  ShakeToTheEndOfTheClimb();
  ASSERT_EQ(state.phase, MountainPhase::SummitReached);
  EXPECT_EQ(state.pushes, 50.0f);
  EXPECT_EQ(state.runnerX, 501);
  EXPECT_EQ(state.runnerY, 190);
  // From now on two points a frame; every phase step copies round 1's value forward,
  // before the frame's own count-up adds the second point.
  const int before = Shown();
  // Leaves enough uncounted points that the next frame's two are not cut short by reaching the
  // earned score.
  ASSERT_LT(before + 10, state.roundScore);
  Frame();
  EXPECT_EQ(Shown(), before + 2);
  EXPECT_EQ(scores[2], before + 1);
  EXPECT_EQ(scores[3], before + 1);
  EXPECT_EQ(state.contestWon, 1);
  FramesToTheRoundsEnd();
  EXPECT_EQ(state.phase, MountainPhase::RoundOver);
  EXPECT_EQ(Shown(), state.roundScore);
  EXPECT_EQ(scores[3], state.roundScore);
  EXPECT_EQ(state.endTimer, 0);
  EXPECT_TRUE(MountainContestOver(state));
}

// A round lost, then the top reached in round 2: round 1 keeps its own score, rounds 2 and 3 get
// round 2's, and the contest is over without a third round.
TEST_F(MountainRules, ASummitInRoundTwoCountsForRoundThreeAsWell) {
  for (int i = 0; i < 13; ++i) Shake();
  // A gauge below zero ends the climb without waiting for it to drain.
  state.power = -1.0f;
  FramesToTheRoundsEnd();
  ASSERT_EQ(scores[1], 97);
  ASSERT_FALSE(MountainContestOver(state));
  SetUpMountainRound(state);
  StartMountainClimb(state);
  ASSERT_EQ(state.round, 2);
  ShakeToTheEndOfTheClimb();
  ASSERT_EQ(state.phase, MountainPhase::SummitReached);
  FramesToTheRoundsEnd();
  EXPECT_EQ(scores[1], 97);
  // At this pace the first push earns 97 and each later one at most 98, so the total cannot pass
  // 97 + 49 * 98 = 4899.
  EXPECT_GT(scores[2], 4000);
  EXPECT_EQ(scores[2], state.roundScore);
  EXPECT_EQ(scores[3], scores[2]);
  EXPECT_EQ(scores[0], 0);
  EXPECT_EQ(scores[4], 0);
  EXPECT_TRUE(MountainContestOver(state));
}

TEST_F(MountainRules, ASummitInRoundThreeChangesNoOtherRound) {
  state.round = 3;
  scores = {0, 150, 250, 0, 0};
  ShakeToTheEndOfTheClimb();
  FramesToTheRoundsEnd();
  EXPECT_EQ(scores[1], 150);
  EXPECT_EQ(scores[2], 250);
  EXPECT_EQ(scores[3], state.roundScore);
  // The copying forward stops at round 3.
  EXPECT_EQ(scores[4], 0);
}

TEST_F(MountainRules, AnEmptyGaugeRollsTheAthleteBackAndTheRoundFails) {
  for (int i = 0; i < 13; ++i) Shake();
  // Less than the 1/70 that one frame drains after a single push. The gauge is tested before it is
  // drained, so the roll back starts one frame later.
  state.power = 0.01f;
  Frame();  // drained below zero at the end of this frame
  EXPECT_EQ(state.phase, MountainPhase::Climbing);
  Frame();
  EXPECT_EQ(state.phase, MountainPhase::RollingBack);
  int rolled = 0;
  while (state.phase == MountainPhase::RollingBack) {
    ASSERT_LT(rolled, 1000) << "the athlete never reaches the foot of the slope";
    Frame();
    ++rolled;
  }
  // Each frame undoes one push's step, 10 to the left and 2 down: (11 + 59) / 10 = 7.
  EXPECT_EQ(rolled, 7);  // x 11 down to -59
  EXPECT_EQ(state.runnerX, -59);
  EXPECT_EQ(state.runnerY, 288 + 14);
  EXPECT_EQ(state.phase, MountainPhase::RoundFailed);
  int ended = 0;
  while (state.phase == MountainPhase::RoundFailed) {
    ASSERT_LT(ended, 1000) << "the failed round never ends";
    Frame();
    ++ended;
  }
  EXPECT_EQ(ended, 151);
  EXPECT_EQ(Shown(), 97);
  // Unlike a summit, a failed round leaves the later rounds' slots alone.
  EXPECT_EQ(scores[2], 0);
  EXPECT_EQ(state.contestWon, 0);
  EXPECT_FALSE(MountainContestOver(state));
}

TEST_F(MountainRules, AFailedRoundCountsUpByTwoAndWaitsForTheCount) {
  state.phase = MountainPhase::RoundFailed;
  state.roundScore = 600;
  Frame();
  EXPECT_EQ(Shown(), 2);
  int frames = 1 + FramesToTheRoundsEnd();
  EXPECT_EQ(frames, 301);  // 300 frames of counting, then the frame that sees it complete
  EXPECT_EQ(Shown(), 600);
}

// The message stays 151 frames however soon the score is complete.
TEST_F(MountainRules, ADecidedRoundShowsItsMessageForAtLeast151Frames) {
  for (MountainPhase phase : {MountainPhase::RoundFailed, MountainPhase::SummitReached}) {
    SetUp();
    state.phase = phase;
    state.roundScore = 4;
    int frames = 0;
    while (state.phase == phase && frames < 1000) {
      // The report carries the phase the frame began in, so even the last frame, which moves the
      // state on, still reports the old one.
      EXPECT_EQ(Frame().phase, phase);
      ++frames;
    }
    // The 4 points are counted after two frames; the rest is the message's own time.
    EXPECT_EQ(frames, 151);
    EXPECT_EQ(Shown(), 4);
  }
}

TEST_F(MountainRules, EachRoundStartsAfreshButKeepsTheShakeAndTheAnimation) {
  // Every value differs from a round's starting one, so a field that is not reset shows up.
  state.power = 70.0f;
  state.runnerX = 200;
  state.runnerY = 250;
  state.pushes = 12.0f;
  state.framesSincePush = 40;
  state.roundScore = 900;
  state.airshipX = 300.0f;
  state.airshipSpeed = -0.1f;
  state.shake.armed = 1;
  state.animationRunning = 1;
  state.animationCounter = 7;
  state.runnerFrame = 0;
  state.phase = MountainPhase::RoundOver;
  SetUpMountainRound(state);
  EXPECT_EQ(state.round, 2);
  EXPECT_EQ(state.phase, MountainPhase::Climbing);
  EXPECT_FLOAT_EQ(state.power, 2.0f);
  EXPECT_EQ(state.runnerX, 1);
  EXPECT_EQ(state.runnerY, 290);
  EXPECT_EQ(state.pushes, 0.0f);
  EXPECT_EQ(state.framesSincePush, 0);
  EXPECT_EQ(state.roundScore, 0);
  EXPECT_FLOAT_EQ(state.airshipX, 100.0f);
  EXPECT_FLOAT_EQ(state.airshipSpeed, 0.1f);
  EXPECT_EQ(state.shake.armed, 1);
  EXPECT_EQ(state.animationRunning, 1);
  EXPECT_EQ(state.animationCounter, 7);
  StartMountainClimb(state);
  EXPECT_EQ(state.runnerFrame, 2) << "upright once the prompt is clicked";
}

TEST_F(MountainRules, TheAirshipDriftsBetween50And400) {
  float lowest = 1000.0f;
  float highest = -1000.0f;
  // Long enough for both turns: 3000 frames from 100 up to 400 at 0.1 a frame, then 3500 down to
  // 50.
  for (int i = 0; i < 12000; ++i) {
    Frame();
    lowest = std::min(lowest, state.airshipX);
    highest = std::max(highest, state.airshipX);
  }
  // The tolerance allows for one step past the turning point and for rounding.
  EXPECT_NEAR(highest, 400.0f, 0.11f);
  EXPECT_NEAR(lowest, 50.0f, 0.11f);
  SetUp();
  Frame();
  EXPECT_FLOAT_EQ(state.airshipX, 100.1f);
}

TEST_F(MountainRules, F12EndsTheContestWithThePartlyCountedScore) {
  for (int i = 0; i < 13; ++i) Shake();
  // The push came in the last frame, and the shown score had already taken its first point in that
  // same frame.
  ASSERT_EQ(Shown(), 1);
  Frame();
  Frame();
  const MountainFrame last = Frame(0, true);
  EXPECT_EQ(state.round, 3);
  EXPECT_EQ(state.phase, MountainPhase::RoundOver);
  // One point for each of the three frames since, the F12 frame included; the rest of the 97
  // earned is never counted.
  EXPECT_EQ(scores[1], 4);
  EXPECT_EQ(last.round, 1) << "the frame played round 1";
  EXPECT_EQ(last.phase, MountainPhase::Climbing);
  EXPECT_TRUE(MountainContestOver(state));
}

}  // namespace
