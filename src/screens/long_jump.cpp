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
#include "screens/scenery.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "screens/tunes.h"

namespace {

// Random values are drawn into locals first so they come in a fixed order.
void AddDustPuff(SceneryLists& scenery, const JumpState& state) {
  const int x = RoundHalfEven(state.athleteX + float(RandomRange(10, 50)));
  const int life = RandomRange(14, 20);
  const int vy = -RandomRange(1, 3);
  AddParticle(scenery, DustPuff({.x = x, .y = 440, .vx = -1, .vy = vy, .life = life}));
}

void AddTakeOffDust(SceneryLists& scenery, const JumpState& state) {
  const int x = RoundHalfEven(state.athleteX + 40.0f);
  const int life = RandomRange(24, 30);
  const int vx = RandomRange(-2, 2);
  const int vy = RandomRange(-3, 0);
  AddParticle(scenery, DustPuff({.x = x, .y = 420, .vx = vx, .vy = vy, .life = life}));
}

// A grain of sand that stays where it lands and a puff of dust that rises beside it.
void AddSandSplash(SceneryLists& scenery, const JumpState& state) {
  const int sandX = RoundHalfEven(state.athleteX + float(RandomRange(30, 80)));
  const int sandLife = RandomRange(60, 80);
  const int sandVx = RandomRange(-1, 1);
  AddParticle(scenery, SandGrain({.x = sandX, .y = 410, .vx = sandVx, .vy = 0, .life = sandLife}));
  const int dustX = RoundHalfEven(state.athleteX + float(RandomRange(30, 80)));
  const int dustLife = RandomRange(24, 30);
  AddParticle(scenery, DustPuff({.x = dustX, .y = 420, .vx = 0, .vy = -1, .life = dustLife}));
}

// Steps an animation on by one frame, from `last` round to `first` again, and raises two puffs
// of dust at the athlete.
void StepWithDust(SceneryLists& scenery, const JumpState& state, int32_t& frame, int first, int last) {
  frame += 1;
  if (frame > last) frame = first;
  AddDustPuff(scenery, state);
  AddDustPuff(scenery, state);
}

void DrawStreet(float scroll) {
  DrawSprite(Sprites.street, RoundHalfEven(scroll), 70, true);
}

void DrawResultLines(const ContestResults& results) {
  for (int jump = 1; jump <= 3; ++jump) {
    const std::string line = "JUMP " + std::to_string(jump) + ": " + std::to_string(results.jumps[jump]);
    DrawFontText(SmallFont, line, 400, 10 + 20 * (jump - 1), 10, 10, 255);
  }
}

void RunUp(JumpState& state, SceneryLists& scenery, int swing) {
  state.runSpeed *= 0.95f;
  if (StepShake(state.shake, swing)) {
    if (CountPast(state.soundCounter, 4)) PlaySound(PushSound);
    state.animationTimer += 1;
    state.runSpeed += 0.7f;
    state.jumpDistance += state.runSpeed * 5.5f;
  }
  state.athleteX += state.runSpeed;
  if (state.animationTimer > 1) {
    state.animationTimer = 0;
    StepWithDust(scenery, state, state.runFrame, 0, 3);
  }
  DrawStreet(state.runSpeed - state.athleteX);
  DrawSprite(Sprites.jumperFrames[state.runFrame], RoundHalfEven(state.athleteX), 330, true);
  if (state.athleteX > 360.0f) state.phase = JumpPhase::TakeOff;
}

void TakeOff(JumpState& state, SceneryLists& scenery) {
  // Once per take-off, as it begins: restarted on every frame of the phase it would stutter.
  if (state.takeOffTimer == 0) PlaySound(TakeOffSound);
  state.takeOffTimer += 1;
  DrawStreet(-state.athleteX);
  const int timer = state.takeOffTimer;
  if (timer < 20) {
    DrawSprite(Sprites.jumperFrames[6], RoundHalfEven(state.athleteX), 320, true);
  } else if (timer > 20 && timer < 40) {
    DrawSprite(Sprites.jumperFrames[7], RoundHalfEven(state.athleteX + 30.0f), 270, true);
  }
  if (timer > 40) {
    for (int i = 0; i < 4; ++i) {
      AddTakeOffDust(scenery, state);
      AddTakeOffDust(scenery, state);
    }
    state.takeOffTimer = 0;
    state.frameIndex = 8;
    state.flightX = state.athleteX;
    state.phase = JumpPhase::Flight;
    state.athleteX += 30.0f;
    state.chairTimer = 0;
  }
}

void Fly(JumpState& state) {
  state.flightX += 3.0f;
  state.athleteX -= 1.0f;
  DrawStreet(-state.flightX);
  if (CountPast(state.animationTimer, 10)) state.frameIndex += 1;
  if (state.frameIndex > 9) state.frameIndex = 8;
  state.chairTimer += 1;
  DrawSprite(Sprites.emptyChair, 360 - 5 * state.chairTimer, 270 - state.chairTimer, true);
  DrawSprite(Sprites.jumperFrames[state.frameIndex], RoundHalfEven(state.athleteX), 270, true);
  if (state.flightX > 800.0f) {
    state.phase = JumpPhase::Landing;
    state.frameIndex = 0;
    state.animationTimer = 0;
    state.tumbleRow = RandomInt(1);
  }
}

void DrawTumble(const JumpState& state) {
  DrawStreet(-state.flightX);
  DrawSprite(Sprites.tumbleFrames[state.tumbleRow][state.frameIndex], RoundHalfEven(state.athleteX), 320, true);
}

void Land(JumpState& state, SceneryLists& scenery) {
  if (CountPast(state.soundCounter, 50)) PlaySound(TumbleSound);
  if (CountPast(state.animationTimer, 20)) {
    state.frameIndex += 1;
    if (state.frameIndex > 7) {
      state.phase = JumpPhase::Scoring;
      state.targetScore = RoundHalfEven(state.jumpDistance * 20.0f);
    }
  }
  state.athleteX += 1.0f;
  if (state.frameIndex == 2 && state.animationTimer == 3) {
    PlaySound(ImpactSound);
    for (int i = 0; i < 7; ++i) AddSandSplash(scenery, state);
  }
  DrawTumble(state);
}

void CountScore(JumpState& state, SceneryLists& scenery, ContestResults& results) {
  DrawTumble(state);
  if (state.athleteX < 700.0f) {
    // Frames 4 to 7 are the slide; he comes to rest on whichever shows at 700.
    if (CountPast(state.animationTimer, 20)) StepWithDust(scenery, state, state.frameIndex, 4, 7);
    if (CountPast(state.soundCounter, 50)) PlaySound(SlideSound);
    state.athleteX += 1.0f;
  }
  int32_t& result = results.jumps[state.attempt];
  if (result < state.targetScore) {
    result += 10;
  } else {
    state.phase = JumpPhase::NextAttempt;
  }
  DrawFontText(LargeFont, std::to_string(RoundHalfEven(state.jumpDistance)) + " CM", 200, 340, 30, 30, 255);
  DrawFontText(LargeFont, "SCORE " + std::to_string(result), 150, 380, 30, 30, 255);
}

// No prompt: the next run-up starts in the next frame.
void StartNextAttempt(JumpState& state) {
  DrawStreet(-state.flightX);
  state.athleteX = 0.0f;
  state.phase = JumpPhase::RunUp;
  state.runSpeed = 0.0f;
  state.jumpDistance = 0.0f;
  state.attempt += 1;
}

void StepPhase(JumpState& state, SceneryLists& scenery, ContestResults& results, int swing) {
  switch (state.phase) {
    case JumpPhase::RunUp:
      RunUp(state, scenery, swing);
      break;
    case JumpPhase::TakeOff:
      TakeOff(state, scenery);
      break;
    case JumpPhase::Flight:
      Fly(state);
      break;
    case JumpPhase::Landing:
      Land(state, scenery);
      break;
    case JumpPhase::Scoring:
      CountScore(state, scenery, results);
      break;
    case JumpPhase::NextAttempt:
      StartNextAttempt(state);
      break;
  }
}

Outcome ShowFinalScreen(const JumpState& state) {
  return RunFramesUntilClicked([&] {
    ClearScreen(0);
    Begin3D();
    Draw3DSprite(SkySprite3D, 0, 70, 255);
    UpdateClouds(Scene);
    DrawStreet(-state.flightX);
    End3D();
    DrawFontText(LargeFont, "GAME OVER", 20, 40, 30, 30, 255);
    DrawResultLines(Results);
    DrawFontText(LargeFont, "CONTEST FINISHED", 100, 340, 30, 30, 255);
    DrawFontText(LargeFont, ForDeviceInHand(JumpEndPrompt), 150, 380, 30, 30, 255);
  });
}

}  // namespace

void SetUpLongJump(JumpState& state) {
  state = JumpState{};
  // The program plays the contest once; leftovers of an earlier run are not carried in.
  Scene = SceneryLists{};
  for (int i = 0; i < 7; ++i) {
    const int x = RandomRange(10, 600);
    const int y = RandomRange(1, 50) + 80;
    const int width = RandomRange(100, 200);
    const int height = RandomRange(40, 80);
    const float speed = float(RandomRange(2, 20) / 10.0);
    AddCloud(Scene, Sprites.jumpCloud3D, x, y, width, height, speed);
  }
}

void StepJumpFrame(JumpState& state, SceneryLists& scenery, ContestResults& results, const ContestInput& input) {
  ClearScreen(0);
  Begin3D();
  Draw3DSprite(SkySprite3D, 0, 70, 255);
  UpdateClouds(scenery);
  End3D();
  StepPhase(state, scenery, results, input.swing);
  Begin3D();
  UpdateParticles(scenery);
  End3D();
  DrawFontText(LargeFont, "JUMP " + std::to_string(state.attempt), 20, 40, 30, 30, 255);
  DrawResultLines(results);
  if (input.f12) state.attempt = 4;
}

namespace {

// The three attempts. Each frame begins by showing what was drawn in the one before; the
// contest's last frame is never shown, the final screen draws over it.
Outcome Jump(JumpState& state) {
  FlipScreen();
  PauseWhenAsked();
  if (QuitRequested()) return Outcome::QuitRequested;
  for (;;) {
    const ContestInput input = ReadContestInput();
    StepJumpFrame(state, Scene, Results, input);
    if (CheckQuitKey(input) == Outcome::Escaped) return Outcome::Escaped;
    if (state.attempt > 3) return Outcome::Finished;
    FlipScreen();
    PauseWhenAsked();
    if (QuitRequested()) return Outcome::QuitRequested;
  }
}

}  // namespace

Outcome RunLongJump() {
  Song* song = PlayScreenTune(TuneModule::LongJump);

  JumpState state;
  SetUpLongJump(state);
  Outcome outcome = Jump(state);
  if (outcome == Outcome::Finished) outcome = ShowFinalScreen(state);
  FreeSong(song);
  Scene = SceneryLists{};
  return outcome;
}
