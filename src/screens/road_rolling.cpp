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
#include "screens/contest_input.h"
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

void DrawRoadOnBackBuffer(const RoadTrack& track, const RollerPlace& roller) {
  Begin2D(0);
  DrawRoad(track, roller);
  End2D();
}

// The scene while the roller stands or rolls away: the sky, the backdrop where it stands, the
// clouds and the road, with the 3-D block left open for the roller.
void BeginStillScene(const RoadTrack& track, const RollerPlace& roller, SceneryLists& scenery) {
  BeginScene();
  DrawLayers(scenery);
  UpdateClouds(scenery);
  DrawRoadOnBackBuffer(track, roller);
}

void DrawStatus(const RoadState& state, const ContestResults& results, int speedCell) {
  DrawFontText(SmallFont, "SPEED", 30, 400, 11, 16, 255);
  DrawFontText(LargeFont, std::to_string(state.speed), 0, 420, speedCell, speedCell, 200);
  DrawFontText(SmallFont, "SCORE", 30, 70, 11, 16, 255);
  DrawFontText(LargeFont, std::to_string(results.rolling), 0, 110, 32, 32, 200);
  DrawFontText(SmallFont, "TIME", 550, 400, 11, 16, 255);
  DrawFontText(LargeFont, std::to_string(state.timeLeft), 530, 420, 32, 32, 200);
}

Outcome WaitForSpace(const RoadState& state, const RoadTrack& track, const RollerPlace& roller, SceneryLists& scenery,
                     const ContestResults& results) {
  for (;;) {
    BeginStillScene(track, roller, scenery);
    End3D();
    DrawStatus(state, results, 32);
    DrawFontText(LargeFont, ForDeviceInHand(RoadStartPrompt), 150, 300, 30, 30, 255);
    const bool space = IsKeyDown(KeySpace) || PadButtonDown(PadButton::Start);
    FlipScreen();
    PauseWhenAsked();
    if (QuitRequested()) return Outcome::QuitRequested;
    if (space) return Outcome::Finished;
  }
}

// The roller rolls away upright, shrinking by one pixel every two frames, until a click.
Outcome ShowFinalScreen(RoadState& state, const RoadTrack& track, const RollerPlace& roller, SceneryLists& scenery,
                        const ContestResults& results) {
  return RunFramesUntilClicked([&] {
    BeginStillScene(track, roller, scenery);
    if (StepRoadFinalFrame(state)) {
      const int frame = Sprites.rollerFrames3D[state.rollerFrame];
      Size3DSprite(frame, state.finalSize, state.finalSize);
      Draw3DSprite(frame, state.rollerX, 320 - RoundHalfEven(state.finalRise), 255);
    }
    End3D();
    DrawStatus(state, results, 30);
    DrawFontText(LargeFont, "GAME OVER", 140, 250, 32, 32, 255);
  });
}

}  // namespace

void SetUpRoad(RoadState& state, RoadTrack& track, RollerPlace& roller, SceneryLists& scenery) {
  BuildTrack(track, RandomInt);
  SetUpRoadRoll(state, roller);
  // The program plays the contest once; starting from empty lists lets it run again.
  scenery = SceneryLists{};
  for (int k = 0; k < 3; ++k) Size3DSprite(Sprites.rollerFrames3D[k], 96, 96);
  for (int i = 0; i < 3; ++i) AddLayerTile(scenery, Sprites.rollingSky3D, 320 * i, 100, 0.5f);
  for (int i = 0; i < 3; ++i) AddLayerTile(scenery, Sprites.rollingHills3D, 320 * i, 120, 1.0f);
  for (int i = 0; i < 3; ++i) AddLayerTile(scenery, Sprites.rollingCity3D, 320 * i, 140, 1.5f);
  for (int i = 0; i < 13; ++i) {
    // One draw per value, in this order.
    const int x = RandomRange(10, 600);
    const int y = RandomRange(1, 120);
    const int width = RandomRange(100, 200);
    const int height = RandomRange(40, 80);
    const float speed = float(RandomRange(5, 20) / 10.0 + 1.0);
    AddCloud(scenery, Sprites.rollingCloud3D, x, y, width, height, speed);
  }
}

void PlayRoadFrame(RoadState& state, const RoadTrack& track, RollerPlace& roller, SceneryLists& scenery,
                   ContestResults& results, const ContestInput& input) {
  const RoadFrame frame = StepRoadFrame(state, roller, track, results.rolling, input);
  BeginScene();
  // The backdrop moves with the roll and the hill under the roller; the clouds drift with the bend.
  scenery.cloudDrift = frame.cloudDrift;
  if (frame.rolled > 1) {
    const float hill = float(track[roller.trackIndex].hill);
    MoveLayers(scenery, float(scenery.cloudDrift), (hill / 10.0f) * (float(frame.rolled) / 10.0f));
  } else {
    DrawLayers(scenery);
  }
  UpdateClouds(scenery);
  DrawRoadOnBackBuffer(track, roller);
  const int sprite = Sprites.rollerFrames3D[state.rollerFrame];
  Rotate3DSprite(sprite, RoundHalfEven(roller.tilt));
  Draw3DSprite(sprite, state.rollerX, 320, 255);
  End3D();
  DrawStatus(state, results, 32);
}

namespace {

// The driving frames until the time is up.
Outcome Drive(RoadState& state, const RoadTrack& track, RollerPlace& roller, SceneryLists& scenery,
              ContestResults& results) {
  while (state.timeLeft > 0) {
    const ContestInput input = ReadContestInput();
    PlayRoadFrame(state, track, roller, scenery, results, input);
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
  SetUpRoad(state, Track, Roller, Scene);
  Outcome outcome = WaitForSpace(state, Track, Roller, Scene, Results);
  if (outcome == Outcome::Finished) outcome = Drive(state, Track, Roller, Scene, Results);
  if (outcome == Outcome::Finished) outcome = ShowFinalScreen(state, Track, Roller, Scene, Results);

  Scene = SceneryLists{};
  FreeSong(song);
  return outcome;
}
