// Road rolling: speed, steering, the curves' push, leaving the road, moving along the
// segments, scoring, and a whole contest played headless by scripted keys.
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
    SetUpRoad(state);
    BendRoad(0);
  }
  // Every segment gets this curve and a level surface.
  static void BendRoad(int curve) {
    for (TrackSegment& segment : Track) {
      segment.curve = curve;
      segment.hill = 0;
    }
  }
  // A driving frame as the screen's loop runs it: the step, then the flip.
  void Drive(ContestInput keys = {}) {
    StepRoadFrame(state, Roller, Scene, Results, keys);
    FlipScreen();
  }
  RoadState state;
};

constexpr ContestInput Up{.up = true};
constexpr ContestInput Left{.left = true};
constexpr ContestInput Right{.right = true};
constexpr ContestInput Both{.left = true, .right = true};

TEST_F(Road, HoldingUpGainsTwoAFrameUpToAHundredAndLettingGoLosesOne) {
  std::vector<int> speeds;
  for (int i = 0; i < 52; ++i) {
    Drive(Up);
    speeds.push_back(state.speed);
  }
  for (int i = 0; i < 50; ++i) EXPECT_EQ(speeds[i], 2 * (i + 1)) << "frame " << i + 1;
  EXPECT_EQ(speeds[50], 100);
  EXPECT_EQ(speeds[51], 100);
  Drive();
  Drive();
  EXPECT_EQ(state.speed, 98);
}

TEST_F(Road, SteeringMovesTheRollerOnlyFromSpeed43) {
  struct Case {
    int speed;
    ContestInput keys;
    int lateral;
    float tilt;
    int rollerX;
  };
  const std::vector<Case> cases = {
      {42, Left, 0, -30.0f, 260},          {43, Left, -1, -30.0f, 260},  {85, Right, 1, 30.0f, 300},
      {86, Right, 2, 30.0f, 300},          {100, Left, -2, -30.0f, 260}, {100, Both, 0, 30.0f, 300},
      {100, ContestInput{}, 0, 0.0f, 280},
  };
  for (const Case& c : cases) {
    Roller.lateral = 0;
    state.speed = c.speed;
    Drive(c.keys);
    EXPECT_EQ(Roller.lateral, c.lateral) << "speed " << c.speed;
    EXPECT_EQ(Roller.tilt, c.tilt) << "speed " << c.speed;
    EXPECT_EQ(state.rollerX, c.rollerX) << "speed " << c.speed;
  }
}

TEST_F(Road, CurvesPushOutwardsFromSpeed33ByTheirSignOnly) {
  struct Case {
    int curve;
    int speedBefore;  // one less after the frame's slowing down
    int push;
    int drift;
  };
  const std::vector<Case> cases = {
      {-5, 33, 0, 1},  {-5, 34, 1, 1},    {-1, 67, 2, 1}, {-10, 100, 3, 1},
      {5, 34, -1, -1}, {10, 100, -3, -1}, {0, 100, 0, 0},
  };
  for (const Case& c : cases) {
    BendRoad(c.curve);
    Roller.lateral = 0;
    state.speed = c.speedBefore;
    Drive();
    EXPECT_EQ(Roller.lateral, c.push) << "curve " << c.curve << " speed " << c.speedBefore;
    EXPECT_EQ(Scene.cloudDrift, c.drift) << "curve " << c.curve;
  }
}

TEST_F(Road, LeavingTheRoadStopsTheChairAndPutsItBack) {
  struct Case {
    int curve;
    int lateralBefore;
    int speedAfter;
    int lateralAfter;
  };
  const std::vector<Case> cases = {
      {-1, 118, 0, 106},  // pushed to 121: stopped and moved 15 back
      {1, -118, 0, -106},
      {-1, 117, 99, 120},  // 120 is still on the road
  };
  for (const Case& c : cases) {
    BendRoad(c.curve);
    Roller.lateral = c.lateralBefore;
    state.speed = 100;
    Drive();
    EXPECT_EQ(state.speed, c.speedAfter) << "from " << c.lateralBefore;
    EXPECT_EQ(Roller.lateral, c.lateralAfter) << "from " << c.lateralBefore;
  }
}

TEST_F(Road, TheRollerMovesAlongTheSegmentsAndABoundaryIsOffsetZeroOfTheNextOne) {
  struct Case {
    int index;
    int offset;
    int speedBefore;
    int indexAfter;
    int offsetAfter;
    int speedAfter;
  };
  const std::vector<Case> cases = {
      {1, 100, 11, 1, 110, 10}, {1, 295, 11, 2, 5, 10}, {1, 290, 11, 2, 0, 10}, {2, 290, 11, 3, 0, 10},
      {5, 295, 6, 6, 0, 5},     {1, 0, 0, 1, 0, 0},     {1, 299, 2, 2, 0, 1},   {7, 0, 1, 7, 0, 0},
  };
  for (const Case& c : cases) {
    Roller.trackIndex = c.index;
    Roller.trackOffset = c.offset;
    state.speed = c.speedBefore;
    Drive();
    EXPECT_EQ(Roller.trackIndex, c.indexAfter) << c.index << "/" << c.offset << " at " << c.speedBefore;
    EXPECT_EQ(Roller.trackOffset, c.offsetAfter) << c.index << "/" << c.offset << " at " << c.speedBefore;
    EXPECT_EQ(state.speed, c.speedAfter) << c.index << "/" << c.offset << " at " << c.speedBefore;
  }
}

// Every speed the roller can have, landing exactly on the boundary into segment 2 or passing
// it: the roller keeps its speed (less the frame's slowing) and never moves back.
TEST_F(Road, NoSpeedStopsOrTurnsBackTheRollerOverTheBoundaryIntoSegmentTwo) {
  for (int speed = 2; speed <= 101; ++speed) {
    const int moved = speed - 1;  // the frame slows the chair by one before it moves
    // Landing exactly on the boundary, just past it, and from the segment's last unit.
    for (int offset : {SegmentLength - moved, SegmentLength - moved + 1, SegmentLength - 1}) {
      if (offset >= SegmentLength) continue;
      Roller.trackIndex = 1;
      Roller.trackOffset = offset;
      Roller.lateral = 0;
      state.speed = speed;
      Drive();
      ASSERT_EQ(state.speed, moved) << "speed " << speed << " from offset " << offset;
      ASSERT_EQ(Roller.trackIndex, 2) << "speed " << speed << " from offset " << offset;
      ASSERT_EQ(Roller.trackOffset, offset + moved - SegmentLength) << "speed " << speed << " from offset " << offset;
    }
  }
  // Only leaving the road still stops the chair there.
  Roller.trackIndex = 1;
  Roller.trackOffset = 250;
  Roller.lateral = 125;
  state.speed = 51;
  Drive();
  EXPECT_EQ(state.speed, 0);
  EXPECT_EQ(Roller.trackIndex, 2);
  EXPECT_EQ(Roller.trackOffset, 0);
}

TEST_F(Road, EveryThirtyFirstFrameEarnsHalfTheSpeedAndTheScoreFollowsByOne) {
  Roller.trackIndex = 10;
  state.speed = 100;
  for (int frame = 1; frame <= 100; ++frame) {
    Drive(Up);
    ASSERT_EQ(state.earnedScore, 50 * (frame / 31)) << "frame " << frame;
    ASSERT_EQ(Results.rolling, frame < 31 ? 0 : frame - 30) << "frame " << frame;
  }
  // Standing still earns nothing at the tick.
  SetUp();
  for (int frame = 1; frame <= 31; ++frame) Drive();
  EXPECT_EQ(state.earnedScore, 0);
}

TEST_F(Road, TheTimerDropsEverySixtyFramesAndF12EndsTheDrivingAtOnce) {
  for (int frame = 1; frame <= 59; ++frame) Drive();
  EXPECT_EQ(state.timeLeft, 60);
  Drive();
  EXPECT_EQ(state.timeLeft, 59);
  state.speed = 50;
  const int index = Roller.trackIndex;
  const int offset = Roller.trackOffset;
  Drive(ContestInput{.f12 = true});
  EXPECT_EQ(state.timeLeft, 0);
  EXPECT_EQ(Roller.trackIndex * 300 + Roller.trackOffset, index * 300 + offset + 49);  // that frame still moved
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
  StepRoadFrame(state, roller, scenery, own, ContestInput{.left = true, .escape = true});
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

TEST_F(Road, TheBackdropFollowsBendsAndHills) {
  for (TrackSegment& segment : Track) {
    segment.curve = -4;  // bends left: the scenery moves right
    segment.hill = 2;
  }
  const float skyX = Scene.layers.front().x;
  const float skyY = Scene.layers.front().y;
  const float cityY = Scene.layers.back().y;
  state.speed = 51;  // 50 in the frame
  Drive();
  EXPECT_FLOAT_EQ(Scene.layers.front().x, skyX + 0.5f);
  EXPECT_FLOAT_EQ(Scene.layers.front().y, skyY + 0.5f);  // (2 / 10) * (50 / 10) * 0.5
  EXPECT_FLOAT_EQ(Scene.layers.back().y, cityY + 1.5f);
  state.speed = 2;  // 1 in the frame: the layers stand still
  Drive();
  EXPECT_FLOAT_EQ(Scene.layers.front().x, skyX + 0.5f);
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
