// The mountain run's rules: shakes fill the gauge, a full gauge pushes the athlete up the slope
// and earns points, an empty one rolls him back, and a climb to the top counts for the rounds left.
#include "rules/mountain_rules.h"

namespace {

void MoveAirship(MountainState& state) {
  state.airshipX += state.airshipSpeed;
  if (state.airshipX > 400.0f) state.airshipSpeed = -state.airshipSpeed;
  if (state.airshipX < 50.0f) state.airshipSpeed = -state.airshipSpeed;
}

void AnimatePush(MountainState& state) {
  if (state.animationRunning == 0) {
    state.runnerFrame = 2;
    return;
  }
  state.animationCounter += 1;
  const int count = state.animationCounter;
  // At exactly 10, 20 and 30 the frame stays as it was.
  if (count < 10) {  // NOLINT(bugprone-branch-clone): the runner shows frames 1, 0, 1, 2 in turn
    state.runnerFrame = 1;
  } else if (count > 10 && count < 20) {
    state.runnerFrame = 0;
  } else if (count > 20 && count < 30) {
    state.runnerFrame = 1;
  } else if (count > 30) {
    state.runnerFrame = 2;
    state.animationRunning = 0;
    state.animationCounter = 0;
  }
}

// True in the frame of a push.
bool Climb(MountainState& state, int swing) {
  bool pushed = false;
  state.framesSincePush += 1;
  if (StepShake(state.shake, swing)) state.power += 8.0f;
  if (state.power > 100.0f) {
    state.power = 50.0f;
    state.runnerX += 10;
    state.runnerY -= 2;
    state.pushes += 1.0f;
    state.animationRunning = 1;
    const int bonus = 1000 - state.framesSincePush;
    if (bonus > 0) state.roundScore += bonus / 10;
    state.framesSincePush = 0;
    pushed = true;
  }
  AnimatePush(state);
  if (state.power < 0.0f) state.phase = MountainPhase::RollingBack;
  if (state.runnerX > 500) state.phase = MountainPhase::SummitReached;
  // No drain before the first push: a player who never shakes waits forever.
  state.power -= state.pushes / 70.0f;
  return pushed;
}

void RollBack(MountainState& state) {
  state.runnerX -= 10;
  state.runnerY += 2;
  if (state.runnerX <= -50) state.phase = MountainPhase::RoundFailed;
}

// Counts the score up once more (twice a frame with the play frame's count-up) and ends
// the round once the message has shown long enough and the score is complete.
void EndRound(MountainState& state, RoundScores& scores) {
  const bool summit = state.phase == MountainPhase::SummitReached;
  state.endTimer += 1;
  int32_t& shown = scores[state.round];
  if (state.endTimer > 150 && shown == state.roundScore) {
    state.endTimer = 0;
    state.phase = MountainPhase::RoundOver;
  } else if (shown < state.roundScore) {
    shown += 1;
  }
  if (summit) {
    // A climb to the top counts for the rounds it makes unnecessary.
    if (state.round == 1) scores[2] = scores[3] = scores[1];
    if (state.round == 2) scores[3] = scores[2];
    state.contestWon = 1;
  }
}

}  // namespace

void SetUpMountainRound(MountainState& state) {
  state.round += 1;
  state.phase = MountainPhase::Climbing;
  state.power = 2.0f;
  state.runnerX = 1;
  state.runnerY = 290;
  state.pushes = 0.0f;
  state.framesSincePush = 0;
  state.roundScore = 0;
  state.airshipX = 100.0f;
  state.airshipSpeed = 0.1f;
}

void StartMountainClimb(MountainState& state) {
  state.phase = MountainPhase::Climbing;
  state.runnerFrame = 2;
}

MountainFrame StepMountainFrame(MountainState& state, RoundScores& scores, const ContestInput& input) {
  MountainFrame frame{.phase = state.phase, .round = state.round};
  MoveAirship(state);
  switch (state.phase) {
    case MountainPhase::Climbing:
      frame.pushed = Climb(state, input.swing);
      break;
    case MountainPhase::RollingBack:
      RollBack(state);
      break;
    case MountainPhase::RoundFailed:
    case MountainPhase::SummitReached:
      EndRound(state, scores);
      break;
    case MountainPhase::RoundOver:
      break;
  }
  int32_t& shown = scores[state.round];
  if (shown < state.roundScore) shown += 1;
  if (input.f12) {
    state.round = 3;
    state.phase = MountainPhase::RoundOver;
  }
  return frame;
}

bool MountainContestOver(const MountainState& state) {
  return state.round > 2 || state.contestWon == 1;
}
