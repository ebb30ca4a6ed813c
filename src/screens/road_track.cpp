// The road's row-by-row pseudo-3-D drawing.
#include "screens/road_track.h"

#include <algorithm>

#include "effects/effects.h"
#include "game/assets.h"
#include "maths/maths.h"
#include "platform/platform.h"

RoadTrack Track{};
RollerPlace Roller;

namespace {

constexpr float Shrink = 0.9965f;  // each row ahead is this much smaller than the one before
constexpr int RowsAhead = 900;

// The renderer looks about 21 segments ahead; keep a walk that starts near either end
// of the track inside it.
const TrackSegment& SegmentAt(const RoadTrack& track, int seg) {
  return track[std::clamp(seg, 0, TrackSegments - 1)];
}

uint32_t Darkened(const Rgb& colour, int amount) {
  return uint32_t(colour.red - amount) | uint32_t(colour.green - amount) << 8 | uint32_t(colour.blue - amount) << 16;
}

RoadRows DrawnRows;

}  // namespace

void ProjectRoad(const RoadTrack& track, const RollerPlace& roller, RoadRows& out) {
  out.count = 0;
  const int camera = 4 * roller.lateral;
  const float cameraX = float(camera);
  float step = 1.0f;
  float scale = 1.0f;
  float y = 400.0f;
  float xOffset = -cameraX / 800.0f;
  float hillLift = 0.0f;
  float curveDrift = 0.0f;
  int seg = roller.trackIndex;
  float pos = float(roller.trackOffset);

  // Hot spot: 1800 steps a frame. Out to the horizon...
  for (int i = 0; i < RowsAhead; ++i) {
    pos += 1.0f / scale;
    if (pos > float(SegmentLength)) {
      pos -= float(SegmentLength);
      seg += 1;
    }
    const TrackSegment& segment = SegmentAt(track, seg);
    curveDrift += (float(segment.curve) / 100.0f) / scale;
    xOffset = xOffset + curveDrift / 100.0f - (xOffset - cameraX) / 333.0f;
    hillLift += (float(segment.hill) / 20000.0f) / scale;
    step *= Shrink;
    y = y - step - hillLift;
    scale *= Shrink;
  }

  // ...and back, undoing each step so every row gets the values it had on the way out.
  int previousRow = 0;
  for (int r = RowsAhead - 1; r >= 0; --r) {
    scale /= Shrink;
    y = y + step + hillLift;
    const int rowY = int16_t(int(y));
    step /= Shrink;
    const TrackSegment& walked = SegmentAt(track, seg);
    hillLift -= (float(walked.hill) / 20000.0f) / scale;
    // Not the exact inverse of the outward step; the rows follow it as it is.
    xOffset = (xOffset - curveDrift / 100.0f) + (xOffset - cameraX) / 333.0f;
    curveDrift -= (float(walked.curve) / 100.0f) / scale;
    pos -= 1.0f / scale;
    if (pos < 0.0f) {
      pos += float(SegmentLength);
      seg -= 1;
    }
    const int16_t centre = int16_t(RoundHalfEven(-cameraX + xOffset + 320.0f));
    const TrackSegment& segment = SegmentAt(track, seg);
    // A post segment has its pair of posts once, on the row where the segment begins: the
    // nearest of its rows, the one whose next step towards the viewer lies in the segment
    // before. (Drawn on every row of the segment, the posts would stack into a fence.)
    // The peek repeats the next pass's own arithmetic, so it agrees with where seg changes.
    const bool startsSegment = pos - 1.0f / (scale / Shrink) < 0.0f;
    const bool posts = segment.post != 0 && startsSegment;
    // Only a row strictly below the one computed before it shows: that hides rows that
    // share a screen line and the road falling away behind a crest.
    if ((rowY > previousRow && rowY >= 0) || r == RowsAhead - 1) {
      out.rows[out.count++] =
          RoadRow{float(centre), segment.width / 2, float(rowY + 150), scale, segment.striped != 0, posts, r, seg};
    } else if (posts && rowY == previousRow && out.count > 0 && out.rows[out.count - 1].y == float(rowY + 150)) {
      // The segment's first row shares its screen line with a farther row, which is the one
      // drawn there: the posts go on that row, so they still stand at their line.
      out.rows[out.count - 1].post = true;
    }
    previousRow = rowY;
  }
}

void DrawRoad(const RoadTrack& track, const RollerPlace& roller) {
  ProjectRoad(track, roller, DrawnRows);
  for (int i = 0; i < DrawnRows.count; ++i) {
    const RoadRow& row = DrawnRows.rows[i];
    DrawRoadRow(row.x, row.half, row.y, row.scale, row.striped, row.post, row.depth);
  }
}

void DrawRoadRow(float x, int half, float y, float scale, bool striped, bool post, int depth) {
  const int shade = depth / 20;
  const int line = RoundHalfEven(y);
  FillBox(0, line, 640, 2, Darkened(striped ? StripedGrass : PlainGrass, shade));
  const float kerbInset = float(half - 10) * scale;
  if (post) {
    const int size = RoundHalfEven(96.0f * scale);
    const int top = RoundHalfEven(y - 96.0f * scale);
    Size3DSprite(Sprites.roadPost3D, size, size);
    Draw3DSprite(Sprites.roadPost3D, RoundHalfEven(x - kerbInset), top, 255);
    Draw3DSprite(Sprites.roadPost3D, RoundHalfEven(x + kerbInset), top, 255);
  }
  SetDrawColour(Darkened(RoadSurface, shade));
  DrawLine(RoundHalfEven(x - float(half) * scale), line, RoundHalfEven(2.0f * float(half) * scale), 0);
  SetDrawColour(Darkened(KerbColour, shade));
  DrawLine(RoundHalfEven(x - kerbInset), line, RoundHalfEven(20.0f * scale), 0);
  DrawLine(RoundHalfEven(x + kerbInset), line, RoundHalfEven(-20.0f * scale), 0);
  if (striped) DrawLine(RoundHalfEven(x - 20.0f * scale), line, RoundHalfEven(40.0f * scale), 0);
}
