// Start-up, the fixed screen sequence and shut-down.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "effects/effects.h"
#include "music/audio_device.h"
#include "music/output.h"
#include "platform/platform.h"
#include "screens/score_table.h"
#include "screens/screens.h"
#include "shell/game_state.h"

namespace {

constexpr int ScratchSprite = 999;  // each sheet is loaded here and cut from it

[[noreturn]] void ExitProcess(int code) {
  std::exit(code);
}

ExitHandler CurrentExitHandler = ExitProcess;

// A missing asset is a broken build, not a reason to stop: say so once and carry on without it.
AssetBytes Asset(std::string_view name) {
  AssetBytes bytes = FindAsset(name);
  if (bytes.data == nullptr)
    std::fprintf(stderr, "zub: built-in asset %.*s is missing\n", int(name.size()), name.data());
  return bytes;
}

int Load(int id, std::string_view name, bool textureCapable) {
  AssetBytes bytes = Asset(name);
  if (bytes.data == nullptr) return 0;
  return LoadSprite(id, bytes.data, bytes.size, textureCapable);
}

int Load3D(int id, std::string_view name) {
  const int sprite = Load(id, name, true);
  return sprite == 0 ? 0 : Create3DSprite(id, sprite);
}

// Loads a sheet into the scratch sprite so that frames can be grabbed from it.
void LoadSheet(std::string_view name) {
  Load(ScratchSprite, name, false);
  SetCurrentBuffer(ScratchSprite);
}

int Cut(int x, int y, int width, int height, bool textureCapable) {
  return GrabSprite(0, x, y, width, height, textureCapable);
}

// A 4 x 256 gradient repeated across a 256 x 256 texture-capable sprite, made 3-D and zoomed.
void TileGradient(int id, std::string_view name, int width, int height) {
  Load(ScratchSprite, name, false);
  CreateSprite(id, 256, 256, true);
  Begin2D(id);
  for (int copy = 0; copy <= 256; copy += 4) {
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 4; ++x) PlotPixel(copy + x, y, SpritePixel(ScratchSprite, x, y));
    }
  }
  End2D();
  Create3DSprite(id, id);
  Size3DSprite(id, width, height);
}

void BuildBackdrops() {
  TileGradient(SkySprite3D, "images/sky_gradient.bmp", 640, 320);
  TileGradient(DuskSprite3D, "images/dusk_gradient.bmp", 640, 480);
  CreateSprite(BarsSprite3D, 256, 256, true);
  Begin2D(BarsSprite3D);
  DrawColourBars(255, 125, 2, 329045, 1);
  End2D();
  Create3DSprite(BarsSprite3D, BarsSprite3D);
  Size3DSprite(BarsSprite3D, 640, 480);
}

void LoadMagentaGroup() {
  Load(TitlePanelSprite, "images/title_panel.bmp", false);
  Sprites.introAthlete = Load(0, "images/intro_athlete.bmp", false);
  Sprites.introFace = Load(0, "images/intro_face.bmp", false);
  Sprites.rollingSky3D = Load3D(0, "images/rolling_sky.bmp");
  Sprites.rollingHills3D = Load3D(0, "images/rolling_hills.bmp");
  Sprites.rollingCity3D = Load3D(0, "images/rolling_city.bmp");

  LoadSheet("images/roller_sheet.bmp");
  for (int k = 0; k < 3; ++k) Sprites.rollerFrames3D[k] = Create3DSprite(0, Cut(96 * k, 0, 96, 96, true));
  SetCurrentBuffer(0);

  Sprites.roadPost3D = Load3D(0, "images/road_post.bmp");
  Sprites.street = Load(0, "images/street.bmp", false);
  Sprites.mountainBackdrop = Load(0, "images/mountain_backdrop.bmp", false);
  Sprites.airship = Load(0, "images/airship.bmp", false);
  Sprites.emptyChair = Load(0, "images/empty_chair.bmp", false);
  Sprites.powerBar = Load(0, "images/power_bar.bmp", false);

  LoadSheet("images/runner_sheet.bmp");
  for (int k = 0; k < 3; ++k) Sprites.runnerFrames[k] = Cut(64 * k, 0, 64, 70, false);
  LoadSheet("images/jumper_sheet.bmp");
  for (int k = 0; k < 6; ++k) Sprites.jumperFrames[k] = Cut(75 * k, 0, 75, 95, false);
  SetCurrentBuffer(0);
  Sprites.jumperFrames[6] = Load(0, "images/jumper_takeoff.bmp", false);
  Sprites.jumperFrames[7] = Load(0, "images/jumper_thrown.bmp", false);
  LoadSheet("images/jumper_flight.bmp");
  for (int k = 0; k < 2; ++k) Sprites.jumperFrames[8 + k] = Cut(140 * k, 0, 140, 64, false);

  constexpr std::string_view TumbleSheets[2] = {"images/tumble_flat.bmp", "images/tumble_rolled.bmp"};
  for (int row = 0; row < 2; ++row) {
    LoadSheet(TumbleSheets[row]);
    for (int k = 0; k < 9; ++k) {
      const int x = 148 * (k < 5 ? k : k - 5);
      const int y = k < 5 ? 0 : 117;
      Sprites.tumbleFrames[row][k] = Cut(x, y, 148, 117, false);
    }
  }
  SetCurrentBuffer(0);
}

void LoadFonts() {
  const AssetBytes small = Asset("images/font_small.bmp");
  if (small.data != nullptr) LoadFontSheet16(2, small.data, small.size);
  const AssetBytes large = Asset("images/font_large.bmp");
  if (large.data != nullptr) LoadFontSheet32(1, large.data, large.size);
}

void LoadBlackGroup() {
  Load3D(DustCloudSprite3D, "images/dust_cloud.bmp");
  Sprites.rollingCloud3D = Load3D(0, "images/rolling_cloud.bmp");
  Sprites.jumpCloud3D = Load3D(0, "images/jump_cloud.bmp");
  constexpr std::string_view Sounds[5] = {"sounds/push.wav", "sounds/takeoff.wav", "sounds/tumble.wav",
                                          "sounds/slide.wav", "sounds/impact.wav"};
  for (int id = 1; id <= 5; ++id) {
    const AssetBytes wav = Asset(Sounds[id - 1]);
    if (wav.data != nullptr) LoadSound(id, wav.data, wav.size);
  }
}

// The window was closed or went away, or the process was told to quit. In a contest nothing
// is saved (as with Escape there); on the high-score screen the table is saved first, with the
// music already stopped, as the screen itself would.
void QuitFromWindow() {
  StopOutput();
  ShutDown(SaveHighScoresOnQuit());
}

[[noreturn]] void FailStartUp() {
  ClosePlatform();
  CurrentExitHandler(1);
  std::exit(1);
}

}  // namespace

void SetExitHandler(ExitHandler handler) {
  CurrentExitHandler = handler != nullptr ? handler : ExitProcess;
}

void StartUp() {
  // Without a window there is nothing to play on: the platform has said why in one line.
  if (!InitPlatform()) FailStartUp();
  SetAudioDevice(PlatformAudioDevice());  // the music streams through the sound-effect mixer's device
  SetQuitHandler(QuitFromWindow);
  InitEffects();
  InitScoreTable(10, "scores.dat");
  LoadScoreTable();
  ResetGameState();  // the scroll texts go into their slots

  if (!OpenScreen(640, 480, "Zub")) FailStartUp();
  OpenSound();
  SetFrameRate(60);
  SetTextureFiltering(true);

  InitStarLayers(50);
  const AssetBytes stars = Asset("images/star_sheet.bmp");
  CreateStarLayer(1, 50, 0, 0, 640, 480, stars.data, stars.size);

  SetDefaultTransparentColour(0, 0, 0);
  BuildBackdrops();
  SetDefaultTransparentColour(255, 0, 255);
  LoadMagentaGroup();
  LoadFonts();
  SetDefaultTransparentColour(0, 0, 0);
  LoadBlackGroup();
  Sprites.mirrorBall3D = Load3D(0, "images/mirror_ball.bmp");
}

int RunScreenSequence() {
  Shell.sequenceStep = 1;
  RunTitleScreen();
  Shell.sequenceStep = 2;
  RunIntroScreen(1);
  Shell.sequenceStep = 3;
  RunMountainRunning();
  Shell.sequenceStep = 4;
  RunIntroScreen(2);
  Shell.sequenceStep = 5;
  RunRoadRolling();
  Shell.sequenceStep = 6;
  RunIntroScreen(3);
  Shell.sequenceStep = 7;
  RunLongJump();
  Shell.sequenceStep = 8;
  RunIntroScreen(5);
  Shell.sequenceStep = 9;
  RunResultsScreen();
  Shell.sequenceStep = 10;
  return RunHighScoreScreen();
}

void ShutDown(int exitCode) {
  StopOutput();
  ClosePlatform();
  CurrentExitHandler(exitCode);
  std::exit(exitCode);  // a handler that returns still ends the process
}
