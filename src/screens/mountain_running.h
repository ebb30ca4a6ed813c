// The mountain run's play frame as the screen plays it, split out of the screen so one frame can
// be played and inspected on its own. The rules it steps are in rules/mountain_rules.h.
#pragma once

#include "rules/contest_input.h"
#include "rules/mountain_rules.h"

struct ContestResults;

// One play frame as the screen's loop plays it: the scene as the frame finds it, the rules'
// step with the input (the round's score counted up in `results`), then the push sound and the
// picture of what the step did. Does not flip; Escape is the caller's.
void PlayMountainFrame(MountainState& state, ContestResults& results, const ContestInput& input);
