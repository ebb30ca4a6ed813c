// The road roll as it is shown: the set-up of the backdrop and the clouds, the backdrop following
// the roll, and a whole contest played headless by scripted keys. Its rules are tested in
// tests/rules.
#include "screens/road_rolling.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/results.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "screens/road_track.h"
#include "screens/scenery.h"
#include "screens/screens.h"
#include "support/game_harness.h"

namespace {

class Road : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessGame();
    SetUpRoad(state, Track, Roller, Scene);
    BendRoad(0, 0);
  }
  // Every segment gets this curve and hill.
  static void BendRoad(int curve, int hill) {
    for (TrackSegment& segment : Track) {
      segment.curve = curve;
      segment.hill = hill;
    }
  }
  // A driving frame as the screen's loop plays it: the frame, then the flip.
  void Drive(ContestInput keys = {}) {
    PlayRoadFrame(state, Track, Roller, Scene, Results, keys);
    FlipScreen();
  }
  RoadState state;
};

TEST_F(Road, TheSetUpLaysOutTheBackdropAndThirteenCloudsAndStartsOnSegmentOne) {
  Scene.particles.push_back(Particle{});
  SetUpRoad(state, Track, Roller, Scene);
  EXPECT_EQ(Roller.trackIndex, 1);
  EXPECT_EQ(state.timeLeft, 60);
  ASSERT_EQ(Scene.layers.size(), 9u);
  std::vector<float> tileYs;
  for (const LayerTile& tile : Scene.layers) tileYs.push_back(tile.y);
  EXPECT_EQ(tileYs, (std::vector<float>{100, 100, 100, 120, 120, 120, 140, 140, 140})) << "far layers first";
  EXPECT_EQ(Scene.clouds.size(), 13u);
  EXPECT_TRUE(Scene.particles.empty());
  for (const Cloud& cloud : Scene.clouds) {
    EXPECT_GE(cloud.speed, 1.5f);
    EXPECT_LE(cloud.speed, 3.0f);
  }
}

// The backdrop follows the roll and the hill, and the clouds the bend; a frame that leaves the
// road still moved it at the speed it rolled.
TEST_F(Road, TheBackdropFollowsBendsAndHills) {
  BendRoad(-4, 2);  // bends left: the scenery moves right
  const float skyX = Scene.layers.front().x;
  const float skyY = Scene.layers.front().y;
  const float cityY = Scene.layers.back().y;
  state.speed = 51;  // 50 in the frame
  Drive();
  EXPECT_EQ(Scene.cloudDrift, 1);
  EXPECT_FLOAT_EQ(Scene.layers.front().x, skyX + 0.5f);
  EXPECT_FLOAT_EQ(Scene.layers.front().y, skyY + 0.5f);  // (2 / 10) * (50 / 10) * 0.5
  EXPECT_FLOAT_EQ(Scene.layers.back().y, cityY + 1.5f);
  state.speed = 2;  // 1 in the frame: the layers stand still
  Drive();
  EXPECT_FLOAT_EQ(Scene.layers.front().x, skyX + 0.5f);
  BendRoad(3, 2);
  Roller.lateral = -118;  // pushed off the road to the right in this frame
  state.speed = 101;
  Drive();
  ASSERT_EQ(state.speed, 0);
  EXPECT_EQ(Scene.cloudDrift, -1);
  EXPECT_FLOAT_EQ(Scene.layers.front().x, skyX);
  EXPECT_FLOAT_EQ(Scene.layers.front().y, skyY + 0.5f + 1.0f);  // (2 / 10) * (100 / 10) * 0.5
  BendRoad(0, 2);
  Drive();
  EXPECT_EQ(Scene.cloudDrift, 0);
}

// A frame moves the roller and the scenery it is handed and counts up in the results it is
// handed, and nothing else; the flip and Escape are its loop's.
TEST_F(Road, AFrameChangesOnlyTheRecordsItIsHandedAndNeitherFlipsNorQuits) {
  RollerPlace roller{.trackIndex = 1};
  SceneryLists scenery = Scene;
  ContestResults own;
  const float cloudX = Scene.clouds.front().x;
  state.speed = 51;  // 50 in the frame
  state.earnedScore = 3;
  const long flips = FrameCount();
  PlayRoadFrame(state, Track, roller, scenery, own, ContestInput{.left = true, .escape = true});
  EXPECT_EQ(FrameCount(), flips);
  EXPECT_EQ(roller.trackOffset, 50);
  EXPECT_EQ(roller.lateral, -1);
  EXPECT_FLOAT_EQ(roller.tilt, -30.0f);
  EXPECT_EQ(own.rolling, 1);
  EXPECT_NE(scenery.clouds.front().x, cloudX);
  EXPECT_EQ(Roller.trackIndex, 1);
  EXPECT_EQ(Roller.trackOffset, 0);
  EXPECT_EQ(Roller.lateral, 0);
  EXPECT_FLOAT_EQ(Roller.tilt, 0.0f);
  EXPECT_EQ(Results.rolling, 0);
  EXPECT_FLOAT_EQ(Scene.clouds.front().x, cloudX);
}

TEST(RoadContest, APlayedContestKeepsTheScoreReachedWhenTheTimeRunsOut) {
  StartHeadlessGame();
  // Space at flip 1, Up held from flip 2 and F12 for the frame read after flip 400; the
  // score is recorded every flip and must not move on the final screen.
  std::vector<int> scores;
  SetInputScript([&](long now) {
    if (now == 1) InjectKey(KeySpace, true);
    if (now == 2) {
      InjectKey(KeySpace, false);
      InjectKey(KeyArrowUp, true);
    }
    if (now == 400) InjectKey(KeyF12, true);
    if (now == 401) InjectKey(KeyF12, false);
    ClickAt(600, now);
    scores.push_back(Results.rolling);
  });
  RunRoadRolling();
  ClearInputScript();
  InjectKey(KeyArrowUp, false);
  ASSERT_GT(scores.size(), 600u);
  const int reached = scores[401 - 1];
  EXPECT_GT(reached, 300);
  EXPECT_LT(reached, 400);  // one point a frame at most, after the first tick
  for (std::size_t flip = 401; flip < scores.size(); ++flip) ASSERT_EQ(scores[flip], reached) << "flip " << flip + 1;
  EXPECT_EQ(Results.rolling, reached);
  EXPECT_TRUE(Scene.clouds.empty());
  EXPECT_EQ(Scene.cloudDrift, 0);
}

}  // namespace
