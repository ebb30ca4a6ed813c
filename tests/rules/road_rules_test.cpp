// The road roll's rules without SDL: how the road is laid out, speed, steering, the bends'
// push, leaving the road, moving along the segments, scoring, the clock and F12, what a frame
// reports for the backdrop, and the roller's last frames on the final screen.
#include "rules/road_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

int AlwaysZero(int) {
  return 0;
}
int AlwaysTop(int n) {
  return n;
}

std::mt19937 Generator;
int Uniform(int n) {
  return std::uniform_int_distribution<int>(0, n)(Generator);
}

RoadTrack Built;  // the road BuildTrack lays out in the tests of the layout

TEST(BuildTrack, GivesEverySegmentItsWidthStripeAndPost) {
  Generator.seed(7);
  BuildTrack(Built, Uniform);
  for (int i = 0; i < TrackSegments; ++i) {
    ASSERT_EQ(Built[i].width, 1200) << i;
    ASSERT_EQ(Built[i].striped, i % 2 == 0 ? 1 : 0) << i;
    ASSERT_EQ(Built[i].post, i % 10 == 0 ? 1 : 0) << i;
    ASSERT_GE(Built[i].curve, -10) << i;
    ASSERT_LE(Built[i].curve, 10) << i;
    ASSERT_GE(Built[i].hill, -3) << i;
    ASSERT_LE(Built[i].hill, 3) << i;
  }
  for (int i = 0; i <= 50; ++i) {
    EXPECT_EQ(Built[i].curve, 0) << i;
    EXPECT_EQ(Built[i].hill, 0) << i;
  }
  const auto bends = std::count_if(Built.begin(), Built.end(), [](const TrackSegment& s) { return s.curve != 0; });
  const auto hills = std::count_if(Built.begin(), Built.end(), [](const TrackSegment& s) { return s.hill != 0; });
  // A bend lasts 10.5 segments after a straight of 21, a hill about 2.3 segments.
  EXPECT_GT(bends, TrackSegments / 4);
  EXPECT_LT(bends, TrackSegments / 2);
  EXPECT_GT(hills, TrackSegments / 20);
}

TEST(BuildTrack, KeepsTheRunningHillSumWithinTen) {
  for (unsigned seed = 1; seed <= 5; ++seed) {
    Generator.seed(seed);
    BuildTrack(Built, Uniform);
    // The levelled start hides the first part of the sum: what follows stays within a
    // band twenty wide around it.
    int sum = 0;
    int lowest = 0;
    int highest = 0;
    for (int i = 51; i < TrackSegments; ++i) {
      sum += Built[i].hill;
      lowest = std::min(lowest, sum);
      highest = std::max(highest, sum);
    }
    EXPECT_LE(highest - lowest, 20) << "seed " << seed;
  }
}

TEST(BuildTrack, AHillThatWouldPassTheLimitIsFlattened) {
  // Every draw 0: each hill starts at -3 and ends after one segment, each bend starts at
  // -10 and ends after one. The sum reaches -9; the next -3 would pass -10, so from then
  // on every hill is flattened while the bends go on alternating.
  BuildTrack(Built, AlwaysZero);
  const std::vector<int> hills = {-3, 0, -3, 0, -3, 0, 0, 0};
  const std::vector<int> curves = {-10, 0, -10, 0, -10, 0, -10, 0};
  for (std::size_t i = 0; i < hills.size(); ++i) {
    // Segments 0..50 are levelled afterwards; read the pattern from 52 on, where it repeats.
    EXPECT_EQ(Built[52 + i].curve, curves[i]) << 52 + i;
  }
  for (int i = 51; i < TrackSegments; ++i) ASSERT_EQ(Built[i].hill, 0) << i;
}

TEST(BuildTrack, NeverStartsABendOrHillWithoutTheDraw) {
  BuildTrack(Built, AlwaysTop);
  for (int i = 0; i < TrackSegments; ++i) {
    ASSERT_EQ(Built[i].curve, 0) << i;
    ASSERT_EQ(Built[i].hill, 0) << i;
  }
}

// Answers the draws of a scripted road in order, each checked for the range it is asked for;
// once the script is spent every draw is 1, which ends a bend or hill and starts none.
struct ScriptedDraw {
  int range;
  int answer;
};
std::vector<ScriptedDraw> Script;
std::size_t ScriptAt = 0;
int FromScript(int range) {
  if (ScriptAt == Script.size()) return 1;
  const ScriptedDraw draw = Script[ScriptAt++];
  EXPECT_EQ(range, draw.range) << "draw " << ScriptAt;
  return draw.answer;
}

TEST(BuildTrack, BendsAndHillsStartEndAndTakeTheirSizeFromTheirDraws) {
  Script.clear();
  ScriptAt = 0;
  // A bend of 10 from segment 0 on, which the levelled start hides up to 50 (a 3 would keep a
  // hill going, were one there).
  Script.insert(Script.end(), {{20, 0}, {20, 20}, {6, 3}});
  for (int i = 1; i <= 50; ++i) Script.insert(Script.end(), {{20, 2}, {6, 1}});
  Script.insert(Script.end(), {
                                  {20, 2}, {6, 0},  {6, 5},  // 51: 2 ends no bend; a hill of 2 starts
                                  {20, 1}, {6, 3},           // 52: 1 ends the bend, 3 no hill
                                  {20, 0}, {20, 0}, {6, 3},  // 53: a bend of -10 starts
                                  {20, 0}, {6, 3},           // 54: 0 ends it
                                  {20, 1}, {6, 3},           // 55: the hills reach 10
                                  {20, 1}, {6, 3},           // 56: the hill would pass 10: flattened
                                  {20, 1}, {6, 0},  {6, 0},  // 57: a hill of -3 starts
                                  {20, 1}, {6, 3},           // 58
                                  {20, 1}, {6, 3},           // 59
                                  {20, 1}, {6, 3},           // 60
                                  {20, 1}, {6, 3},           // 61: down to -5
                                  {20, 1}, {6, 2},           // 62: 2 ends it
                                  {20, 1}, {6, 0},  {6, 0},  // 63: -3 more, to -8
                                  {20, 1}, {6, 2},           // 64
                                  {20, 1}, {6, 0},  {6, 1},  // 65: -2 reaches -10
                                  {20, 1}, {6, 3},           // 66: the hill would pass -10: flattened
                              });
  BuildTrack(Built, FromScript);
  EXPECT_EQ(ScriptAt, Script.size()) << "draws left over";
  for (int i = 0; i <= 50; ++i) {
    EXPECT_EQ(Built[i].curve, 0) << i;
    EXPECT_EQ(Built[i].hill, 0) << i;
  }
  const std::vector<int> curves = {10, 0, -10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<int> hills = {2, 2, 2, 2, 2, 0, -3, -3, -3, -3, -3, 0, -3, 0, -2, 0, 0};
  for (std::size_t i = 0; i < curves.size(); ++i) {
    EXPECT_EQ(Built[51 + i].curve, curves[i]) << 51 + i;
    EXPECT_EQ(Built[51 + i].hill, hills[i]) << 51 + i;
  }
}

class RoadRules : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpRoadRoll(state, roller);
    shown = 0;
    BendRoad(0);
  }
  // Every segment gets this curve and a level surface.
  static void BendRoad(int curve) {
    for (TrackSegment& segment : Road) {
      segment.curve = curve;
      segment.hill = 0;
    }
  }
  RoadFrame Drive(ContestInput keys = {}) { return StepRoadFrame(state, roller, Road, shown, keys); }
  RoadState state;
  RollerPlace roller;
  int32_t shown = 0;  // the score shown, counting up towards the earned one
  static RoadTrack Road;
};
RoadTrack RoadRules::Road;

constexpr ContestInput Up{.up = true};
constexpr ContestInput Left{.left = true};
constexpr ContestInput Right{.right = true};
constexpr ContestInput Both{.left = true, .right = true};

TEST_F(RoadRules, TheContestStartsStillAtTheStartOfSegmentOne) {
  state.speed = 40;
  state.timeLeft = 3;
  state.finalSize = 20;
  roller = RollerPlace{.trackIndex = 400, .trackOffset = 20, .lateral = 30, .tilt = 30.0f};
  SetUpRoadRoll(state, roller);
  EXPECT_EQ(state.speed, 0);
  EXPECT_EQ(state.timeLeft, 60);
  EXPECT_EQ(state.rollerX, 280);
  EXPECT_EQ(state.finalSize, 96);
  EXPECT_EQ(roller.trackIndex, 1);
  EXPECT_EQ(roller.trackOffset, 0);
  EXPECT_EQ(roller.lateral, 0);
  EXPECT_EQ(roller.tilt, 0.0f);
}

TEST_F(RoadRules, HoldingUpGainsTwoAFrameUpToAHundredAndLettingGoLosesOne) {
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
  // From an odd speed the top is 100 as well, never 101.
  Drive();
  Drive(Up);
  EXPECT_EQ(state.speed, 99);
  Drive(Up);
  EXPECT_EQ(state.speed, 100);
}

TEST_F(RoadRules, SteeringMovesTheRollerOnlyFromSpeed43) {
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
    roller.lateral = 0;
    state.speed = c.speed;
    Drive(c.keys);
    EXPECT_EQ(roller.lateral, c.lateral) << "speed " << c.speed;
    EXPECT_EQ(roller.tilt, c.tilt) << "speed " << c.speed;
    EXPECT_EQ(state.rollerX, c.rollerX) << "speed " << c.speed;
  }
}

TEST_F(RoadRules, CurvesPushOutwardsFromSpeed33ByTheirSignOnly) {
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
    roller.lateral = 0;
    state.speed = c.speedBefore;
    const RoadFrame frame = Drive();
    EXPECT_EQ(roller.lateral, c.push) << "curve " << c.curve << " speed " << c.speedBefore;
    EXPECT_EQ(frame.cloudDrift, c.drift) << "curve " << c.curve;
  }
}

// The bend that pushes is the one of the segment the roller has just moved onto.
TEST_F(RoadRules, TheBendUnderTheRollerAfterItsMoveIsTheOneThatPushes) {
  Road[1].curve = 0;
  Road[2].curve = -4;
  roller.trackOffset = 260;
  state.speed = 51;  // 50 in the frame: onto segment 2
  const RoadFrame frame = Drive();
  ASSERT_EQ(roller.trackIndex, 2);
  EXPECT_EQ(roller.lateral, 1);
  EXPECT_EQ(frame.cloudDrift, 1);
}

TEST_F(RoadRules, LeavingTheRoadStopsTheChairAndPutsItBack) {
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
      {1, -117, 99, -120},
  };
  for (const Case& c : cases) {
    BendRoad(c.curve);
    roller.lateral = c.lateralBefore;
    state.speed = 100;
    const RoadFrame frame = Drive();
    EXPECT_EQ(state.speed, c.speedAfter) << "from " << c.lateralBefore;
    EXPECT_EQ(roller.lateral, c.lateralAfter) << "from " << c.lateralBefore;
    EXPECT_EQ(frame.rolled, 99) << "the frame still rolled at its speed, from " << c.lateralBefore;
  }
}

TEST_F(RoadRules, TheRollerMovesAlongTheSegmentsAndABoundaryIsOffsetZeroOfTheNextOne) {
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
    roller.trackIndex = c.index;
    roller.trackOffset = c.offset;
    state.speed = c.speedBefore;
    const RoadFrame frame = Drive();
    EXPECT_EQ(roller.trackIndex, c.indexAfter) << c.index << "/" << c.offset << " at " << c.speedBefore;
    EXPECT_EQ(roller.trackOffset, c.offsetAfter) << c.index << "/" << c.offset << " at " << c.speedBefore;
    EXPECT_EQ(state.speed, c.speedAfter) << c.index << "/" << c.offset << " at " << c.speedBefore;
    EXPECT_EQ(frame.rolled, c.speedAfter) << c.index << "/" << c.offset << " at " << c.speedBefore;
  }
}

// Every speed the roller can have, landing exactly on the boundary into segment 2 or passing
// it: the roller keeps its speed (less the frame's slowing) and never moves back.
TEST_F(RoadRules, NoSpeedStopsOrTurnsBackTheRollerOverTheBoundaryIntoSegmentTwo) {
  for (int speed = 2; speed <= 101; ++speed) {
    const int moved = speed - 1;  // the frame slows the chair by one before it moves
    // Landing exactly on the boundary, just past it, and from the segment's last unit.
    for (int offset : {SegmentLength - moved, SegmentLength - moved + 1, SegmentLength - 1}) {
      if (offset >= SegmentLength) continue;
      roller.trackIndex = 1;
      roller.trackOffset = offset;
      roller.lateral = 0;
      state.speed = speed;
      Drive();
      ASSERT_EQ(state.speed, moved) << "speed " << speed << " from offset " << offset;
      ASSERT_EQ(roller.trackIndex, 2) << "speed " << speed << " from offset " << offset;
      ASSERT_EQ(roller.trackOffset, offset + moved - SegmentLength) << "speed " << speed << " from offset " << offset;
    }
  }
  // Only leaving the road still stops the chair there.
  roller.trackIndex = 1;
  roller.trackOffset = 250;
  roller.lateral = 125;
  state.speed = 51;
  Drive();
  EXPECT_EQ(state.speed, 0);
  EXPECT_EQ(roller.trackIndex, 2);
  EXPECT_EQ(roller.trackOffset, 0);
}

TEST_F(RoadRules, EveryThirtyFirstFrameEarnsHalfTheSpeedAndTheScoreFollowsByOne) {
  roller.trackIndex = 10;
  state.speed = 100;
  for (int frame = 1; frame <= 100; ++frame) {
    Drive(Up);
    ASSERT_EQ(state.earnedScore, 50 * (frame / 31)) << "frame " << frame;
    ASSERT_EQ(shown, frame < 31 ? 0 : frame - 30) << "frame " << frame;
  }
  // Standing still earns nothing at the tick, and neither does a speed of 1.
  for (int speed : {0, 2}) {
    SetUp();
    for (int frame = 1; frame <= 31; ++frame) {
      state.speed = speed;
      Drive();
    }
    EXPECT_EQ(state.earnedScore, 0) << "at " << speed - 1;
  }
  // A speed of 2 at the tick earns 1.
  SetUp();
  for (int frame = 1; frame <= 31; ++frame) {
    state.speed = 3;
    Drive();
  }
  EXPECT_EQ(state.earnedScore, 1);
}

// The score shown stops where it is when the time runs out, below what was earned.
TEST_F(RoadRules, TheShownScoreFollowsTheEarnedOneByOneAFrameAtMost) {
  state.earnedScore = 500;
  for (int frame = 1; frame <= 20; ++frame) Drive();
  EXPECT_EQ(shown, 20);
  shown = 498;
  for (int frame = 1; frame <= 5; ++frame) Drive();
  EXPECT_EQ(shown, 500);
}

TEST_F(RoadRules, TheTimerDropsEverySixtyFramesAndF12EndsTheDrivingAtOnce) {
  for (int frame = 1; frame <= 59; ++frame) Drive();
  EXPECT_EQ(state.timeLeft, 60);
  Drive();
  EXPECT_EQ(state.timeLeft, 59);
  for (int frame = 1; frame <= 60 * 58; ++frame) Drive();
  EXPECT_EQ(state.timeLeft, 1);
  state.speed = 50;
  const int index = roller.trackIndex;
  const int offset = roller.trackOffset;
  Drive(ContestInput{.f12 = true});
  EXPECT_EQ(state.timeLeft, 0);
  EXPECT_EQ(roller.trackIndex * 300 + roller.trackOffset, index * 300 + offset + 49);  // that frame still moved
}

TEST_F(RoadRules, TheRollerChangesPictureEverySixthFrameWhileItRolls) {
  std::vector<int> frames;
  for (int i = 0; i < 36; ++i) {
    state.speed = 10;
    Drive();
    frames.push_back(state.rollerFrame);
  }
  for (int i = 0; i < 36; ++i) EXPECT_EQ(frames[i], ((i + 1) / 6) % 3) << "frame " << i + 1;
  const int still = state.rollerFrame;
  const int counter = state.animationCounter;
  state.speed = 0;
  for (int i = 0; i < 10; ++i) Drive();
  EXPECT_EQ(state.animationCounter, counter) << "standing still";
  EXPECT_EQ(state.rollerFrame, still);
  // The slowest roll, 1 (let go at 2), turns the wheels as any other.
  for (int i = 0; i < 6; ++i) {
    state.speed = 2;
    Drive();
  }
  EXPECT_EQ(state.speed, 1);
  EXPECT_EQ(state.rollerFrame, (still + 1) % 3);
}

TEST_F(RoadRules, OnTheFinalScreenTheRollerShrinksByOneEveryTwoFramesAndRisesUntilSizeFour) {
  state.rollerFrame = 1;
  int showing = 0;
  while (StepRoadFinalFrame(state) && showing < 1000) {
    ++showing;
    if (showing == 1) {
      EXPECT_EQ(state.finalSize, 96);
    }
    if (showing == 2) {
      EXPECT_EQ(state.finalSize, 95);
      EXPECT_FLOAT_EQ(state.finalRise, 0.5f);
    }
  }
  EXPECT_EQ(showing, 2 * (96 - 4)) << "shown in the frame that shrinks it to 4, not after";
  EXPECT_EQ(state.finalSize, 4);
  EXPECT_FLOAT_EQ(state.finalRise, 46.0f);
  EXPECT_FALSE(StepRoadFinalFrame(state)) << "gone for good";
  // The animation ran on in all 186 frames, whatever the speed: six frames a picture.
  EXPECT_EQ(state.rollerFrame, (1 + 186 / 6) % 3);
}

}  // namespace
