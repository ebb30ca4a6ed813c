// The long jump's state and one frame of its attempt loop, split out of the screen so a
// frame can be played and inspected on its own.
#pragma once

#include <cstdint>

#include "screens/contest_input.h"
#include "screens/shake.h"

struct ContestResults;
struct SceneryLists;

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
  int32_t runFrame = 0;        // 0..3, index into Sprites.jumperFrames
  int32_t takeOffTimer = 0;
  int32_t frameIndex = 0;  // Sprites.jumperFrames index in flight (8, 9), Sprites.tumbleFrames column after it
  int32_t chairTimer = 0;
  int32_t tumbleRow = 0;  // which of the two landings
};

// Adds the seven clouds and empties the particle list.
void SetUpLongJump(JumpState& state);

// One frame of the attempt loop, its logic and its drawing: sky and the clouds of `scenery`, the
// phase with the input's swing (street, athlete, chair, the particles it adds to `scenery`), the
// particles, the texts with the jumps of `results` (the score counted up there), F12. Does not
// flip; Escape is the caller's.
void StepJumpFrame(JumpState& state, SceneryLists& scenery, ContestResults& results, const ContestInput& input);
