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
#include "screens/contest_input.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "screens/tunes.h"

namespace {

void DrawSceneBehind(const MountainState& state) {
  ClearScreen(0);
  DrawSprite(Sprites.mountainBackdrop, 0, 0, false);
  DrawSprite(Sprites.airship, RoundHalfEven(state.airshipX), 20, true);
}

void DrawStatus(int32_t round, const ContestResults& results) {
  DrawFontText(SmallFont, "ROUND:", 520, 270, 10, 16, 255);
  DrawFontText(SmallFont, "SCORE:", 520, 335, 10, 16, 255);
  DrawFontText(LargeFont, std::to_string(round), 500, 290, 32, 32, 255);
  DrawFontText(LargeFont, std::to_string(results.mountainRounds[round]), 450, 365, 32, 32, 255);
}

// A screen between rounds: the scene stands still with a message until a left click.
Outcome WaitForClick(const MountainState& state, const ContestResults& results, const DeviceText& message, int x,
                     int cellWidth, int cellHeight) {
  return RunFramesUntilClicked([&] {
    DrawSceneBehind(state);
    DrawStatus(state.round, results);
    DrawFontText(LargeFont, ForDeviceInHand(message), x, 420, cellWidth, cellHeight, 255);
  });
}

// The contest's end names no device.
constexpr DeviceText GameOver = {"GAME OVER", "GAME OVER", "GAME OVER"};

void DrawRunner(const MountainState& state) {
  DrawSprite(Sprites.runnerFrames[state.runnerFrame], state.runnerX, state.runnerY, true);
}

// What the frame's phase shows of the athlete and its message: the athlete while he climbs or
// rolls back, with the opening text running below a climb, the message once the round is decided.
void DrawPhase(const MountainState& state, MountainPhase phase) {
  switch (phase) {
    case MountainPhase::Climbing:
      DrawRunner(state);
      DrawScrollText(LargeFont, 9, 420);
      break;
    case MountainPhase::RollingBack:
      DrawRunner(state);
      break;
    case MountainPhase::RoundFailed:
      DrawFontText(LargeFont, "TRY AGAIN", 50, 420, 32, 32, 255);
      break;
    case MountainPhase::SummitReached:
      DrawFontText(LargeFont, "YESS YESSS", 50, 420, 32, 32, 255);
      break;
    case MountainPhase::RoundOver:
      break;
  }
}

}  // namespace

void PlayMountainFrame(MountainState& state, ContestResults& results, const ContestInput& input) {
  DrawSceneBehind(state);  // the airship where the frame found it
  const MountainFrame frame = StepMountainFrame(state, results.mountainRounds, input);
  if (frame.pushed) PlaySound(PushSound);
  DrawSprite(Sprites.powerBar, 6, 4, true);
  DrawPhase(state, frame.phase);
  const int barWidth = RoundHalfEven(state.power);
  if (barWidth > 0) FillBox(6, 25, barWidth, 10, 0x0000FF);
  DrawStatus(frame.round, results);
}

namespace {

// The rounds, each from its start prompt to its end; Finished when the contest is over.
Outcome PlayRounds(MountainState& state, ContestResults& results) {
  for (;;) {
    SetUpMountainRound(state);
    const Outcome prompt = WaitForClick(state, results, MountainStartPrompt, 20, 20, 30);
    if (prompt != Outcome::Finished) return prompt;
    StartMountainClimb(state);
    while (state.phase != MountainPhase::RoundOver) {
      const ContestInput input = ReadContestInput();
      PlayMountainFrame(state, results, input);
      if (CheckQuitKey(input) == Outcome::Escaped) return Outcome::Escaped;
      FlipScreen();
      PauseWhenAsked();
      if (QuitRequested()) return Outcome::QuitRequested;
    }
    if (MountainContestOver(state)) return Outcome::Finished;
  }
}

}  // namespace

Outcome RunMountainRunning() {
  Song* song = PlayScreenTune(TuneModule::Running);
  MountainState state;
  Outcome outcome = PlayRounds(state, Results);
  if (outcome == Outcome::Finished) outcome = WaitForClick(state, Results, GameOver, 50, 32, 32);
  FreeSong(song);
  return outcome;
}
