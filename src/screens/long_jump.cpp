// Contest 3, the long jump: a run-up driven by shaking the mouse, the take-off, the flight
// out of the chair, the tumble into the sand, three attempts in a row.
#include "screens/long_jump.h"

#include <string>

#include "effects/effects.h"
#include "music/player.h"
#include "platform/platform.h"
#include "screens/scenery.h"
#include "screens/screens.h"
#include "screens/tunes.h"
#include "shell/game_state.h"

namespace {

// Random values are drawn into locals first so they come in a fixed order.
void AddDustPuff(const JumpState& state) {
  const int x = RoundHalfEven(state.athleteX + float(RandomRange(10, 50)));
  const int life = RandomRange(14, 20);
  const int vy = -RandomRange(1, 3);
  AddParticle(x, 440, life, 4, 4, 155, -5, 2, 2, -1, vy, DustCloudSprite3D);
}

void AddTakeOffDust(const JumpState& state) {
  const int x = RoundHalfEven(state.athleteX + 40.0f);
  const int life = RandomRange(24, 30);
  const int vx = RandomRange(-2, 2);
  const int vy = RandomRange(-3, 0);
  AddParticle(x, 420, life, 4, 4, 155, -5, 2, 2, vx, vy, DustCloudSprite3D);
}

// The first of each pair shrinks through zero and grows again turned half a turn.
void AddSandSplash(const JumpState& state) {
  const int sandX = RoundHalfEven(state.athleteX + float(RandomRange(30, 80)));
  const int sandLife = RandomRange(60, 80);
  const int sandVx = RandomRange(-1, 1);
  AddParticle(sandX, 410, sandLife, 4, 4, 255, -3, -2, -2, sandVx, 0, DustCloudSprite3D);
  const int dustX = RoundHalfEven(state.athleteX + float(RandomRange(30, 80)));
  const int dustLife = RandomRange(24, 30);
  AddParticle(dustX, 420, dustLife, 4, 4, 155, -5, 2, 2, 0, -1, DustCloudSprite3D);
}

void DrawStreet(float scroll) {
  DrawSprite(StreetSprite, RoundHalfEven(scroll), 70, true);
}

void DrawResultLines() {
  for (int jump = 1; jump <= 3; ++jump) {
    const std::string line = "JUMP " + std::to_string(jump) + ": " + std::to_string(JumpResults[jump]);
    DrawFontText(2, line, 400, 10 + 20 * (jump - 1), 10, 10, 255);
  }
}

void RunUp(JumpState& state, int mouseDx) {
  state.runSpeed *= 0.95f;
  if (mouseDx > 5) state.shakeArmed = 1;
  if (state.shakeArmed == 1 && mouseDx < -5) {
    state.soundCounter += 1;
    if (state.soundCounter > 4) {
      PlaySound(PushSound);
      state.soundCounter = 0;
    }
    state.shakeArmed = 0;
    state.animationTimer += 1;
    state.runSpeed += 0.7f;
    state.jumpDistance += state.runSpeed * 5.5f;
  }
  state.athleteX += state.runSpeed;
  if (state.animationTimer > 1) {
    state.animationTimer = 0;
    state.runFrame += 1;
    if (state.runFrame > 3) state.runFrame = 0;
    AddDustPuff(state);
    AddDustPuff(state);
  }
  DrawStreet(state.runSpeed - state.athleteX);
  DrawSprite(JumperFrames[state.runFrame], RoundHalfEven(state.athleteX), 330, true);
  if (state.athleteX > 360.0f) state.phase = JumpPhase::TakeOff;
}

void TakeOff(JumpState& state) {
  // Once per take-off, as it begins: restarted on every frame of the phase it would stutter.
  if (state.takeOffTimer == 0) PlaySound(TakeOffSound);
  state.takeOffTimer += 1;
  DrawStreet(-state.athleteX);
  const int timer = state.takeOffTimer;
  if (timer < 20) {
    DrawSprite(JumperFrames[6], RoundHalfEven(state.athleteX), 320, true);
  } else if (timer > 20 && timer < 40) {
    DrawSprite(JumperFrames[7], RoundHalfEven(state.athleteX + 30.0f), 270, true);
  }
  if (timer > 40) {
    for (int i = 0; i < 4; ++i) {
      AddTakeOffDust(state);
      AddTakeOffDust(state);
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
  state.animationTimer += 1;
  if (state.animationTimer > 10) {
    state.animationTimer = 0;
    state.frameIndex += 1;
  }
  if (state.frameIndex > 9) state.frameIndex = 8;
  state.chairTimer += 1;
  DrawSprite(EmptyChairSprite, 360 - 5 * state.chairTimer, 270 - state.chairTimer, true);
  DrawSprite(JumperFrames[state.frameIndex], RoundHalfEven(state.athleteX), 270, true);
  if (state.flightX > 800.0f) {
    state.phase = JumpPhase::Landing;
    state.frameIndex = 0;
    state.animationTimer = 0;
    state.tumbleRow = RandomInt(1);
  }
}

void DrawTumble(const JumpState& state) {
  DrawStreet(-state.flightX);
  DrawSprite(TumbleFrames[state.tumbleRow][state.frameIndex], RoundHalfEven(state.athleteX), 320, true);
}

void Land(JumpState& state) {
  state.soundCounter += 1;
  if (state.soundCounter > 50) {
    PlaySound(TumbleSound);
    state.soundCounter = 0;
  }
  state.animationTimer += 1;
  if (state.animationTimer > 20) {
    state.animationTimer = 0;
    state.frameIndex += 1;
    if (state.frameIndex > 7) {
      state.phase = JumpPhase::Scoring;
      state.targetScore = RoundHalfEven(state.jumpDistance * 20.0f);
    }
  }
  state.athleteX += 1.0f;
  if (state.frameIndex == 2 && state.animationTimer == 3) {
    PlaySound(ImpactSound);
    for (int i = 0; i < 7; ++i) AddSandSplash(state);
  }
  DrawTumble(state);
}

void CountScore(JumpState& state) {
  DrawTumble(state);
  if (state.athleteX < 700.0f) {
    state.animationTimer += 1;
    if (state.animationTimer > 20) {
      state.animationTimer = 0;
      state.frameIndex += 1;
      // Frames 4 to 7 are the slide; he comes to rest on whichever shows at 700.
      if (state.frameIndex > 7) state.frameIndex = 4;
      AddDustPuff(state);
      AddDustPuff(state);
    }
    state.soundCounter += 1;
    if (state.soundCounter > 50) {
      PlaySound(SlideSound);
      state.soundCounter = 0;
    }
    state.athleteX += 1.0f;
  }
  int32_t& result = JumpResults[state.attempt];
  if (result < state.targetScore) {
    result += 10;
  } else {
    state.phase = JumpPhase::NextAttempt;
  }
  DrawFontText(1, std::to_string(RoundHalfEven(state.jumpDistance)) + " CM", 200, 340, 30, 30, 255);
  DrawFontText(1, "SCORE " + std::to_string(result), 150, 380, 30, 30, 255);
}

// No prompt: the next run-up starts in the next pass.
void StartNextAttempt(JumpState& state) {
  DrawStreet(-state.flightX);
  state.athleteX = 0.0f;
  state.phase = JumpPhase::RunUp;
  state.runSpeed = 0.0f;
  state.jumpDistance = 0.0f;
  state.attempt += 1;
}

void StepPhase(JumpState& state, int mouseDx) {
  switch (state.phase) {
    case JumpPhase::RunUp:
      RunUp(state, mouseDx);
      break;
    case JumpPhase::TakeOff:
      TakeOff(state);
      break;
    case JumpPhase::Flight:
      Fly(state);
      break;
    case JumpPhase::Landing:
      Land(state);
      break;
    case JumpPhase::Scoring:
      CountScore(state);
      break;
    case JumpPhase::NextAttempt:
      StartNextAttempt(state);
      break;
  }
}

void ShowFinalScreen(const JumpState& state) {
  do {
    ClearScreen(0);
    Begin3D();
    Draw3DSprite(SkySprite3D, 0, 70, 255);
    UpdateClouds();
    DrawStreet(-state.flightX);
    End3D();
    DrawFontText(1, "GAME OVER", 20, 40, 30, 30, 255);
    DrawResultLines();
    DrawFontText(1, "CONTEST FINISHED", 100, 340, 30, 30, 255);
    DrawFontText(1, "PRESS MOUSE", 150, 380, 30, 30, 255);
    UpdateClicks();
    FlipScreen();
  } while (GetClick(1) != ClickState::Clicked);
}

}  // namespace

void SetUpLongJump(JumpState& state) {
  state = JumpState{};
  // The program plays the contest once; leftovers of an earlier run are not carried in.
  ParticleList.clear();
  ClearClouds();
  for (int i = 0; i < 7; ++i) {
    const int x = RandomRange(10, 600);
    const int y = RandomRange(1, 50) + 80;
    const int width = RandomRange(100, 200);
    const int height = RandomRange(40, 80);
    const float speed = float(RandomRange(2, 20) / 10.0);
    AddCloud(JumpCloudSprite3D, x, y, width, height, speed);
  }
}

void StepJumpPass(JumpState& state, int mouseDx, bool f12Down) {
  ClearScreen(0);
  Begin3D();
  Draw3DSprite(SkySprite3D, 0, 70, 255);
  UpdateClouds();
  End3D();
  StepPhase(state, mouseDx);
  Begin3D();
  UpdateParticles();
  End3D();
  DrawFontText(1, "JUMP " + std::to_string(state.attempt), 20, 40, 30, 30, 255);
  DrawResultLines();
  if (f12Down) state.attempt = 4;
  CheckQuitKey();
}

void RunLongJump() {
  SetMusicFileCallbacks(OpenLongJumpModule, CloseMemoryFile, ReadMemoryFile, SeekMemoryFile, TellMemoryFile);
  Song* song = LoadSong("", nullptr);
  PlaySong(song);

  JumpState state;
  SetUpLongJump(state);
  // Each pass begins by showing the frame drawn in the one before.
  while (state.attempt <= 3) {
    FlipScreen();
    StepJumpPass(state, MouseMoveX(), KeyDown(KeyF12));
  }
  ShowFinalScreen(state);
  FreeSong(song);
  ClearClouds();
}
