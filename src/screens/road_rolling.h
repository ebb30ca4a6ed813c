// The road roll's state and its driving frame, split out of the screen so one frame can be
// played and inspected on its own.
#pragma once

#include <cstdint>

#include "screens/contest_input.h"

struct ContestResults;
struct RollerPlace;
struct SceneryLists;

struct RoadState {
  int32_t speed = 0;             // 0..100 world units per frame
  int32_t timeLeft = 60;         // seconds
  int32_t secondCounter = 0;     // frames 0..59
  int32_t earnedScore = 0;       // Results.rolling counts up towards it
  int32_t scoreTick = 0;         // frames 0..30
  int32_t rollerX = 280;         // left edge of the roller
  int32_t animationCounter = 0;  // frames 0..5
  int32_t rollerFrame = 0;       // index into Sprites.rollerFrames3D
  int32_t finalSize = 96;        // drawn size on the final screen
  int32_t finalCounter = 0;
  float finalRise = 0.0f;  // pixels risen on the final screen
};

// Builds the track, puts the roller at the start of segment 1, lays out the backdrop tiles
// and the thirteen clouds.
void SetUpRoad(RoadState& state);

// One driving frame, its logic and its drawing: timer, steering by the input's arrows, movement
// of `roller` along the track, curves, the backdrop and clouds of `scenery`, the score counted
// up in `results`, leaving the road, the road and the roller, the texts. Does not flip; Escape is
// the caller's.
void StepRoadFrame(RoadState& state, RollerPlace& roller, SceneryLists& scenery, ContestResults& results,
                   const ContestInput& input);
