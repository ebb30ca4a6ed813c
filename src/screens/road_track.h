// The road of the rolling contest: its random segments and the pseudo-3-D renderer that
// walks 900 rows ahead of the roller and draws them from the horizon down.
#pragma once

#include <array>
#include <cstdint>

struct TrackSegment {
  int32_t curve = 0;    // -10..10; negative bends the road ahead to the left
  int32_t hill = 0;     // -3..3; positive makes the road ahead rise
  int16_t width = 0;    // full road width in world units (1200)
  uint8_t striped = 0;  // 1 on every other segment: lighter grass and a centre dash
  int32_t post = 0;     // 1 on every tenth segment: a post on each side
};

constexpr int TrackSegments = 30001;
constexpr int SegmentLength = 300;  // world units

extern std::array<TrackSegment, TrackSegments> Track;
extern int32_t TrackIndex;     // segment the roller is on (1 or more while the contest runs)
extern int32_t TrackOffset;    // distance covered inside that segment, 0..299
extern int32_t RollerLateral;  // sideways offset from the road centre; the camera sits at 4 times it
extern float RollerTilt;       // the roller's rotation in degrees

// A uniform integer 0..n inclusive.
using RandomSource = int (*)(int n);

void BuildTrack();                     // fills Track with the runtime's random numbers
void BuildTrack(RandomSource random);  // the same with the given source (its draws in the same order)

// One row of the road as the renderer hands it to DrawRoadRow.
struct RoadRow {
  float x = 0.0f;  // road centre on the screen
  int half = 0;    // half the road width in world units
  float y = 0.0f;  // screen line
  float scale = 0.0f;
  bool striped = false;
  bool post = false;  // the segment's pair of posts stands on this row (its first row only)
  int depth = 0;      // 899 farthest .. 0 nearest
  int segment = 0;    // index into Track
};
struct RoadRows {
  std::array<RoadRow, 900> rows;
  int count = 0;
};

// The rows DrawRoad would draw for the current TrackIndex, TrackOffset and RollerLateral,
// far to near, in drawing order. Allocates nothing.
void ProjectRoad(RoadRows& out);

// Draws the road onto the back buffer. The caller has opened a 3-D block (the posts are
// 3-D sprites) and 2-D drawing on the back buffer; both stay open.
void DrawRoad();

// Grass band, posts, road, kerbs and centre dash of one row, darkened by depth / 20.
void DrawRoadRow(float x, int half, float y, float scale, bool striped, bool post, int depth);
