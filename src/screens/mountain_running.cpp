// Contest 1, mountain running: shake (the mouse, the arrow keys or a pad) to fill the gauge and push up the slope.
#include "screens/mountain_running.h"

#include <string>

#include "effects/effects.h"
#include "game/assets.h"
#include "game/clicks.h"
#include "game/pause.h"
#include "game/results.h"
#include "maths/maths.h"
#include "music/player.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "screens/tunes.h"

namespace {

// The score shown for the round being played: it counts up towards the round's score.
int32_t& ShownScore(const MountainState& state, ContestResults& results) {
  return results.mountainRounds[state.round];
}

void DrawSceneBehind(const MountainState& state) {
  ClearScreen(0);
  DrawSprite(Sprites.mountainBackdrop, 0, 0, false);
  DrawSprite(Sprites.airship, RoundHalfEven(state.airshipX), 20, true);
}

void DrawStatus(const MountainState& state, const ContestResults& results) {
  DrawFontText(SmallFont, "ROUND:", 520, 270, 10, 16, 255);
  DrawFontText(SmallFont, "SCORE:", 520, 335, 10, 16, 255);
  DrawFontText(LargeFont, std::to_string(state.round), 500, 290, 32, 32, 255);
  DrawFontText(LargeFont, std::to_string(results.mountainRounds[state.round]), 450, 365, 32, 32, 255);
}

// A screen between rounds: the scene stands still with a message until a left click.
Outcome WaitForClick(const MountainState& state, const DeviceText& message, int x, int cellWidth, int cellHeight) {
  return RunFramesUntilClicked([&] {
    DrawSceneBehind(state);
    DrawStatus(state, Results);
    DrawFontText(LargeFont, ForDeviceInHand(message), x, 420, cellWidth, cellHeight, 255);
  });
}

// The contest's end names no device.
constexpr DeviceText GameOver = {"GAME OVER", "GAME OVER", "GAME OVER"};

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

void Climb(MountainState& state, int swing) {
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
    PlaySound(PushSound);
  }
  AnimatePush(state);
  DrawSprite(Sprites.runnerFrames[state.runnerFrame], state.runnerX, state.runnerY, true);
  if (state.power < 0.0f) state.phase = MountainPhase::RollingBack;
  if (state.runnerX > 500) state.phase = MountainPhase::SummitReached;
  // No drain before the first push: a player who never shakes waits forever.
  state.power -= state.pushes / 70.0f;
  DrawScrollText(LargeFont, 9, 420);
}

void RollBack(MountainState& state) {
  state.runnerX -= 10;
  state.runnerY += 2;
  DrawSprite(Sprites.runnerFrames[state.runnerFrame], state.runnerX, state.runnerY, true);
  if (state.runnerX <= -50) state.phase = MountainPhase::RoundFailed;
}

// Counts the score up once more (twice a frame with the play frame's count-up) and ends
// the round once the message has shown long enough and the score is complete.
void EndRound(MountainState& state, ContestResults& results) {
  const bool summit = state.phase == MountainPhase::SummitReached;
  state.endTimer += 1;
  DrawFontText(LargeFont, summit ? "YESS YESSS" : "TRY AGAIN", 50, 420, 32, 32, 255);
  int32_t& shown = ShownScore(state, results);
  if (state.endTimer > 150 && shown == state.roundScore) {
    state.endTimer = 0;
    state.phase = MountainPhase::RoundOver;
  } else if (shown < state.roundScore) {
    shown += 1;
  }
  if (summit) {
    // A climb to the top counts for the rounds it makes unnecessary.
    std::array<int32_t, 5>& rounds = results.mountainRounds;
    if (state.round == 1) rounds[2] = rounds[3] = rounds[1];
    if (state.round == 2) rounds[3] = rounds[2];
    state.contestWon = 1;
  }
}

void StepPhase(MountainState& state, ContestResults& results, int swing) {
  switch (state.phase) {
    case MountainPhase::Climbing:
      Climb(state, swing);
      break;
    case MountainPhase::RollingBack:
      RollBack(state);
      break;
    case MountainPhase::RoundFailed:
    case MountainPhase::SummitReached:
      EndRound(state, results);
      break;
    case MountainPhase::RoundOver:
      break;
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

void StepMountainFrame(MountainState& state, ContestResults& results, const ContestInput& input) {
  DrawSceneBehind(state);
  MoveAirship(state);
  DrawSprite(Sprites.powerBar, 6, 4, true);
  StepPhase(state, results, input.swing);
  const int barWidth = RoundHalfEven(state.power);
  if (barWidth > 0) FillBox(6, 25, barWidth, 10, 0x0000FF);
  int32_t& shown = ShownScore(state, results);
  if (shown < state.roundScore) shown += 1;
  DrawStatus(state, results);
  if (input.f12) {
    state.round = 3;
    state.phase = MountainPhase::RoundOver;
  }
}

namespace {

// The rounds, each from its start prompt to its end; Finished when the contest is over.
Outcome PlayRounds(MountainState& state) {
  for (;;) {
    SetUpMountainRound(state);
    const Outcome prompt = WaitForClick(state, MountainStartPrompt, 20, 20, 30);
    if (prompt != Outcome::Finished) return prompt;
    state.phase = MountainPhase::Climbing;
    state.runnerFrame = 2;
    while (state.phase != MountainPhase::RoundOver) {
      const ContestInput input = ReadContestInput();
      StepMountainFrame(state, Results, input);
      if (CheckQuitKey(input) == Outcome::Escaped) return Outcome::Escaped;
      FlipScreen();
      PauseWhenAsked();
      if (QuitRequested()) return Outcome::QuitRequested;
    }
    if (state.round > 2 || state.contestWon == 1) return Outcome::Finished;
  }
}

}  // namespace

Outcome RunMountainRunning() {
  Song* song = PlayScreenTune(TuneModule::Running);
  MountainState state;
  Outcome outcome = PlayRounds(state);
  if (outcome == Outcome::Finished) outcome = WaitForClick(state, GameOver, 50, 32, 32);
  FreeSong(song);
  return outcome;
}
