// Contest 3, the long jump: a run-up driven by shaking (the mouse, the arrow keys or a pad), the
// take-off, the flight out of the chair, the tumble into the sand, three attempts in a row.
#include "screens/long_jump.h"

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
#include "screens/scenery.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "screens/tunes.h"

namespace {

// Random values are drawn into locals first so they come in a fixed order.
void AddDustPuff(SceneryLists& scenery, float athleteX) {
  const int x = RoundHalfEven(athleteX + float(RandomRange(10, 50)));
  const int life = RandomRange(14, 20);
  const int vy = -RandomRange(1, 3);
  AddParticle(scenery, DustPuff({.x = x, .y = 440, .vx = -1, .vy = vy, .life = life}));
}

void AddTakeOffDust(SceneryLists& scenery, float athleteX) {
  const int x = RoundHalfEven(athleteX + 40.0f);
  const int life = RandomRange(24, 30);
  const int vx = RandomRange(-2, 2);
  const int vy = RandomRange(-3, 0);
  AddParticle(scenery, DustPuff({.x = x, .y = 420, .vx = vx, .vy = vy, .life = life}));
}

// A grain of sand that stays where it lands and a puff of dust that rises beside it.
void AddSandSplash(SceneryLists& scenery, float athleteX) {
  const int sandX = RoundHalfEven(athleteX + float(RandomRange(30, 80)));
  const int sandLife = RandomRange(60, 80);
  const int sandVx = RandomRange(-1, 1);
  AddParticle(scenery, SandGrain({.x = sandX, .y = 410, .vx = sandVx, .vy = 0, .life = sandLife}));
  const int dustX = RoundHalfEven(athleteX + float(RandomRange(30, 80)));
  const int dustLife = RandomRange(24, 30);
  AddParticle(scenery, DustPuff({.x = dustX, .y = 420, .vx = 0, .vy = -1, .life = dustLife}));
}

// The sounds of what the pass did, and the dust and sand it raised.
void SoundAndRaiseDust(const JumpFrame& frame, SceneryLists& scenery) {
  if (frame.shakeSound) PlaySound(PushSound);
  if (frame.takeOffSound) PlaySound(TakeOffSound);
  if (frame.tumbleSound) PlaySound(TumbleSound);
  if (frame.slideSound) PlaySound(SlideSound);
  if (frame.impact) PlaySound(ImpactSound);
  if (frame.stroke) {
    AddDustPuff(scenery, frame.athleteX);
    AddDustPuff(scenery, frame.athleteX);
  }
  if (frame.pushedOff) {
    for (int i = 0; i < 8; ++i) AddTakeOffDust(scenery, frame.athleteX);
  }
  if (frame.impact) {
    for (int i = 0; i < 7; ++i) AddSandSplash(scenery, frame.athleteX);
  }
}

void DrawStreet(float scroll) {
  DrawSprite(Sprites.street, RoundHalfEven(scroll), 70, true);
}

void DrawSky(SceneryLists& scenery) {
  ClearScreen(0);
  Begin3D();
  Draw3DSprite(SkySprite3D, 0, 70, 255);
  UpdateClouds(scenery);
}

void DrawResultLines(const ContestResults& results) {
  for (int jump = 1; jump <= 3; ++jump) {
    const std::string line = "JUMP " + std::to_string(jump) + ": " + std::to_string(results.jumps[jump]);
    DrawFontText(SmallFont, line, 400, 10 + 20 * (jump - 1), 10, 10, 255);
  }
}

// The distance and the score counting up while an attempt is scored.
void DrawScoring(const JumpState& state, const JumpFrame& frame, const ContestResults& results) {
  DrawFontText(LargeFont, std::to_string(RoundHalfEven(state.jumpDistance)) + " CM", 200, 340, 30, 30, 255);
  DrawFontText(LargeFont, "SCORE " + std::to_string(results.jumps[frame.attempt]), 150, 380, 30, 30, 255);
}

// The street and the athlete as the pass shows them, and the score while an attempt is scored.
void DrawPhase(const JumpState& state, const JumpFrame& frame, const ContestResults& results) {
  const int x = RoundHalfEven(frame.athleteX);
  switch (frame.phase) {
    case JumpPhase::RunUp:
      DrawStreet(state.runSpeed - state.athleteX);
      DrawSprite(Sprites.jumperFrames[frame.picture], x, 330, true);
      break;
    case JumpPhase::TakeOff:
      DrawStreet(-frame.athleteX);
      if (frame.picture == 6) DrawSprite(Sprites.jumperFrames[6], x, 320, true);
      if (frame.picture == 7) DrawSprite(Sprites.jumperFrames[7], RoundHalfEven(frame.athleteX + 30.0f), 270, true);
      break;
    case JumpPhase::Flight:
      DrawStreet(-state.flightX);
      DrawSprite(Sprites.emptyChair, 360 - 5 * state.chairTimer, 270 - state.chairTimer, true);
      DrawSprite(Sprites.jumperFrames[frame.picture], x, 270, true);
      break;
    case JumpPhase::Landing:
      DrawStreet(-state.flightX);
      DrawSprite(Sprites.tumbleFrames[state.tumbleRow][frame.picture], x, 320, true);
      break;
    case JumpPhase::Scoring:
      DrawStreet(-state.flightX);
      DrawSprite(Sprites.tumbleFrames[state.tumbleRow][frame.picture], x, 320, true);
      DrawScoring(state, frame, results);
      break;
    case JumpPhase::NextAttempt:
      DrawStreet(-state.flightX);
      break;
  }
}

Outcome ShowFinalScreen(const JumpState& state, SceneryLists& scenery, const ContestResults& results) {
  return RunFramesUntilClicked([&] {
    DrawSky(scenery);
    DrawStreet(-state.flightX);
    End3D();
    DrawFontText(LargeFont, "GAME OVER", 20, 40, 30, 30, 255);
    DrawResultLines(results);
    DrawFontText(LargeFont, "CONTEST FINISHED", 100, 340, 30, 30, 255);
    DrawFontText(LargeFont, ForDeviceInHand(JumpEndPrompt), 150, 380, 30, 30, 255);
  });
}

}  // namespace

void SetUpLongJump(JumpState& state, SceneryLists& scenery) {
  SetUpJumps(state);
  // The program plays the contest once; leftovers of an earlier run are not carried in.
  scenery = SceneryLists{};
  for (int i = 0; i < 7; ++i) {
    const int x = RandomRange(10, 600);
    const int y = RandomRange(1, 50) + 80;
    const int width = RandomRange(100, 200);
    const int height = RandomRange(40, 80);
    const float speed = float(RandomRange(2, 20) / 10.0);
    AddCloud(scenery, Sprites.jumpCloud3D, x, y, width, height, speed);
  }
}

void PlayJumpFrame(JumpState& state, SceneryLists& scenery, ContestResults& results, const ContestInput& input) {
  const JumpFrame frame = StepJumpFrame(state, results.jumps, input, RandomInt);
  SoundAndRaiseDust(frame, scenery);
  DrawSky(scenery);
  End3D();
  DrawPhase(state, frame, results);
  Begin3D();
  UpdateParticles(scenery);
  End3D();
  DrawFontText(LargeFont, "JUMP " + std::to_string(frame.attempt), 20, 40, 30, 30, 255);
  DrawResultLines(results);
}

namespace {

// The three attempts. Each frame begins by showing what was drawn in the one before; the
// contest's last frame is never shown, the final screen draws over it.
Outcome Jump(JumpState& state, SceneryLists& scenery, ContestResults& results) {
  FlipScreen();
  PauseWhenAsked();
  if (QuitRequested()) return Outcome::QuitRequested;
  for (;;) {
    const ContestInput input = ReadContestInput();
    PlayJumpFrame(state, scenery, results, input);
    if (CheckQuitKey(input) == Outcome::Escaped) return Outcome::Escaped;
    if (JumpsOver(state)) return Outcome::Finished;
    FlipScreen();
    PauseWhenAsked();
    if (QuitRequested()) return Outcome::QuitRequested;
  }
}

}  // namespace

Outcome RunLongJump() {
  Song* song = PlayScreenTune(TuneModule::LongJump);

  JumpState state;
  SetUpLongJump(state, Scene);
  Outcome outcome = Jump(state, Scene, Results);
  if (outcome == Outcome::Finished) outcome = ShowFinalScreen(state, Scene, Results);
  FreeSong(song);
  Scene = SceneryLists{};
  return outcome;
}
