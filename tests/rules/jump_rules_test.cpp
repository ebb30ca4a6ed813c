// The long jump's rules without SDL: the run-up by shakes, the take-off, the flight, the landing
// and its splash, the count-up of the score, the next attempt, F12, and what each pass reports
// for the screen to show and sound.
#include "rules/jump_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The three fixed sources keep to the range 0 to n that the rules draw from, which is why this one
// gives 0 for n = 0. They pin a draw to one, to the bottom and to the top.
int AlwaysOne(int n) {
  return n < 1 ? n : 1;
}
int AlwaysZero(int) {
  return 0;
}
int AlwaysTop(int n) {
  return n;
}

class JumpRules : public ::testing::Test {
 protected:
  // Also called by tests that run several cases in a loop, to start each from a fresh state and
  // empty results.
  void SetUp() override {
    SetUpJumps(state);
    results = {};
  }
  // Runs one frame on the shared state, so calls build on each other. A swing of 10 followed by
  // one of -10 makes a shake; without arguments the frame has no input.
  JumpFrame Pass(int dx = 0, bool f12 = false, RandomSource random = AlwaysZero) {
    return StepJumpFrame(state, results, ContestInput{.swing = dx, .f12 = f12}, random);
  }
  JumpState state;
  JumpResults results{};
};

TEST_F(JumpRules, ShakingOnAlternateFramesBringsTheSpeedTowards7Point2) {
  std::vector<float> speeds;
  for (int shake = 0; shake < 200; ++shake) {
    state.athleteX = 0.0f;  // keeps the run-up going; the speed does not depend on it
    Pass(10);
    state.athleteX = 0.0f;
    Pass(-10);
    speeds.push_back(state.runSpeed);
  }
  EXPECT_FLOAT_EQ(speeds[0], 0.7f);
  // Two frames pass from one shake to the next, each taking five percent, and then the shake adds
  // 0.7: 0.7 * 0.9025 + 0.7 is about 1.332.
  EXPECT_NEAR(speeds[1], 0.7f * 0.95f * 0.95f + 0.7f, 1e-5f);
  // The limit is the speed at which the loss over two frames equals the gain: 0.7 / 0.0975, about
  // 7.18.
  EXPECT_NEAR(speeds.back(), 0.7f / (1.0f - 0.95f * 0.95f), 0.01f);
  double sum = 0.0;
  for (float speed : speeds) sum += speed;
  // Each shake adds 5.5 times the speed it has just produced, 3.85 for the first. The tolerance
  // grows with the sum because the distance is added up in floats.
  EXPECT_NEAR(state.jumpDistance, 5.5 * sum, 5.5 * sum * 1e-4);
  EXPECT_EQ(state.phase, JumpPhase::RunUp);
}

TEST_F(JumpRules, TheAthleteRunsAtHisSpeedWhichLosesFivePercentAFrame) {
  state.runSpeed = 4.0f;
  state.athleteX = 100.0f;
  const JumpFrame frame = Pass();
  EXPECT_FLOAT_EQ(state.runSpeed, 3.8f);
  // The loss comes before the step: he moves by 3.8, not by 4.0.
  EXPECT_FLOAT_EQ(state.athleteX, 103.8f);
  EXPECT_FLOAT_EQ(frame.athleteX, 103.8f);
  EXPECT_FLOAT_EQ(state.jumpDistance, 0.0f) << "only a shake adds distance";
}

TEST_F(JumpRules, EverySecondShakeChangesStrokeAndRaisesDustEveryFifthSounds) {
  // Twelve shakes carry him less than 100, well short of the take-off at 360, so the whole loop
  // stays in the run-up.
  for (int shake = 1; shake <= 12; ++shake) {
    const JumpFrame right = Pass(10);
    EXPECT_FALSE(right.stroke || right.shakeSound) << "the swing to the right completes nothing, shake " << shake;
    const JumpFrame left = Pass(-10);
    EXPECT_EQ(left.stroke, shake % 2 == 0) << "shake " << shake;
    EXPECT_EQ(left.shakeSound, shake % 5 == 0) << "shake " << shake;
    // Shakes 2, 4 and 6 bring pictures 1, 2 and 3, and shake 8 returns to 0.
    EXPECT_EQ(left.picture, (shake / 2) % 4) << "shake " << shake;
    EXPECT_EQ(state.runFrame, (shake / 2) % 4) << "shake " << shake;
    EXPECT_EQ(state.soundCounter, shake % 5) << "shake " << shake;
  }
}

TEST_F(JumpRules, WithoutShakesTheRunUpNeverEnds) {
  for (int i = 0; i < 600; ++i) Pass();
  EXPECT_EQ(state.phase, JumpPhase::RunUp);
  EXPECT_EQ(state.athleteX, 0.0f);
}

TEST_F(JumpRules, TheTakeOffComesPast360AndLasts41FramesWithItsPictures) {
  state.athleteX = 359.9f;
  // After the loss this moves him by 0.475 to 360.375, just past the line.
  state.runSpeed = 0.5f;
  state.chairTimer = 147;  // where the last attempt's flight left the chair
  const JumpFrame last = Pass();
  ASSERT_EQ(state.phase, JumpPhase::TakeOff);
  // A frame reports the phase its pass began in, while the state already holds the next one.
  EXPECT_EQ(last.phase, JumpPhase::RunUp);
  EXPECT_FALSE(last.takeOffSound) << "the run-up's last pass is silent";
  const float x = state.athleteX;
  for (int timer = 1; timer <= 41; ++timer) {
    const JumpFrame frame = Pass();
    EXPECT_EQ(frame.phase, JumpPhase::TakeOff) << "timer " << timer;
    EXPECT_EQ(frame.takeOffSound, timer == 1) << "timer " << timer;
    EXPECT_EQ(frame.pushedOff, timer == 41) << "timer " << timer;
    EXPECT_FLOAT_EQ(frame.athleteX, x) << "timer " << timer;
    // Picture 6 shows for timers 1 to 19 and picture 7 for 21 to 39; at 20, 40 and 41 the frame
    // carries -1.
    const int picture = timer < 20 ? 6 : (timer > 20 && timer < 40 ? 7 : -1);
    EXPECT_EQ(frame.picture, picture) << "timer " << timer;
    if (timer < 41) {
      EXPECT_EQ(state.phase, JumpPhase::TakeOff) << "timer " << timer;
    }
  }
  EXPECT_EQ(state.phase, JumpPhase::Flight);
  EXPECT_EQ(state.takeOffTimer, 0);
  EXPECT_EQ(state.frameIndex, 8);
  EXPECT_FLOAT_EQ(state.flightX, x);
  EXPECT_FLOAT_EQ(state.athleteX, x + 30.0f);
  EXPECT_EQ(state.chairTimer, 0);
}

TEST_F(JumpRules, TheFlightAlternatesTwoFramesUntilTheStreetHasScrolledPast800) {
  for (RandomSource random : {AlwaysZero, AlwaysOne, AlwaysTop}) {
    SetUp();
    state.phase = JumpPhase::Flight;
    state.flightX = 361.0f;
    state.athleteX = 391.0f;
    state.frameIndex = 8;
    std::vector<int> pictures;
    int passes = 0;
    // The cap of 1000 passes turns a flight that never ends into a failed check instead of a
    // hanging test.
    while (state.phase == JumpPhase::Flight && passes < 1000) {
      const JumpFrame frame = Pass(0, false, random);
      pictures.push_back(frame.picture);
      ++passes;
      EXPECT_EQ(state.chairTimer, passes);
      EXPECT_FLOAT_EQ(frame.athleteX, 391.0f - float(passes)) << "pass " << passes;
    }
    // The street moves by 3 a pass: after 146 passes flightX is 799, not yet past 800, and after
    // 147 it is 802.
    EXPECT_EQ(passes, 147);
    for (int pass = 1; pass <= 147; ++pass) {
      // Passes 1 to 10 show picture 8, 11 to 21 picture 9, 22 to 32 picture 8 again; the first
      // stretch is one shorter because the count starts at 1.
      EXPECT_EQ(pictures[pass - 1], (pass / 11) % 2 == 0 ? 8 : 9) << "pass " << pass;
    }
    EXPECT_EQ(state.phase, JumpPhase::Landing);
    EXPECT_EQ(state.frameIndex, 0);
    EXPECT_EQ(state.animationTimer, 0);
    EXPECT_FLOAT_EQ(state.athleteX, 391.0f - 147.0f);
    EXPECT_FLOAT_EQ(state.flightX, 361.0f + 3.0f * 147.0f);
    EXPECT_EQ(state.tumbleRow, random(1)) << "the landing's tumble is the random draw's";
  }
}

TEST_F(JumpRules, TheLandingSplashesSandOnceSoundsEvery51FramesAndEndsAfter168) {
  state.phase = JumpPhase::Landing;
  state.athleteX = 244.0f;
  state.flightX = 802.0f;
  state.jumpDistance = 740.25f;
  state.soundCounter = 30;  // carried over from the run-up
  std::vector<int> tumbleSounds;
  for (int pass = 1; pass <= 168; ++pass) {
    const JumpFrame frame = Pass();
    EXPECT_EQ(frame.impact, pass == 45) << "pass " << pass;
    if (frame.tumbleSound) tumbleSounds.push_back(pass);
    EXPECT_FLOAT_EQ(frame.athleteX, 244.0f + float(pass)) << "pass " << pass;
    EXPECT_EQ(frame.picture, pass / 21) << "pass " << pass;
    if (pass < 168) {
      ASSERT_EQ(state.phase, JumpPhase::Landing) << "pass " << pass;
    }
  }
  // The counter comes in at 30, so it reaches 51 after 21 passes and then every 51; the next sound
  // would fall on pass 174, after the landing is over.
  EXPECT_EQ(tumbleSounds, (std::vector<int>{21, 72, 123}));
  EXPECT_EQ(state.phase, JumpPhase::Scoring);
  EXPECT_EQ(state.frameIndex, 8);
  EXPECT_EQ(state.targetScore, 14805);  // 740.25 * 20
  EXPECT_FLOAT_EQ(state.athleteX, 244.0f + 168.0f);
}

TEST_F(JumpRules, TheTargetIsTheDistanceTimesTwentyRoundedHalvesToEven) {
  struct Case {
    float distance;
    int target;
  };
  // The products 2.5 and 7.5 are exact in a float, so they are true halves: 2.5 goes down to 2 and
  // 7.5 up to 8.
  for (const Case c : {Case{740.25f, 14805}, Case{0.125f, 2}, Case{0.375f, 8}, Case{12.3f, 246}}) {
    SetUp();
    state.phase = JumpPhase::Landing;
    // Picture 7 with the timer at 20 is one step before the end of the landing, so a single pass
    // computes the target.
    state.frameIndex = 7;
    state.animationTimer = 20;
    state.jumpDistance = c.distance;
    Pass();
    ASSERT_EQ(state.phase, JumpPhase::Scoring);
    EXPECT_EQ(state.targetScore, c.target) << c.distance;
  }
}

TEST_F(JumpRules, TheResultCountsUpByTenToTheNextMultipleOfTen) {
  struct Case {
    int target;
    int passes;
    int stored;
  };
  // For 14801, 1480 passes reach 14800, still too little, so one more stores 14810; 14800 is met
  // exactly and gets no extra step.
  for (const Case c : {Case{14801, 1481, 14810}, Case{14800, 1480, 14800}, Case{5, 1, 10}}) {
    SetUp();
    state.phase = JumpPhase::Scoring;
    state.athleteX = 700.0f;  // lies still
    state.frameIndex = 4;
    state.targetScore = c.target;
    state.soundCounter = 17;
    for (int i = 0; i < c.passes; ++i) Pass();
    EXPECT_EQ(results[1], c.stored) << "target " << c.target;
    EXPECT_EQ(state.phase, JumpPhase::Scoring) << "target " << c.target;
    // Reaching the target does not end the phase by itself; it takes one more pass, which adds
    // nothing, to move on.
    Pass();
    EXPECT_EQ(state.phase, JumpPhase::NextAttempt) << "target " << c.target;
    EXPECT_EQ(results[1], c.stored);
    // Values other than zero, so that the checks below prove the new attempt clears them.
    state.runSpeed = 3.0f;
    state.jumpDistance = 99.0f;
    const JumpFrame next = Pass();
    EXPECT_EQ(next.attempt, 2) << "the pass that starts it shows the next attempt";
    EXPECT_EQ(state.phase, JumpPhase::RunUp);
    EXPECT_EQ(state.attempt, 2);
    EXPECT_EQ(state.athleteX, 0.0f);
    EXPECT_EQ(state.runSpeed, 0.0f);
    EXPECT_EQ(state.jumpDistance, 0.0f);
    EXPECT_EQ(state.soundCounter, 17);  // the counters run on
    EXPECT_EQ(results[2], 0);
    EXPECT_FALSE(JumpsOver(state));
  }
}

TEST_F(JumpRules, EachAttemptCountsUpInItsOwnEntry) {
  for (int attempt = 1; attempt <= 3; ++attempt) {
    state.attempt = attempt;
    state.phase = JumpPhase::Scoring;
    state.athleteX = 700.0f;
    state.frameIndex = 4;
    state.targetScore = 100 * attempt;
    for (int passes = 0; state.phase == JumpPhase::Scoring; ++passes) {
      ASSERT_LT(passes, 1000) << "attempt " << attempt << " never stops counting";
      Pass();
    }
    // This pass handles NextAttempt; after the third attempt it leaves the jumps over.
    Pass();
  }
  // Attempts are numbered from 1 to 3 and index the results directly, so entries 0 and 4 stay
  // zero.
  EXPECT_EQ(results, (JumpResults{0, 100, 200, 300, 0}));
  EXPECT_TRUE(JumpsOver(state));
}

TEST_F(JumpRules, AfterTheTumbleHeSlidesToSevenHundredOnTheSlidingFrames) {
  state.phase = JumpPhase::Scoring;
  state.athleteX = 600.0f;
  state.frameIndex = 8;
  // Far beyond the 1500 that 150 passes can count, so the scoring phase outlasts the whole slide.
  state.targetScore = 1000000;
  std::vector<int> frames;
  std::vector<int> strokePasses;
  int slideSounds = 0;
  int slideSoundPass = 0;
  for (int i = 0; i < 150; ++i) {
    const float before = state.athleteX;
    const int picture = state.frameIndex;
    const JumpFrame frame = Pass();
    EXPECT_FLOAT_EQ(frame.athleteX, before) << "shown where the pass found him, pass " << i + 1;
    EXPECT_EQ(frame.picture, picture) << "in the picture the pass found him in, pass " << i + 1;
    if (frame.stroke) strokePasses.push_back(i + 1);
    slideSounds += frame.slideSound ? 1 : 0;
    if (frame.slideSound) slideSoundPass = i + 1;
    // Only changes are recorded, so the list holds the order of the pictures and not how long each
    // one lasts.
    if (frames.empty() || frames.back() != state.frameIndex) frames.push_back(state.frameIndex);
  }
  EXPECT_EQ(frames, (std::vector<int>{8, 4, 5, 6, 7}));
  // The steps come every 21 passes. He must be lying still before pass 105, or a fifth step would
  // follow.
  EXPECT_EQ(strokePasses, (std::vector<int>{21, 42, 63, 84})) << "a puff of dust with each slide step";
  EXPECT_EQ(slideSounds, 1) << "at pass 51; at 102 he lies still";
  EXPECT_EQ(slideSoundPass, 51);
  EXPECT_FLOAT_EQ(state.athleteX, 700.0f);
  // After the last sliding picture the slide starts again at the first.
  state.athleteX = 600.0f;
  state.frameIndex = 7;
  state.animationTimer = 0;
  for (int i = 0; i < 21; ++i) Pass();
  EXPECT_EQ(state.frameIndex, 4);
}

TEST_F(JumpRules, F12EndsTheAttemptsAfterThisPass) {
  const JumpFrame frame = Pass(0, true);
  // Attempt 4 is one past the last, the same end that three finished jumps lead to.
  EXPECT_EQ(state.attempt, 4);
  EXPECT_EQ(frame.attempt, 1) << "the pass still shows attempt 1";
  EXPECT_TRUE(JumpsOver(state));
}

}  // namespace
