// The road as it is shown: how the renderer projects and draws its rows.
#include "screens/road_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "game/assets.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "support/game_harness.h"
#include "support/test_bitmaps.h"

namespace {

std::mt19937 Generator;
int Uniform(int n) {
  return std::uniform_int_distribution<int>(0, n)(Generator);
}

// A level straight road with no posts, seen from the centre of segment 1.
void MakeStraightLevelRoad() {
  for (int i = 0; i < TrackSegments; ++i) Track[i] = TrackSegment{0, 0, 1200, uint8_t(i % 2 == 0), 0};
  Roller.trackIndex = 1;
  Roller.trackOffset = 0;
  Roller.lateral = 0;
}

RoadRows Rows;

TEST(ProjectRoad, AStraightLevelRoadConvergesOnTheScreenCentreNearY277) {
  MakeStraightLevelRoad();
  ProjectRoad(Track, Roller, Rows);
  ASSERT_GT(Rows.count, 100);
  for (int i = 0; i < Rows.count; ++i) EXPECT_FLOAT_EQ(Rows.rows[i].x, 320.0f) << "row " << i;
  // The first row handed over is the farthest one, drawn whatever its line.
  EXPECT_EQ(Rows.rows[0].depth, 899);
  const float horizon = Rows.rows[1].y;
  EXPECT_NEAR(horizon, 277.0f, 2.0f);
  EXPECT_EQ(Rows.rows[Rows.count - 1].y, 550.0f);  // the nearest row lies below the screen
  EXPECT_EQ(Rows.rows[Rows.count - 1].depth, 0);
  EXPECT_NEAR(Rows.rows[Rows.count - 1].scale, 1.0f, 1e-3f);
}

TEST(ProjectRoad, RowsGoStrictlyDownTheScreenFromFarToNear) {
  Generator.seed(3);
  BuildTrack(Track, Uniform);
  for (int start : {1, 60, 300, 1200}) {
    for (int lateral : {-120, 0, 77}) {
      Roller.trackIndex = start;
      Roller.trackOffset = 150;
      Roller.lateral = lateral;
      ProjectRoad(Track, Roller, Rows);
      for (int i = 2; i < Rows.count; ++i) {
        ASSERT_GT(Rows.rows[i].y, Rows.rows[i - 1].y) << "segment " << start << " lateral " << lateral;
        ASSERT_LT(Rows.rows[i].depth, Rows.rows[i - 1].depth);
      }
    }
  }
}

TEST(ProjectRoad, EachPostSegmentAheadHasItsPairOnceOnTheRowWhereItBegins) {
  Generator.seed(5);
  BuildTrack(Track, Uniform);
  // Bends but no hills, so no crest hides a segment.
  for (TrackSegment& segment : Track) segment.hill = 0;
  for (int start : {1, 9, 10, 57, 300}) {
    for (int offset : {0, 1, 150, 299}) {
      const std::string where = std::to_string(start) + "/" + std::to_string(offset);
      Roller.trackIndex = start;
      Roller.trackOffset = offset;
      Roller.lateral = 0;
      ProjectRoad(Track, Roller, Rows);
      std::map<int, int> pairs;  // segment -> rows carrying its posts
      for (int i = 0; i < Rows.count; ++i) {
        const RoadRow& row = Rows.rows[i];
        if (!row.post) continue;
        ++pairs[row.segment];
        // Where a segment spans several lines, its posts stand on its nearest row.
        if (row.depth < 500) {
          for (int j = i + 1; j < Rows.count; ++j) {
            ASSERT_NE(Rows.rows[j].segment, row.segment)
                << "a nearer row of segment " << row.segment << " from " << where;
          }
        }
      }
      for (const auto& [segment, count] : pairs) EXPECT_EQ(count, 1) << "segment " << segment << " from " << where;
      // Every post segment that begins in front of the roller, out to where the rows crowd
      // onto single lines, shows its pair.
      for (int segment = start + 1; segment <= start + 12; ++segment) {
        if (Track[segment].post == 0) continue;
        EXPECT_EQ(pairs.count(segment), 1u) << "segment " << segment << " from " << where;
      }
    }
  }
}

TEST(ProjectRoad, TheCameraShiftsTheNearRoadAndTheFarRoadReturnsToTheCentre) {
  MakeStraightLevelRoad();
  Roller.lateral = 50;  // camera 200 to the right: the road moves left under it
  ProjectRoad(Track, Roller, Rows);
  EXPECT_NEAR(Rows.rows[Rows.count - 1].x, 120.0f, 1.0f);
  // The pull towards the centre leaves about a fifteenth of the shift at the horizon.
  EXPECT_GT(Rows.rows[1].x, 295.0f);
  EXPECT_LT(Rows.rows[1].x, 320.0f);
  Roller.lateral = -50;
  ProjectRoad(Track, Roller, Rows);
  EXPECT_NEAR(Rows.rows[Rows.count - 1].x, 520.0f, 1.0f);
  EXPECT_GT(Rows.rows[1].x, 320.0f);
  EXPECT_LT(Rows.rows[1].x, 345.0f);
}

TEST(ProjectRoad, BendsAndHillsMoveTheFarRoad) {
  // Where the farthest visible row lies when segments 3..39 bend or climb.
  struct Case {
    int curve;
    int hill;
    float minX, maxX, minY, maxY;
  };
  const std::vector<Case> cases = {
      {10, 0, 400.0f, 2000.0f, 270.0f, 285.0f},    // a right bend
      {-10, 0, -2000.0f, 240.0f, 270.0f, 285.0f},  // a left bend
      {0, 3, 318.0f, 322.0f, 0.0f, 250.0f},        // a rise lifts the horizon
      {0, -3, 318.0f, 322.0f, 285.0f, 480.0f},     // a fall drops out of sight behind the crest
  };
  for (const Case& c : cases) {
    MakeStraightLevelRoad();
    for (int i = 3; i < 40; ++i) {
      Track[i].curve = c.curve;
      Track[i].hill = c.hill;
    }
    ProjectRoad(Track, Roller, Rows);
    const RoadRow& far = Rows.rows[1];
    EXPECT_GE(far.x, c.minX) << "curve " << c.curve << " hill " << c.hill;
    EXPECT_LE(far.x, c.maxX) << "curve " << c.curve << " hill " << c.hill;
    EXPECT_GE(far.y, c.minY) << "curve " << c.curve << " hill " << c.hill;
    EXPECT_LE(far.y, c.maxY) << "curve " << c.curve << " hill " << c.hill;
  }
}

class RoadDrawing : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadlessGame(); }
  static void Draw(const std::function<void()>& draw) {
    ClearScreen(0);
    Begin3D();
    Begin2D(0);
    draw();
    End2D();
    End3D();
  }
};

uint32_t Colour(const Rgb& c, int shade) {
  return ColourOf(c.red - shade, c.green - shade, c.blue - shade);
}

TEST_F(RoadDrawing, ARowHasGrassRoadKerbsAndDashDarkenedByDepth) {
  struct Case {
    bool striped;
    int depth;
  };
  for (const Case c : {Case{true, 0}, Case{false, 0}, Case{true, 899}, Case{false, 450}, Case{true, 19}}) {
    Draw([&] { DrawRoadRow(320.0f, 600, 300.0f, 0.5f, c.striped, false, c.depth); });
    const int shade = c.depth / 20;
    const uint32_t grass = Colour(c.striped ? StripedGrass : PlainGrass, shade);
    const uint32_t road = Colour(RoadSurface, shade);
    const uint32_t kerb = Colour(KerbColour, shade);
    const std::string what = std::string(c.striped ? "striped" : "plain") + " depth " + std::to_string(c.depth);
    EXPECT_EQ(PixelAt(5, 300), grass) << what;
    EXPECT_EQ(PixelAt(5, 301), grass) << what;  // the band is two lines high
    EXPECT_EQ(PixelAt(635, 300), grass) << what;
    EXPECT_EQ(PixelAt(19, 300), grass) << what;  // road from 320 - 300 = 20 ...
    EXPECT_EQ(PixelAt(20, 300), road) << what;
    EXPECT_EQ(PixelAt(619, 300), road) << what;  // ... to 20 + 600, end excluded
    EXPECT_EQ(PixelAt(620, 300), grass) << what;
    EXPECT_EQ(PixelAt(100, 301), grass) << what;  // the road is one line
    EXPECT_EQ(PixelAt(25, 300), kerb) << what;    // left kerb 25..34
    EXPECT_EQ(PixelAt(34, 300), kerb) << what;
    EXPECT_EQ(PixelAt(35, 300), road) << what;
    EXPECT_EQ(PixelAt(615, 300), kerb) << what;  // right kerb drawn leftwards from 615
    EXPECT_EQ(PixelAt(606, 300), kerb) << what;
    EXPECT_EQ(PixelAt(605, 300), road) << what;
    EXPECT_EQ(PixelAt(310, 300), c.striped ? kerb : road) << what;  // dash 310..329
    EXPECT_EQ(PixelAt(329, 300), c.striped ? kerb : road) << what;
    EXPECT_EQ(PixelAt(330, 300), road) << what;
  }
}

TEST_F(RoadDrawing, PostsStandOnTheRowAtTheKerbs) {
  // Scale 0.25: 24-pixel posts with their left edges at 320 -+ 590 / 4 (172 and 468).
  auto litIn = [](int left, int top) {
    int lit = 0;
    for (int y = top; y < top + 24; ++y) {
      for (int x = left; x < left + 24; ++x) lit += PixelAt(x, y) != 0 ? 1 : 0;
    }
    return lit;
  };
  Draw([] { DrawRoadRow(320.0f, 600, 300.0f, 0.25f, false, false, 0); });
  EXPECT_EQ(litIn(172, 276), 0);
  EXPECT_EQ(litIn(468, 276), 0);
  Draw([] { DrawRoadRow(320.0f, 600, 300.0f, 0.25f, false, true, 0); });
  EXPECT_GT(litIn(172, 276), 24 * 24 / 8);
  EXPECT_GT(litIn(468, 276), 24 * 24 / 8);
  EXPECT_EQ(litIn(172 - 30, 276), 0);  // nothing beside them
  EXPECT_EQ(Sprite3DWidth(Sprites.roadPost3D), 24);
}

// A straight level road whose only post segment is `postSegment`, drawn from segment 1:
// the pixels the posts change form one post on each side, as tall as one post on its row.
TEST_F(RoadDrawing, APostSegmentShowsOnePairNotAFence) {
  for (int postSegment : {2, 3, 5, 8}) {
    MakeStraightLevelRoad();
    Draw([] { DrawRoad(Track, Roller); });
    std::vector<uint32_t> bare(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) bare[y * 640 + x] = PixelAt(x, y);
    Track[postSegment].post = 1;
    ProjectRoad(Track, Roller, Rows);
    int postRows = 0;
    float postSize = 0.0f;
    for (int i = 0; i < Rows.count; ++i) {
      if (!Rows.rows[i].post) continue;
      ++postRows;
      postSize = 96.0f * Rows.rows[i].scale;
    }
    ASSERT_EQ(postRows, 1) << "segment " << postSegment;
    Draw([] { DrawRoad(Track, Roller); });
    for (int side = 0; side < 2; ++side) {
      int top = 480;
      int bottom = -1;
      for (int y = 0; y < 480; ++y) {
        for (int x = side * 320; x < side * 320 + 320; ++x) {
          if (PixelAt(x, y) == bare[y * 640 + x]) continue;
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
      ASSERT_GE(bottom, 0) << "no post on side " << side << " of segment " << postSegment;
      // One post covers about postSize lines (and the row's two-line grass band it stands on).
      EXPECT_LE(bottom - top + 1, int(std::lround(postSize)) + 3) << "side " << side << " of segment " << postSegment;
    }
  }
}

TEST_F(RoadDrawing, TheLevelStartIsSymmetricAboutTheCentreUpToItsHorizon) {
  MakeStraightLevelRoad();
  Draw([] { DrawRoad(Track, Roller); });
  auto isGrassOrBlack = [](uint32_t c) {
    // Grass is greener than it is red or blue; the road and kerbs are grey.
    return c == 0 || (GreenOf(c) > RedOf(c) && GreenOf(c) > BlueOf(c) + 5);
  };
  for (int y = 285; y < 480; y += 7) {
    int left = 0;
    while (left < 640 && isGrassOrBlack(PixelAt(left, y))) ++left;
    int right = 639;
    while (right >= 0 && isGrassOrBlack(PixelAt(right, y))) --right;
    ASSERT_LT(left, right) << "no road on line " << y;
    EXPECT_NEAR((left + right) / 2.0, 320.0, 1.0) << "line " << y;
  }
  // Grass reaches up to the horizon; above it nothing is drawn.
  EXPECT_NE(PixelAt(5, 280), 0u);
  EXPECT_EQ(PixelAt(5, 272), 0u);
  EXPECT_EQ(PixelAt(320, 272), 0u);
}

}  // namespace
