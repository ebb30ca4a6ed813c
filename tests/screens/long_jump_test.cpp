// The long jump: run-up by shakes, take-off, flight, landing with the sand splash, the
// count-up of the score, the next attempt, F12, and a whole contest played by script.
#include "screens/long_jump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/assets.h"
#include "game/results.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "screens/scenery.h"
#include "screens/screens.h"
#include "support/game_harness.h"

namespace {

class LongJump : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessGame();
    SetUpLongJump(state);
  }
  void Pass(int dx = 0, bool f12 = false) {
    StepJumpFrame(state, Scene, Results, ContestInput{.swing = dx, .f12 = f12});
  }
  JumpState state;
};

TEST_F(LongJump, ShakingOnAlternateFramesBringsTheSpeedTowards7Point2) {
  std::vector<float> speeds;
  for (int shake = 0; shake < 200; ++shake) {
    state.athleteX = 0.0f;  // keeps the run-up going; the speed does not depend on it
    Pass(10);
    state.athleteX = 0.0f;
    Pass(-10);
    speeds.push_back(state.runSpeed);
  }
  EXPECT_FLOAT_EQ(speeds[0], 0.7f);
  EXPECT_NEAR(speeds[1], 0.7f * 0.95f * 0.95f + 0.7f, 1e-5f);
  EXPECT_NEAR(speeds.back(), 0.7f / (1.0f - 0.95f * 0.95f), 0.01f);
  double sum = 0.0;
  for (float speed : speeds) sum += speed;
  EXPECT_NEAR(state.jumpDistance, 5.5 * sum, 5.5 * sum * 1e-4);
  EXPECT_EQ(state.phase, JumpPhase::RunUp);
}

TEST_F(LongJump, EverySecondShakeChangesStrokeAndRaisesDustEveryFifthSounds) {
  for (int shake = 1; shake <= 12; ++shake) {
    Pass(10);
    Scene.particles.clear();  // what is left after the shake's pass was added in it
    Pass(-10);
    EXPECT_EQ(Scene.particles.size(), shake % 2 == 0 ? 2u : 0u) << "shake " << shake;
    EXPECT_EQ(state.runFrame, (shake / 2) % 4) << "shake " << shake;
    EXPECT_EQ(state.soundCounter, shake % 5) << "shake " << shake;
  }
  for (const Particle& p : Scene.particles) {
    EXPECT_LE(p.y, 440);
    EXPECT_GE(p.y, 440 - 3 * 20);
    EXPECT_EQ(p.sprite, DustCloudSprite3D);
  }
}

TEST_F(LongJump, WithoutShakesTheRunUpNeverEnds) {
  for (int i = 0; i < 600; ++i) Pass();
  EXPECT_EQ(state.phase, JumpPhase::RunUp);
  EXPECT_EQ(state.athleteX, 0.0f);
}

TEST_F(LongJump, TheTakeOffComesPast360AndLasts41Frames) {
  state.athleteX = 359.9f;
  state.runSpeed = 0.5f;
  Pass();
  ASSERT_EQ(state.phase, JumpPhase::TakeOff);
  const float x = state.athleteX;
  Scene.particles.clear();
  for (int i = 0; i < 40; ++i) Pass();
  EXPECT_EQ(state.phase, JumpPhase::TakeOff);
  EXPECT_TRUE(Scene.particles.empty());
  Pass();
  EXPECT_EQ(state.phase, JumpPhase::Flight);
  EXPECT_EQ(state.takeOffTimer, 0);
  EXPECT_EQ(state.frameIndex, 8);
  EXPECT_FLOAT_EQ(state.flightX, x);
  EXPECT_FLOAT_EQ(state.athleteX, x + 30.0f);
  ASSERT_EQ(Scene.particles.size(), 8u);
  for (const Particle& p : Scene.particles) {
    // Added at (round(x + 40), 420), then moved once.
    EXPECT_LE(std::abs(p.x - 400), 2);
    EXPECT_GE(p.y, 417);
    EXPECT_LE(p.y, 420);
  }
}

TEST_F(LongJump, EachTakeOffPlaysItsSoundOnceAsItBegins) {
  for (int jump = 1; jump <= 3; ++jump) {
    state.phase = JumpPhase::RunUp;
    state.athleteX = 359.9f;
    state.runSpeed = 0.5f;
    const long before = SoundPlays(TakeOffSound);
    Pass();
    ASSERT_EQ(state.phase, JumpPhase::TakeOff) << "jump " << jump;
    EXPECT_EQ(SoundPlays(TakeOffSound), before) << "the run-up's last frame is silent, jump " << jump;
    Pass();
    EXPECT_EQ(SoundPlays(TakeOffSound), before + 1) << "the first take-off frame starts it, jump " << jump;
    for (int i = 0; i < 40; ++i) Pass();
    ASSERT_EQ(state.phase, JumpPhase::Flight) << "jump " << jump;
    EXPECT_EQ(SoundPlays(TakeOffSound), before + 1) << "and no later frame restarts it, jump " << jump;
  }
}

TEST_F(LongJump, TheFlightAlternatesTwoFramesUntilTheStreetHasScrolledPast800) {
  state.phase = JumpPhase::Flight;
  state.flightX = 361.0f;
  state.athleteX = 391.0f;
  state.frameIndex = 8;
  std::vector<int> frames;
  int passes = 0;
  while (state.phase == JumpPhase::Flight && passes < 1000) {
    Pass();
    frames.push_back(state.frameIndex);
    ++passes;
  }
  EXPECT_EQ(passes, 147);
  for (int pass = 1; pass < 147; ++pass) {
    EXPECT_EQ(frames[pass - 1], (pass / 11) % 2 == 0 ? 8 : 9) << "pass " << pass;
  }
  EXPECT_EQ(state.phase, JumpPhase::Landing);
  EXPECT_EQ(state.frameIndex, 0);
  EXPECT_EQ(state.animationTimer, 0);
  EXPECT_FLOAT_EQ(state.athleteX, 391.0f - 147.0f);
  EXPECT_TRUE(state.tumbleRow == 0 || state.tumbleRow == 1);
}

TEST_F(LongJump, TheLandingSplashesSandOnceAndEndsAfter168Frames) {
  state.phase = JumpPhase::Landing;
  state.athleteX = 244.0f;
  state.flightX = 802.0f;
  state.jumpDistance = 740.25f;
  Scene.particles.clear();
  for (int pass = 1; pass <= 168; ++pass) {
    Pass();
    if (pass < 45) {
      ASSERT_TRUE(Scene.particles.empty()) << "pass " << pass;
    }
    if (pass == 45) {
      ASSERT_EQ(Scene.particles.size(), 14u);
      int index = 0;
      for (const Particle& p : Scene.particles) {
        // Sand pairs: a shrinking grain at 410 that stays put, a rising puff from 420.
        EXPECT_EQ(p.y, index % 2 == 0 ? 410 : 419) << "particle " << index;
        EXPECT_EQ(p.width, index % 2 == 0 ? 2 : 6) << "particle " << index;
        ++index;
      }
    }
    if (pass < 168) {
      ASSERT_EQ(state.phase, JumpPhase::Landing) << "pass " << pass;
    }
  }
  EXPECT_EQ(state.phase, JumpPhase::Scoring);
  EXPECT_EQ(state.frameIndex, 8);
  EXPECT_EQ(state.targetScore, 14805);  // 740.25 * 20
  EXPECT_FLOAT_EQ(state.athleteX, 244.0f + 168.0f);
}

TEST_F(LongJump, TheResultCountsUpByTenToTheNextMultipleOfTen) {
  struct Case {
    int target;
    int passes;
    int stored;
  };
  for (const Case c : {Case{14801, 1481, 14810}, Case{14800, 1480, 14800}, Case{5, 1, 10}}) {
    SetUp();
    Results.jumps = {};
    state.phase = JumpPhase::Scoring;
    state.athleteX = 700.0f;  // lies still
    state.frameIndex = 4;
    state.targetScore = c.target;
    state.soundCounter = 17;
    for (int i = 0; i < c.passes; ++i) Pass();
    EXPECT_EQ(Results.jumps[1], c.stored) << "target " << c.target;
    EXPECT_EQ(state.phase, JumpPhase::Scoring) << "target " << c.target;
    Pass();
    EXPECT_EQ(state.phase, JumpPhase::NextAttempt) << "target " << c.target;
    EXPECT_EQ(Results.jumps[1], c.stored);
    state.runSpeed = 3.0f;
    state.jumpDistance = 99.0f;
    Pass();
    EXPECT_EQ(state.phase, JumpPhase::RunUp);
    EXPECT_EQ(state.attempt, 2);
    EXPECT_EQ(state.athleteX, 0.0f);
    EXPECT_EQ(state.runSpeed, 0.0f);
    EXPECT_EQ(state.jumpDistance, 0.0f);
    EXPECT_EQ(state.soundCounter, 17);  // the counters run on
    EXPECT_EQ(Results.jumps[2], 0);
  }
}

TEST_F(LongJump, AfterTheTumbleHeSlidesToSevenHundredOnTheSlidingFrames) {
  state.phase = JumpPhase::Scoring;
  state.athleteX = 600.0f;
  state.frameIndex = 8;
  state.targetScore = 1000000;
  std::vector<int> frames;
  for (int i = 0; i < 150; ++i) {
    Pass();
    if (frames.empty() || frames.back() != state.frameIndex) frames.push_back(state.frameIndex);
  }
  EXPECT_EQ(frames, (std::vector<int>{8, 4, 5, 6, 7}));
  EXPECT_FLOAT_EQ(state.athleteX, 700.0f);
}

TEST_F(LongJump, F12EndsTheAttemptsAfterThisPass) {
  Pass(0, true);
  EXPECT_EQ(state.attempt, 4);
}

// A pass counts up in the results it is handed and moves the clouds of the scenery it is
// handed, and nothing else; it does not flip and leaves Escape to its loop.
TEST_F(LongJump, APassChangesOnlyTheRecordsItIsHandedAndNeitherFlipsNorQuits) {
  SceneryLists scenery = Scene;
  ContestResults own;
  const float cloudX = Scene.clouds.front().x;
  state.phase = JumpPhase::Scoring;
  state.athleteX = 700.0f;  // lies still
  state.frameIndex = 4;
  state.targetScore = 100;
  const long flips = FrameCount();
  StepJumpFrame(state, scenery, own, ContestInput{.escape = true});
  EXPECT_EQ(FrameCount(), flips);
  EXPECT_EQ(own.jumps[1], 10);
  EXPECT_NE(scenery.clouds.front().x, cloudX);
  EXPECT_EQ(Results.jumps[1], 0);
  EXPECT_FLOAT_EQ(Scene.clouds.front().x, cloudX);
}

TEST(LongJumpContest, F12InTheFirstRunUpLeavesThreeZerosAndTheStreetAtItsStart) {
  StartHeadlessGame();
  // A street pixel that is not the key colour, to find the street where it should be.
  int streetX = 0;
  const int streetY = 300;
  while (streetX < 1500 && SpritePixel(Sprites.street, streetX, streetY) == 0xFF00FF) ++streetX;
  bool checked = false;
  SetInputScript([&](long now) {
    if (now == 3) InjectKey(KeyF12, true);
    if (now == 4) InjectKey(KeyF12, false);
    if (now == 6) {
      EXPECT_EQ(PixelAt(streetX, 70 + streetY), SpritePixel(Sprites.street, streetX, streetY));
      checked = true;
    }
    ClickAt(7, now);
  });
  RunLongJump();
  ClearInputScript();
  EXPECT_TRUE(checked);
  EXPECT_EQ(Results.jumps[1], 0);
  EXPECT_EQ(Results.jumps[2], 0);
  EXPECT_EQ(Results.jumps[3], 0);
  EXPECT_TRUE(Scene.clouds.empty());
}

TEST(LongJumpContest, ThreeAttemptsFollowOneAnotherAndEachLeavesItsScore) {
  StartHeadlessGame();
  SetFrameLimit(8000);
  // A shake every tenth frame; clicks from frame 3500 on only count on the final screen.
  SetInputScript([](long now) {
    if (now % 10 == 0) InjectMouseMotion(10);
    if (now % 10 == 1) InjectMouseMotion(-10);
    if (now > 3500 && now % 100 == 0) InjectMouseButton(1, true);
    if (now > 3500 && now % 100 == 1) InjectMouseButton(1, false);
  });
  RunLongJump();
  ClearInputScript();
  SetFrameLimit(200000);
  for (int jump = 1; jump <= 3; ++jump) {
    EXPECT_GT(Results.jumps[jump], 1000) << "jump " << jump;
    EXPECT_EQ(Results.jumps[jump] % 10, 0) << "jump " << jump;
  }
  EXPECT_TRUE(Scene.clouds.empty());
}

}  // namespace
