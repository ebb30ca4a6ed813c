// The mountain run's state and its frame, split out of the screen so one frame can be
// played and inspected on its own.
#pragma once

#include <cstdint>

#include "screens/contest_input.h"
#include "screens/shake.h"

struct ContestResults;

enum class MountainPhase { Climbing, RollingBack, RoundFailed, SummitReached, RoundOver };

struct MountainState {
  int32_t round = 0;  // 1..3
  MountainPhase phase = MountainPhase::Climbing;
  float power = 2.0f;   // the gauge; a push comes above 100
  int32_t runnerX = 1;  // top-left corner of the athlete
  int32_t runnerY = 290;
  float pushes = 0.0f;  // pushes this round, also the drain factor
  int32_t framesSincePush = 0;
  int32_t roundScore = 0;  // points earned this round: the target of the count-up
  float airshipX = 100.0f;
  float airshipSpeed = 0.1f;
  Shake shake;                   // kept across rounds
  int32_t animationRunning = 0;  // the push animation; kept across rounds
  int32_t animationCounter = 0;
  int32_t runnerFrame = 2;  // index into Sprites.runnerFrames
  int32_t endTimer = 0;     // frames in RoundFailed or SummitReached
  int32_t contestWon = 0;   // the top was reached; never cleared
};

// Next round: the round number goes up and the per-round values take their start values.
void SetUpMountainRound(MountainState& state);

// One play frame, its logic and its drawing: draws the scene, moves the airship, runs the phase
// with the input's swing, counts the round's score up in `results`, ends the contest on F12.
// Does not flip; Escape is the caller's.
void StepMountainFrame(MountainState& state, ContestResults& results, const ContestInput& input);
