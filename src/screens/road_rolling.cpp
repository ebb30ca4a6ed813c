// Contest 2, road rolling: sixty seconds along a winding road, speed on Up, steering on
// Left and Right; the curves push outwards and leaving the road stops the chair.
#include "screens/road_rolling.h"

#include <string>

#include "effects/effects.h"
#include "game/assets.h"
#include "game/clicks.h"
#include "game/pause.h"
#include "game/results.h"
#include "maths/maths.h"
#include "music/player.h"
#include "platform/platform.h"
#include "screens/road_track.h"
#include "screens/scenery.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "screens/tunes.h"

namespace {

// Opens the 3-D block and draws the sky; the caller draws the backdrop and the clouds.
void BeginScene() {
  ClearScreen(0);
  Begin3D();
  Draw3DSprite(DuskSprite3D, 0, 0, 255);
}

void DrawRoadOnBackBuffer(const RollerPlace& roller) {
  Begin2D(0);
  DrawRoad(roller);
  End2D();
}

// The scene while the roller stands or rolls away: the sky, the backdrop where it stands, the
// clouds and the road, with the 3-D block left open for the roller.
void BeginStillScene() {
  BeginScene();
  DrawLayers(Scene);
  UpdateClouds(Scene);
  DrawRoadOnBackBuffer(Roller);
}

void DrawStatus(const RoadState& state, const ContestResults& results, int speedCell) {
  DrawFontText(SmallFont, "SPEED", 30, 400, 11, 16, 255);
  DrawFontText(LargeFont, std::to_string(state.speed), 0, 420, speedCell, speedCell, 200);
  DrawFontText(SmallFont, "SCORE", 30, 70, 11, 16, 255);
  DrawFontText(LargeFont, std::to_string(results.rolling), 0, 110, 32, 32, 200);
  DrawFontText(SmallFont, "TIME", 550, 400, 11, 16, 255);
  DrawFontText(LargeFont, std::to_string(state.timeLeft), 530, 420, 32, 32, 200);
}

void AnimateRoller(RoadState& state) {
  if (CountPast(state.animationCounter, 5)) {
    state.rollerFrame += 1;
    if (state.rollerFrame > 2) state.rollerFrame = 0;
  }
}

void Steer(RoadState& state, RollerPlace& roller, const ContestInput& input) {
  roller.tilt = 0.0f;
  state.rollerX = 280;
  if (input.left) {
    roller.lateral -= state.speed / 43;
    roller.tilt = -30.0f;
    state.rollerX = 260;
  }
  if (input.right) {
    roller.lateral += state.speed / 43;
    roller.tilt = 30.0f;
    state.rollerX = 300;
  }
  if (input.up) state.speed += 3;
  if (input.f12) state.timeLeft = 0;
  state.speed -= 1;
  if (state.speed > 100) state.speed = 100;
  if (state.speed < 0) state.speed = 0;
}

void MoveAlongTrack(RollerPlace& roller, int speed) {
  // The speed is never negative, so the roller only ever moves forwards: landing exactly on a
  // segment boundary is offset 0 of the next segment, and neither moves it back nor stops it.
  roller.trackOffset += speed;
  while (roller.trackOffset >= SegmentLength) {
    roller.trackOffset -= SegmentLength;
    roller.trackIndex += 1;
  }
}

// The bend under the roller pushes it outwards and drifts the clouds the other way. The push
// depends only on which way the road bends, not how sharply.
void PushOutwards(RollerPlace& roller, SceneryLists& scenery, int speed) {
  scenery.cloudDrift = 0;
  const int curve = Track[roller.trackIndex].curve;
  if (curve < 0) {
    scenery.cloudDrift = 1;
    roller.lateral += speed / 33;
  } else if (curve > 0) {
    scenery.cloudDrift = -1;
    roller.lateral -= speed / 33;
  }
}

// Earns half the speed every 31st frame; the shown score counts up towards it by one a frame.
void Score(RoadState& state, int32_t& shownScore) {
  if (CountPast(state.scoreTick, 30) && state.speed > 1) state.earnedScore += state.speed / 2;
  if (shownScore < state.earnedScore) shownScore += 1;
}

void StopOffTheRoad(RoadState& state, RollerPlace& roller) {
  if (roller.lateral > 120) {
    state.speed = 0;
    roller.lateral -= 15;
  }
  if (roller.lateral < -120) {
    state.speed = 0;
    roller.lateral += 15;
  }
}

Outcome WaitForSpace(const RoadState& state) {
  for (;;) {
    BeginStillScene();
    End3D();
    DrawStatus(state, Results, 32);
    DrawFontText(LargeFont, ForDeviceInHand(RoadStartPrompt), 150, 300, 30, 30, 255);
    const bool space = IsKeyDown(KeySpace) || PadButtonDown(PadButton::Start);
    FlipScreen();
    PauseWhenAsked();
    if (QuitRequested()) return Outcome::QuitRequested;
    if (space) return Outcome::Finished;
  }
}

// The roller rolls away upright, shrinking by one pixel every two frames, until a click.
Outcome ShowFinalScreen(RoadState& state) {
  return RunFramesUntilClicked([&] {
    BeginStillScene();
    AnimateRoller(state);
    if (state.finalSize > 4) {
      state.finalCounter += 2;
      if (state.finalCounter > 2) {
        state.finalCounter = 0;
        state.finalSize -= 1;
        state.finalRise += 0.5f;
      }
      const int frame = Sprites.rollerFrames3D[state.rollerFrame];
      Size3DSprite(frame, state.finalSize, state.finalSize);
      Draw3DSprite(frame, state.rollerX, 320 - RoundHalfEven(state.finalRise), 255);
    }
    End3D();
    DrawStatus(state, Results, 30);
    DrawFontText(LargeFont, "GAME OVER", 140, 250, 32, 32, 255);
  });
}

}  // namespace

void SetUpRoad(RoadState& state) {
  BuildTrack();
  Roller = RollerPlace{.trackIndex = 1};
  state = RoadState{};
  // The program plays the contest once; starting from empty lists lets it run again.
  Scene = SceneryLists{};
  for (int k = 0; k < 3; ++k) Size3DSprite(Sprites.rollerFrames3D[k], 96, 96);
  for (int i = 0; i < 3; ++i) AddLayerTile(Scene, Sprites.rollingSky3D, 320 * i, 100, 0.5f);
  for (int i = 0; i < 3; ++i) AddLayerTile(Scene, Sprites.rollingHills3D, 320 * i, 120, 1.0f);
  for (int i = 0; i < 3; ++i) AddLayerTile(Scene, Sprites.rollingCity3D, 320 * i, 140, 1.5f);
  for (int i = 0; i < 13; ++i) {
    // One draw per value, in this order.
    const int x = RandomRange(10, 600);
    const int y = RandomRange(1, 120);
    const int width = RandomRange(100, 200);
    const int height = RandomRange(40, 80);
    const float speed = float(RandomRange(5, 20) / 10.0 + 1.0);
    AddCloud(Scene, Sprites.rollingCloud3D, x, y, width, height, speed);
  }
}

void StepRoadFrame(RoadState& state, RollerPlace& roller, SceneryLists& scenery, ContestResults& results,
                   const ContestInput& input) {
  if (CountPast(state.secondCounter, 59)) state.timeLeft -= 1;
  BeginScene();
  Steer(state, roller, input);
  MoveAlongTrack(roller, state.speed);
  PushOutwards(roller, scenery, state.speed);
  if (state.speed > 1) {
    const float hill = float(Track[roller.trackIndex].hill);
    MoveLayers(scenery, float(scenery.cloudDrift), (hill / 10.0f) * (float(state.speed) / 10.0f));
  } else {
    DrawLayers(scenery);
  }
  UpdateClouds(scenery);
  Score(state, results.rolling);
  StopOffTheRoad(state, roller);
  DrawRoadOnBackBuffer(roller);
  if (state.speed > 0) AnimateRoller(state);
  const int frame = Sprites.rollerFrames3D[state.rollerFrame];
  Rotate3DSprite(frame, RoundHalfEven(roller.tilt));
  Draw3DSprite(frame, state.rollerX, 320, 255);
  End3D();
  DrawStatus(state, results, 32);
}

namespace {

// The driving frames until the time is up.
Outcome Drive(RoadState& state) {
  while (state.timeLeft > 0) {
    const ContestInput input = ReadContestInput();
    StepRoadFrame(state, Roller, Scene, Results, input);
    if (CheckQuitKey(input) == Outcome::Escaped) return Outcome::Escaped;
    FlipScreen();
    PauseWhenAsked();
    if (QuitRequested()) return Outcome::QuitRequested;
  }
  return Outcome::Finished;
}

}  // namespace

Outcome RunRoadRolling() {
  Song* song = PlayScreenTune(TuneModule::Rolling);

  RoadState state;
  SetUpRoad(state);
  Outcome outcome = WaitForSpace(state);
  if (outcome == Outcome::Finished) outcome = Drive(state);
  if (outcome == Outcome::Finished) outcome = ShowFinalScreen(state);

  Scene = SceneryLists{};
  FreeSong(song);
  return outcome;
}
