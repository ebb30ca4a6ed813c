// The road of the rolling contest as it is shown: the pseudo-3-D renderer that walks 900 rows
// ahead of the roller and draws them from the horizon down. The road's segments and the
// roller's place are the rules' (rules/road_rules.h).
#pragma once

#include <array>
#include <cstdint>

#include "rules/road_rules.h"

extern RoadTrack Track;     // the road, built at random as the road roll starts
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

// One row of the road as the renderer hands it to DrawRoadRow.
struct RoadRow {
  float x = 0.0f;  // road centre on the screen
  int half = 0;    // half the road width in world units
  float y = 0.0f;  // screen line
  float scale = 0.0f;
  bool striped = false;
  bool post = false;  // the segment's pair of posts stands on this row (its first row only)
  int depth = 0;      // 899 farthest .. 0 nearest
  int segment = 0;    // index into the track
};
struct RoadRows {
  std::array<RoadRow, 900> rows;
  int count = 0;
};

// The rows DrawRoad would draw of `track` from the roller's place (its segment, offset and
// lateral), far to near, in drawing order. Allocates nothing.
void ProjectRoad(const RoadTrack& track, const RollerPlace& roller, RoadRows& out);

// Draws `track` seen from the roller's place onto the back buffer. The caller has opened a
// 3-D block (the posts are 3-D sprites) and 2-D drawing on the back buffer; both stay open.
void DrawRoad(const RoadTrack& track, const RollerPlace& roller);

// Grass band, posts, road, kerbs and centre dash of one row, darkened by depth / 20.
void DrawRoadRow(float x, int half, float y, float scale, bool striped, bool post, int depth);
