// The road roll's set-up and driving frame as the screen plays them, split out of the screen so
// one frame can be played and inspected on its own. The rules it steps are in rules/road_rules.h.
#pragma once

#include "rules/contest_input.h"
#include "rules/road_rules.h"

struct ContestResults;
struct SceneryLists;

// Builds `track` with the runtime's random numbers, puts the contest's values at their start and
// the roller at the start of segment 1, lays out the backdrop tiles and the thirteen clouds of
// `scenery` (emptied first).
void SetUpRoad(RoadState& state, RoadTrack& track, RollerPlace& roller, SceneryLists& scenery);

// One driving frame as the screen's loop plays it: the rules' step on `track` with the input (the
// score counted up in `results`), then the picture of it: the sky, the backdrop and clouds of
// `scenery` following the roll and the bend, the road, the roller and the texts. Does not flip;
// Escape is the caller's.
void PlayRoadFrame(RoadState& state, const RoadTrack& track, RollerPlace& roller, SceneryLists& scenery,
                   ContestResults& results, const ContestInput& input);
