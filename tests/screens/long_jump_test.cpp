// The long jump as it is shown and heard: the clouds, the dust and the sand, the sounds, and whole
// contests played by script. Its rules are tested in tests/rules.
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
    SetUpLongJump(state, Scene);
  }
  void Pass(int dx = 0, bool f12 = false) {
    PlayJumpFrame(state, Scene, Results, ContestInput{.swing = dx, .f12 = f12});
  }
  JumpState state;
};

TEST_F(LongJump, TheSetUpStartsTheFirstRunUpUnderSevenClouds) {
  Scene.particles.push_back(Particle{});
  state.attempt = 3;
  SetUpLongJump(state, Scene);
  EXPECT_EQ(state.attempt, 1);
  EXPECT_EQ(state.phase, JumpPhase::RunUp);
  EXPECT_TRUE(Scene.particles.empty());
  ASSERT_EQ(Scene.clouds.size(), 7u);
  for (const Cloud& cloud : Scene.clouds) {
    EXPECT_GE(cloud.y, 81.0f);
    EXPECT_LE(cloud.y, 130.0f);
    EXPECT_GE(cloud.speed, 0.2f);
    EXPECT_LE(cloud.speed, 2.0f);
  }
}

TEST_F(LongJump, EverySecondShakeRaisesTwoPuffsOfDustAndEveryFifthSounds) {
  const long sounds = SoundPlays(PushSound);
  for (int shake = 1; shake <= 12; ++shake) {
    Pass(10);
    Scene.particles.clear();  // what is left after the shake's pass was added in it
    Pass(-10);
    EXPECT_EQ(Scene.particles.size(), shake % 2 == 0 ? 2u : 0u) << "shake " << shake;
    EXPECT_EQ(SoundPlays(PushSound), sounds + shake / 5) << "shake " << shake;
  }
  for (const Particle& p : Scene.particles) {
    EXPECT_LE(p.y, 440);
    EXPECT_GE(p.y, 440 - 3 * 20);
    EXPECT_EQ(p.sprite, DustCloudSprite3D);
  }
}

TEST_F(LongJump, ThePushOffRaisesEightPuffsOfDustAtTheBoard) {
  state.phase = JumpPhase::TakeOff;
  state.athleteX = 360.2f;
  state.takeOffTimer = 1;
  Scene.particles.clear();
  for (int i = 0; i < 39; ++i) Pass();
  EXPECT_TRUE(Scene.particles.empty());
  Pass();
  ASSERT_EQ(state.phase, JumpPhase::Flight);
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

TEST_F(LongJump, TheLandingSplashesSandOnceWithItsSound) {
  state.phase = JumpPhase::Landing;
  state.athleteX = 244.0f;
  state.flightX = 802.0f;
  state.jumpDistance = 740.25f;
  Scene.particles.clear();
  const long impacts = SoundPlays(ImpactSound);
  for (int pass = 1; pass <= 60; ++pass) {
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
        EXPECT_LE(std::abs(p.x - (289 + 55)), 26 + 1) << "particle " << index;
        ++index;
      }
    }
    EXPECT_EQ(SoundPlays(ImpactSound), impacts + (pass < 45 ? 0 : 1)) << "pass " << pass;
  }
}

TEST_F(LongJump, TheTumbleAndTheSlideRepeatTheirSounds) {
  state.phase = JumpPhase::Landing;
  state.athleteX = 244.0f;
  state.flightX = 802.0f;
  state.soundCounter = 0;
  const long tumbles = SoundPlays(TumbleSound);
  for (int pass = 1; pass <= 168; ++pass) Pass();
  ASSERT_EQ(state.phase, JumpPhase::Scoring);
  EXPECT_EQ(SoundPlays(TumbleSound), tumbles + 3) << "at passes 51, 102 and 153";
  const long slides = SoundPlays(SlideSound);
  state.targetScore = 1000000;
  for (int pass = 1; pass <= 110; ++pass) Pass();
  EXPECT_EQ(SoundPlays(SlideSound), slides + 2) << "36 and 87 passes into the scoring, as the counter runs on";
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
  PlayJumpFrame(state, scenery, own, ContestInput{.escape = true});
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
