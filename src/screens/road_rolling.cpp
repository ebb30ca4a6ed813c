// Contest 2, road rolling: sixty seconds along a winding road, speed on Up, steering on
// Left and Right; the curves push outwards and leaving the road stops the chair.
#include "screens/road_rolling.h"

#include <string>

#include "effects/effects.h"
#include "music/player.h"
#include "platform/platform.h"
#include "screens/road_track.h"
#include "screens/scenery.h"
#include "screens/screens.h"
#include "screens/tunes.h"
#include "shell/game_state.h"

namespace {

// Opens the 3-D block and draws the sky; the caller draws the backdrop and the clouds.
void BeginScene() {
  ClearScreen(0);
  Begin3D();
  Draw3DSprite(DuskSprite3D, 0, 0, 255);
}

void DrawRoadOnBackBuffer() {
  Begin2D(0);
  SetTransparentBackground(true);
  DrawRoad();
  End2D();
}

void DrawStatus(const RoadState& state, int speedCell) {
  DrawFontText(2, "SPEED", 30, 400, 11, 16, 255);
  DrawFontText(1, std::to_string(state.speed), 0, 420, speedCell, speedCell, 200);
  DrawFontText(2, "SCORE", 30, 70, 11, 16, 255);
  DrawFontText(1, std::to_string(RollingScore), 0, 110, 32, 32, 200);
  DrawFontText(2, "TIME", 550, 400, 11, 16, 255);
  DrawFontText(1, std::to_string(state.timeLeft), 530, 420, 32, 32, 200);
}

void AnimateRoller(RoadState& state) {
  state.animationCounter += 1;
  if (state.animationCounter > 5) {
    state.animationCounter = 0;
    state.rollerFrame += 1;
    if (state.rollerFrame > 2) state.rollerFrame = 0;
  }
}

void Steer(RoadState& state, const RoadKeys& keys) {
  RollerTilt = 0.0f;
  state.rollerX = 280;
  if (keys.left) {
    RollerLateral -= state.speed / 43;
    RollerTilt = -30.0f;
    state.rollerX = 260;
  }
  if (keys.right) {
    RollerLateral += state.speed / 43;
    RollerTilt = 30.0f;
    state.rollerX = 300;
  }
  if (keys.up) state.speed += 3;
  if (keys.f12) state.timeLeft = 0;
  state.speed -= 1;
  if (state.speed > 100) state.speed = 100;
  if (state.speed < 0) state.speed = 0;
}

void MoveAlongTrack(const RoadState& state) {
  // The speed is never negative, so the roller only ever moves forwards: landing exactly on a
  // segment boundary is offset 0 of the next segment, and neither moves it back nor stops it.
  TrackOffset += state.speed;
  while (TrackOffset >= SegmentLength) {
    TrackOffset -= SegmentLength;
    TrackIndex += 1;
  }
}

// The push depends only on which way the road bends, not how sharply.
void PushOutwards(const RoadState& state) {
  CloudDrift = 0;
  const int curve = Track[TrackIndex].curve;
  if (curve < 0) {
    CloudDrift = 1;
    RollerLateral += state.speed / 33;
  } else if (curve > 0) {
    CloudDrift = -1;
    RollerLateral -= state.speed / 33;
  }
}

void Score(RoadState& state) {
  state.scoreTick += 1;
  if (state.scoreTick > 30) {
    state.scoreTick = 0;
    if (state.speed > 1) state.earnedScore += state.speed / 2;
  }
  if (RollingScore < state.earnedScore) RollingScore += 1;
}

void StopOffTheRoad(RoadState& state) {
  if (RollerLateral > 120) {
    state.speed = 0;
    RollerLateral -= 15;
  }
  if (RollerLateral < -120) {
    state.speed = 0;
    RollerLateral += 15;
  }
}

RoadKeys ReadRoadKeys() {
  return RoadKeys{KeyDown(KeyLeft), KeyDown(KeyRight), KeyDown(KeyUp), KeyDown(KeyF12)};
}

void WaitForSpace(const RoadState& state) {
  for (;;) {
    BeginScene();
    DrawLayers();
    UpdateClouds();
    DrawRoadOnBackBuffer();
    End3D();
    DrawStatus(state, 32);
    DrawFontText(1, "PRESS SPACE", 150, 300, 30, 30, 255);
    const bool space = KeyDown(KeySpace);
    FlipScreen();
    if (space) return;
  }
}

// The roller rolls away upright, shrinking by one pixel every two frames, until a click.
void ShowFinalScreen(RoadState& state) {
  do {
    BeginScene();
    DrawLayers();
    UpdateClouds();
    DrawRoadOnBackBuffer();
    AnimateRoller(state);
    if (state.finalSize > 4) {
      state.finalCounter += 2;
      if (state.finalCounter > 2) {
        state.finalCounter = 0;
        state.finalSize -= 1;
        state.finalRise += 0.5f;
      }
      const int frame = RollerFrames3D[state.rollerFrame];
      Size3DSprite(frame, state.finalSize, state.finalSize);
      Draw3DSprite(frame, state.rollerX, 320 - RoundHalfEven(state.finalRise), 255);
    }
    End3D();
    DrawStatus(state, 30);
    DrawFontText(1, "GAME OVER", 140, 250, 32, 32, 255);
    UpdateClicks();
    FlipScreen();
  } while (GetClick(1) != ClickState::Clicked);
}

}  // namespace

void SetUpRoad(RoadState& state) {
  BuildTrack();
  TrackIndex = 1;
  TrackOffset = 0;
  RollerLateral = 0;
  RollerTilt = 0.0f;
  CloudDrift = 0;
  state = RoadState{};
  // The program plays the contest once; starting from empty lists lets it run again.
  LayerList.clear();
  ClearClouds();
  for (int k = 0; k < 3; ++k) Size3DSprite(RollerFrames3D[k], 96, 96);
  for (int i = 0; i < 3; ++i) AddLayerTile(RollingSkySprite3D, 320 * i, 100, 0.5f);
  for (int i = 0; i < 3; ++i) AddLayerTile(RollingHillsSprite3D, 320 * i, 120, 1.0f);
  for (int i = 0; i < 3; ++i) AddLayerTile(RollingCitySprite3D, 320 * i, 140, 1.5f);
  for (int i = 0; i < 13; ++i) {
    // One draw per value, in this order.
    const int x = RandomRange(10, 600);
    const int y = RandomRange(1, 120);
    const int width = RandomRange(100, 200);
    const int height = RandomRange(40, 80);
    const float speed = float(RandomRange(5, 20) / 10.0 + 1.0);
    AddCloud(RollingCloudSprite3D, x, y, width, height, speed);
  }
}

void DriveRoadFrame(RoadState& state, const RoadKeys& keys) {
  state.secondCounter += 1;
  if (state.secondCounter > 59) {
    state.secondCounter = 0;
    state.timeLeft -= 1;
  }
  BeginScene();
  Steer(state, keys);
  MoveAlongTrack(state);
  PushOutwards(state);
  if (state.speed > 1) {
    const float hill = float(Track[TrackIndex].hill);
    MoveLayers(float(CloudDrift), (hill / 10.0f) * (float(state.speed) / 10.0f));
  } else {
    DrawLayers();
  }
  UpdateClouds();
  Score(state);
  StopOffTheRoad(state);
  DrawRoadOnBackBuffer();
  if (state.speed > 0) AnimateRoller(state);
  const int frame = RollerFrames3D[state.rollerFrame];
  Rotate3DSprite(frame, RoundHalfEven(RollerTilt));
  Draw3DSprite(frame, state.rollerX, 320, 255);
  End3D();
  DrawStatus(state, 32);
  FlipScreen();
  CheckQuitKey();
}

void RunRoadRolling() {
  SetMusicFileCallbacks(OpenRollingModule, CloseMemoryFile, ReadMemoryFile, SeekMemoryFile, TellMemoryFile);
  Song* song = LoadSong("", nullptr);
  PlaySong(song);

  RoadState state;
  SetUpRoad(state);
  WaitForSpace(state);
  while (state.timeLeft > 0) DriveRoadFrame(state, ReadRoadKeys());
  ShowFinalScreen(state);

  ClearClouds();
  CloudDrift = 0;
  FreeSong(song);
}
