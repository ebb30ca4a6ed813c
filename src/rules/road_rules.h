// The road roll's rules: the road's random segments, the roller's place on it, the contest's
// record and its driving frame. A frame's step changes the records and the score it is handed
// and reports what happened; the screen shows that.
#pragma once

#include <array>
#include <cstdint>

#include "maths/maths.h"
#include "rules/contest_input.h"

struct TrackSegment {
  int32_t curve = 0;    // -10..10; negative bends the road ahead to the left
  int32_t hill = 0;     // -3..3; positive makes the road ahead rise
  int16_t width = 0;    // full road width in world units (1200)
  uint8_t striped = 0;  // 1 on every other segment: lighter grass and a centre dash
  int32_t post = 0;     // 1 on every tenth segment: a post on each side
};

constexpr int TrackSegments = 30001;
constexpr int SegmentLength = 300;  // world units
using RoadTrack = std::array<TrackSegment, TrackSegments>;

// Lays the road out at random: straight and level for its first 51 segments, then bends and
// hills that come and go, every other segment striped, every tenth with posts. The numbers are
// drawn from `random` in a fixed order.
void BuildTrack(RoadTrack& track, RandomSource random);

// Where the roller is on the road.
struct RollerPlace {
  int32_t trackIndex = 0;   // segment the roller is on (1 or more while the contest runs)
  int32_t trackOffset = 0;  // distance covered inside that segment, 0..299
  int32_t lateral = 0;      // sideways offset from the road centre; the camera sits at 4 times it
  float tilt = 0.0f;        // the roller's rotation in degrees
};

struct RoadState {
  int32_t speed = 0;             // 0..100 world units per frame
  int32_t timeLeft = 60;         // seconds
  int32_t secondCounter = 0;     // frames 0..59
  int32_t earnedScore = 0;       // the shown score counts up towards it
  int32_t scoreTick = 0;         // frames 0..30
  int32_t rollerX = 280;         // left edge of the roller on the screen
  int32_t animationCounter = 0;  // frames 0..5
  int32_t rollerFrame = 0;       // which of the roller's three pictures shows
  int32_t finalSize = 96;        // drawn size on the final screen
  int32_t finalCounter = 0;
  float finalRise = 0.0f;  // pixels risen on the final screen
};

// What one driving frame did, for the screen to show.
struct RoadFrame {
  int32_t rolled = 0;      // the speed the roller moved at, before leaving the road stopped it
  int32_t cloudDrift = 0;  // 1 on a bend to the left, -1 on one to the right: the clouds drift the other way
};

// The contest's start: every value at its start, the roller at the start of segment 1.
void SetUpRoadRoll(RoadState& state, RollerPlace& roller);
// One driving frame on `track`: the clock, steering and speed by the input's arrows, the
// roller's movement along the road, the bend's push outwards, the score earned and `shownScore`
// counting up towards it, leaving the road, the roller's animation. F12 ends the time.
RoadFrame StepRoadFrame(RoadState& state, RollerPlace& roller, const RoadTrack& track, int32_t& shownScore,
                        const ContestInput& input);
// One frame of the final screen: the roller's animation runs on and it shrinks by one every two
// frames. True while it is still shown, which it is in the frame that shrinks it to 4.
bool StepRoadFinalFrame(RoadState& state);
