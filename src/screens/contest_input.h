// The contests' input as the devices give it, and what their loops do with Escape.
#pragma once

#include "game/outcome.h"
#include "rules/contest_input.h"

// This frame's input as the devices give it (call after the flip that pumped it).
ContestInput ReadContestInput();
// The contests' quit key: Escaped when `input` holds Escape, which ends the contest at once and
// with it the program, with nothing saved; otherwise Continue.
Outcome CheckQuitKey(const ContestInput& input);
