// The mountain run's rules: the contest's record, its rounds and its play frame. A frame's step
// changes the record and the round scores it is handed and reports what happened; the screen
// shows and sounds that.
#pragma once

#include <array>
#include <cstdint>

#include "rules/contest_input.h"
#include "rules/shake.h"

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
  int32_t runnerFrame = 2;  // which of the athlete's three pictures shows
  int32_t endTimer = 0;     // frames in RoundFailed or SummitReached
  int32_t contestWon = 0;   // the top was reached; never cleared
};

// What one play frame did, for the screen to show and sound.
struct MountainFrame {
  MountainPhase phase = MountainPhase::Climbing;  // the phase it played (the state may have moved on)
  int32_t round = 0;                              // the round it played (F12 makes the state's round 3)
  bool pushed = false;                            // a full gauge pushed the athlete one step up
};

// Rounds 1..3 of the contest's results, as the round scores are kept: entries 0 and 4 unused.
using RoundScores = std::array<int32_t, 5>;

// Next round: the round number goes up and the per-round values take their start values.
void SetUpMountainRound(MountainState& state);
// The start prompt has been clicked: the athlete climbs, upright.
void StartMountainClimb(MountainState& state);
// One play frame: the airship drifts, the phase runs with the input's swing, the round's entry of
// `scores` counts up towards the round's score (round 1's and round 2's summit copying it forward),
// F12 ends the contest.
MountainFrame StepMountainFrame(MountainState& state, RoundScores& scores, const ContestInput& input);
// After a round is over: whether that was the contest's last (the third, or the top was reached).
bool MountainContestOver(const MountainState& state);
