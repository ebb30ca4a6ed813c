// The long jump's rules: every shake of the run-up adds speed and distance, the take-off, the
// flight and the tumble into the sand take their frames, and the score counts up by tens.
#include "rules/jump_rules.h"

namespace {

// Speed loses 5% every frame and a shake gives back 0.7, so from rest even a shake on every frame
// only levels off towards 14 pixels a frame. Only a shake lengthens the jump, in proportion to the
// speed it has just reached: the first one from rest gives speed 0.7 and distance 3.85. Coasting
// between shakes moves the athlete towards the take-off without adding distance.
void RunUp(JumpState& state, JumpFrame& frame, int swing) {
  state.runSpeed *= 0.95f;
  if (StepShake(state.shake, swing)) {
    frame.shakeSound = CountPast(state.soundCounter, 4);
    state.animationTimer += 1;
    state.runSpeed += 0.7f;
    state.jumpDistance += state.runSpeed * 5.5f;
  }
  state.athleteX += state.runSpeed;
  if (state.animationTimer > 1) {
    state.animationTimer = 0;
    state.runFrame += 1;
    if (state.runFrame > 3) state.runFrame = 0;
    frame.stroke = true;
  }
  frame.athleteX = state.athleteX;
  frame.picture = state.runFrame;
  if (state.athleteX > 360.0f) state.phase = JumpPhase::TakeOff;
}

void TakeOff(JumpState& state, JumpFrame& frame) {
  // Once per take-off, as it begins: restarted on every frame of the phase it would stutter.
  frame.takeOffSound = state.takeOffTimer == 0;
  // Raised before the tests below, so the phase lasts 41 frames and hands over on the last of
  // them.
  state.takeOffTimer += 1;
  frame.athleteX = state.athleteX;
  const int timer = state.takeOffTimer;
  if (timer < 20) {
    frame.picture = 6;
  } else if (timer > 20 && timer < 40) {
    frame.picture = 7;
  }
  if (timer > 40) {
    frame.pushedOff = true;
    // Back to 0, or the next attempt's take-off would begin without its sound.
    state.takeOffTimer = 0;
    state.frameIndex = 8;
    state.flightX = state.athleteX;
    state.phase = JumpPhase::Flight;
    state.athleteX += 30.0f;
    state.chairTimer = 0;
  }
}

// The flight's length does not depend on the jump's distance: flightX starts where the run-up
// ended and gains 3 a frame until it is past 800. From 365 that takes 146 frames, in which the
// athlete drifts 146 pixels to the left.
void Fly(JumpState& state, JumpFrame& frame, RandomSource random) {
  state.flightX += 3.0f;
  state.athleteX -= 1.0f;
  if (CountPast(state.animationTimer, 10)) state.frameIndex += 1;
  if (state.frameIndex > 9) state.frameIndex = 8;
  state.chairTimer += 1;
  frame.athleteX = state.athleteX;
  frame.picture = state.frameIndex;
  if (state.flightX > 800.0f) {
    state.phase = JumpPhase::Landing;
    state.frameIndex = 0;
    state.animationTimer = 0;
    state.tumbleRow = random(1);
  }
}

void Land(JumpState& state, JumpFrame& frame) {
  frame.tumbleSound = CountPast(state.soundCounter, 50);
  if (CountPast(state.animationTimer, 20)) {
    state.frameIndex += 1;
    if (state.frameIndex > 7) {
      state.phase = JumpPhase::Scoring;
      state.targetScore = RoundHalfEven(state.jumpDistance * 20.0f);
    }
  }
  state.athleteX += 1.0f;
  frame.impact = state.frameIndex == 2 && state.animationTimer == 3;
  frame.athleteX = state.athleteX;
  frame.picture = state.frameIndex;
}

// The slide and the count run side by side, and the count alone ends the phase. Counting from 0, a
// target of 1234 is passed at 1240 after 124 frames, and the 125th moves on.
void CountScore(JumpState& state, JumpFrame& frame, JumpResults& results) {
  frame.athleteX = state.athleteX;
  frame.picture = state.frameIndex;
  if (state.athleteX < 700.0f) {
    // Frames 4 to 7 are the slide; he comes to rest on whichever shows at 700.
    if (CountPast(state.animationTimer, 20)) {
      state.frameIndex += 1;
      if (state.frameIndex > 7) state.frameIndex = 4;
      frame.stroke = true;
    }
    frame.slideSound = CountPast(state.soundCounter, 50);
    state.athleteX += 1.0f;
  }
  int32_t& result = results[state.attempt];
  if (result < state.targetScore) {
    result += 10;
  } else {
    state.phase = JumpPhase::NextAttempt;
  }
}

// No prompt: the next run-up starts in the next frame.
void StartNextAttempt(JumpState& state) {
  state.athleteX = 0.0f;
  state.phase = JumpPhase::RunUp;
  state.runSpeed = 0.0f;
  state.jumpDistance = 0.0f;
  // Raised only once the score is counted, so CountScore has written to the entry of the attempt
  // just jumped.
  state.attempt += 1;
}

}  // namespace

void SetUpJumps(JumpState& state) {
  state = JumpState{};
}

JumpFrame StepJumpFrame(JumpState& state, JumpResults& results, const ContestInput& input, RandomSource random) {
  JumpFrame frame{.phase = state.phase};
  switch (state.phase) {
    case JumpPhase::RunUp:
      RunUp(state, frame, input.swing);
      break;
    case JumpPhase::TakeOff:
      TakeOff(state, frame);
      break;
    case JumpPhase::Flight:
      Fly(state, frame, random);
      break;
    case JumpPhase::Landing:
      Land(state, frame);
      break;
    case JumpPhase::Scoring:
      CountScore(state, frame, results);
      break;
    case JumpPhase::NextAttempt:
      StartNextAttempt(state);
      break;
  }
  // Read after the phase has run, so the pass that starts a new attempt already reports its
  // number.
  frame.attempt = state.attempt;
  if (input.f12) state.attempt = 4;
  return frame;
}

bool JumpsOver(const JumpState& state) {
  return state.attempt > 3;
}
