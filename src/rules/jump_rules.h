// The long jump's rules: the contest's record and one pass of its attempt loop. A pass's step
// changes the record and the jump results it is handed and reports what happened and what the
// pass shows of the athlete; the screen draws, sounds and raises the dust from that.
#pragma once

#include <array>
#include <cstdint>

#include "maths/maths.h"
#include "rules/contest_input.h"
#include "rules/shake.h"

enum class JumpPhase { RunUp, TakeOff, Flight, Landing, Scoring, NextAttempt };

struct JumpState {
  int32_t attempt = 1;  // 1..3; 4 ends the contest
  JumpPhase phase = JumpPhase::RunUp;
  float athleteX = 0.0f;      // left edge on the screen; during the run-up also the distance run
  float runSpeed = 0.0f;      // pixels per frame
  float jumpDistance = 0.0f;  // centimetres
  float flightX = 0.0f;       // how far the street has scrolled since the take-off
  int32_t targetScore = 0;    // set when the landing tumble ends
  Shake shake;
  int32_t soundCounter = 0;    // shakes since the push sound, later frames since a tumble or slide sound
  int32_t animationTimer = 0;  // shakes since the last dust, later frames of an animation frame
  int32_t runFrame = 0;        // 0..3, which run-up stroke shows
  int32_t takeOffTimer = 0;
  int32_t frameIndex = 0;  // the flight picture (8, 9), the tumble's column after it
  int32_t chairTimer = 0;
  int32_t tumbleRow = 0;  // which of the two landings
};

// Jump results 1..3 as the contest's results keep them: entries 0 and 4 unused.
using JumpResults = std::array<int32_t, 5>;

// What one pass did, for the screen to show and sound. The athlete's picture is a run-up stroke
// (0..3), the push-off (6), thrown out of the chair (7) or flying (8, 9) of the jumper's pictures,
// a column of the tumble row after the flight, or none (-1).
struct JumpFrame {
  JumpPhase phase = JumpPhase::RunUp;  // the phase it played (the state may have moved on)
  int32_t attempt = 1;                 // the attempt it shows (F12 makes the state's 4 after it)
  float athleteX = 0.0f;               // where it shows the athlete and raises dust at him
  int32_t picture = -1;
  // What happened, in the order of the sounds.
  bool shakeSound = false;    // every fifth shake of the run-up
  bool takeOffSound = false;  // the take-off began
  bool tumbleSound = false;   // the tumble into the sand goes on
  bool slideSound = false;    // the slide after it goes on
  bool impact = false;        // the body hit the sand: its sound and the splash
  bool stroke = false;        // two puffs of dust: every second shake, and each step of the slide
  bool pushedOff = false;     // the take-off's dust as the flight begins
};

// The contest's start: every value at its start, attempt 1's run-up.
void SetUpJumps(JumpState& state);
// One pass: the phase runs with the input's swing (the landing's tumble drawn from `random`), the
// attempt's entry of `results` counts up by ten towards its score, F12 ends the attempts.
JumpFrame StepJumpFrame(JumpState& state, JumpResults& results, const ContestInput& input, RandomSource random);
// Whether the attempts are over (the third done, or F12).
bool JumpsOver(const JumpState& state);
