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

extern std::array<TrackSegment, TrackSegments> Track;  // the road, built at random as the contest starts

// Where the roller is on the road.
struct RollerPlace {
  int32_t trackIndex = 0;   // segment the roller is on (1 or more while the contest runs)
  int32_t trackOffset = 0;  // distance covered inside that segment, 0..299
  int32_t lateral = 0;      // sideways offset from the road centre; the camera sits at 4 times it
  float tilt = 0.0f;        // the roller's rotation in degrees
};
extern RollerPlace Roller;  // the roller's place on the road; zero until the road roll sets it up

// The road's colours, each darkened by the depth of its row.
struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};
constexpr Rgb StripedGrass = {110, 131, 51};  // grass of striped segments
constexpr Rgb PlainGrass = {102, 121, 93};    // grass of the other segments
constexpr Rgb RoadSurface = {90, 90, 90};
constexpr Rgb KerbColour = {150, 150, 150};  // kerbs and centre dash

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

// The rows DrawRoad would draw from the roller's place (its segment, offset and lateral),
// far to near, in drawing order. Allocates nothing.
void ProjectRoad(const RollerPlace& roller, RoadRows& out);

// Draws the road seen from the roller's place onto the back buffer. The caller has opened a
// 3-D block (the posts are 3-D sprites) and 2-D drawing on the back buffer; both stay open.
void DrawRoad(const RollerPlace& roller);

// Grass band, posts, road, kerbs and centre dash of one row, darkened by depth / 20.
void DrawRoadRow(float x, int half, float y, float scale, bool striped, bool post, int depth);
