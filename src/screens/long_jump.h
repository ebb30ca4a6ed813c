// The long jump's set-up and one pass of its attempt loop as the screen plays them, split out
// of the screen so a pass can be played and inspected on its own. The rules it steps are in
// rules/jump_rules.h.
#pragma once

#include "rules/contest_input.h"
#include "rules/jump_rules.h"

struct ContestResults;
struct SceneryLists;

// Puts the contest's values at their start, empties `scenery` and adds the seven clouds.
void SetUpLongJump(JumpState& state, SceneryLists& scenery);

// One pass of the attempt loop as the screen's loop plays it: the rules' step with the input (the
// score counted up in `results`, the runtime's random numbers), then its sounds, the dust it
// raises into `scenery`, and the picture: sky and clouds, street, athlete, chair, particles, the
// texts. Does not flip; Escape is the caller's.
void PlayJumpFrame(JumpState& state, SceneryLists& scenery, ContestResults& results, const ContestInput& input);
