// Start-up, the reset of what playing changes, the fixed screen sequence and shut-down.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "effects/effects.h"
#include "game/assets.h"
#include "game/clicks.h"
#include "game/results.h"
#include "music/output.h"
#include "platform/platform.h"
#include "scores/score_table.h"
#include "screens/screens.h"
#include "sheet_cuts.h"
#include "shell/shell.h"

ShellState Shell;

namespace {

constexpr int ScratchSprite = 999;  // each sheet is loaded here and cut from it
constexpr int HighScoreStep = 10;   // the sequence's last step

[[noreturn]] void ExitProcess(int code) {
  std::exit(code);
}

ExitHandler CurrentExitHandler = ExitProcess;

// Every load names the asset on stderr when it is missing or will not load (NeedAsset,
// LoadPictureAsset, LoadSoundAsset) and goes on without it.
int Load(int id, std::string_view name, bool textureCapable) {
  return LoadPictureAsset(id, name, NeedAsset(name), textureCapable);
}

int Load3D(int id, std::string_view name) {
  const int sprite = Load(id, name, true);
  return sprite == 0 ? 0 : Create3DSprite(id, sprite);
}

// Loads a sheet into the scratch sprite and grabs its frames, in order, into frames[0..];
// the back buffer is the grab source again afterwards.
void CutSheet(const SheetCut& cut, std::span<int> frames, bool textureCapable) {
  Load(ScratchSprite, cut.sheet, false);
  SetCurrentBuffer(ScratchSprite);
  for (int k = 0; k < cut.frames; ++k) {
    frames[k] = GrabSprite(0, FrameX(cut, k), FrameY(cut, k), cut.frameWidth, cut.frameHeight, textureCapable);
  }
  SetCurrentBuffer(0);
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

// The colour bars behind the introductions, the results and the high scores: dark red at the
// left and right edges, shaded to black towards the middle, the same in every row.
constexpr uint32_t BarsDarkRed = 0x050555;  // 0xBBGGRR: red 85, green 5, blue 5

void BuildBackdrops() {
  TileGradient(SkySprite3D, "images/sky_gradient.bmp", 640, 320);
  TileGradient(DuskSprite3D, "images/dusk_gradient.bmp", 640, 480);
  CreateSprite(BarsSprite3D, 256, 256, true);
  Begin2D(BarsSprite3D);
  // A darkening of up to 125 turns the red black from a quarter of the way in from each edge.
  DrawColourBars(255, 125, 2, BarsDarkRed, BarMode::Vertical);
  End2D();
  Create3DSprite(BarsSprite3D, BarsSprite3D);
  Size3DSprite(BarsSprite3D, 640, 480);
}

void LoadMagentaGroup() {
  Load(TitlePanelSprite, "images/title_panel.bmp", false);
  Sprites.introAthlete = Load(0, "images/intro_athlete.bmp", false);
  Sprites.introFace = Load(0, "images/intro_face.bmp", false);
  Sprites.introCaptionKeys = Load(0, "images/intro_caption_keys.bmp", false);
  Sprites.introCaptionPad = Load(0, "images/intro_caption_pad.bmp", false);
  Sprites.rollingSky3D = Load3D(0, "images/rolling_sky.bmp");
  Sprites.rollingHills3D = Load3D(0, "images/rolling_hills.bmp");
  Sprites.rollingCity3D = Load3D(0, "images/rolling_city.bmp");

  CutSheet(RollerCut, Sprites.rollerFrames3D, true);
  for (int k = 0; k < RollerCut.frames; ++k) Sprites.rollerFrames3D[k] = Create3DSprite(0, Sprites.rollerFrames3D[k]);

  Sprites.roadPost3D = Load3D(0, "images/road_post.bmp");
  Sprites.street = Load(0, "images/street.bmp", false);
  Sprites.mountainBackdrop = Load(0, "images/mountain_backdrop.bmp", false);
  Sprites.airship = Load(0, "images/airship.bmp", false);
  Sprites.emptyChair = Load(0, "images/empty_chair.bmp", false);
  Sprites.powerBar = Load(0, "images/power_bar.bmp", false);

  CutSheet(RunnerCut, Sprites.runnerFrames, false);
  CutSheet(JumperCut, Sprites.jumperFrames, false);
  Sprites.jumperFrames[6] = Load(0, "images/jumper_takeoff.bmp", false);
  Sprites.jumperFrames[7] = Load(0, "images/jumper_thrown.bmp", false);
  CutSheet(FlightCut, std::span(Sprites.jumperFrames).subspan(8), false);
  CutSheet(TumbleFlatCut, Sprites.tumbleFrames[0], false);
  CutSheet(TumbleRolledCut, Sprites.tumbleFrames[1], false);
}

// A font whose sheet would not load has no glyph at all.
bool HasGlyphs(int font) {
  const auto& glyphs = GlyphTable[font];
  return std::any_of(glyphs.begin(), glyphs.end(), [](int glyph) { return glyph != 0; });
}

void LoadFont(int font, std::string_view name, int (*loadSheet)(int font, const void* bmp, std::size_t size)) {
  const AssetBytes sheet = NeedAsset(name);
  if (sheet.data == nullptr) return;
  loadSheet(font, sheet.data, sheet.size);
  if (!HasGlyphs(font)) ReportAssetFailure("font sheet", name);
}

void LoadFonts() {
  LoadFont(SmallFont, "images/font_small.bmp", LoadFontSheet16);
  LoadFont(LargeFont, "images/font_large.bmp", LoadFontSheet32);
}

struct SoundFile {
  int id = 0;
  std::string_view name;
};
constexpr std::array<SoundFile, 5> SoundFiles = {{
    {PushSound, "sounds/push.wav"},
    {TakeOffSound, "sounds/takeoff.wav"},
    {TumbleSound, "sounds/tumble.wav"},
    {SlideSound, "sounds/slide.wav"},
    {ImpactSound, "sounds/impact.wav"},
}};

// Without a sound device no sound loads (OpenSound has said so), so none is tried.
void LoadBlackGroup(bool soundOpen) {
  Load3D(DustCloudSprite3D, "images/dust_cloud.bmp");
  Sprites.rollingCloud3D = Load3D(0, "images/rolling_cloud.bmp");
  Sprites.jumpCloud3D = Load3D(0, "images/jump_cloud.bmp");
  for (const SoundFile& sound : SoundFiles) {
    if (soundOpen) LoadSoundAsset(sound.id, sound.name, NeedAsset(sound.name));
  }
}

// The flakes of the name entry; a sheet that would not load leaves them without frames.
void CreateStars() {
  constexpr std::string_view Name = "images/star_sheet.bmp";
  const AssetBytes sheet = NeedAsset(Name);
  CreateStarLayer(1, 50, 0, 0, 640, 480, sheet.data, sheet.size);
  if (sheet.data != nullptr && Stars.frames[1][1] == 0) ReportAssetFailure("star sheet", Name);
}

// The display connection broke, noticed inside a call to the display library that ends the
// process if this returns (see SetDisplayLostHandler): the game cannot go back to the screen
// it was in, so the end of the sequence runs from here. In a contest nothing is saved, as on
// any quit request there; once the high-score screen has begun its table is saved, with the
// music stopped first and nothing drawn, and the exit code tells how that went.
[[noreturn]] void EndAfterDisplayLoss() {
  StopOutput(MusicOutput);
  ShutDown(SaveHighScores() ? ExitSucceeded : ExitFailed);
}

[[noreturn]] void FailStartUp() {
  ClosePlatform();
  CurrentExitHandler(ExitFailed);
  std::exit(ExitFailed);
}

}  // namespace

void SetExitHandler(ExitHandler handler) {
  CurrentExitHandler = handler != nullptr ? handler : ExitProcess;
}

void ResetGameState() {
  Results = ContestResults{};
  Shell = ShellState{};
  Clicks = ClickTracking{};
  Effects = EffectState{};
  ResetScreens();  // the scroll texts go back into the slots the effects' reset emptied
}

void StartUp(const StartSettings& settings) {
  // Without a window there is nothing to play on: the platform has said why in one line.
  if (!InitPlatform()) FailStartUp();
  if (settings.scores.forLackOfHome) {
    std::fprintf(stderr,
                 "zub: neither XDG_DATA_HOME nor HOME names a folder, so the high scores are kept in %s in the "
                 "working directory\n",
                 settings.scores.file.c_str());
  }
  if (settings.scores.passedOverOthersTable) {
    std::fprintf(stderr,
                 "zub: scores.dat in the working directory belongs to another user, so the high scores are kept in "
                 "%s instead\n",
                 settings.scores.file.c_str());
  }
  SetAudioDevice(PlatformAudioDevice());  // the music streams through the sound-effect mixer's device
  SetDisplayLostHandler(EndAfterDisplayLoss);
  InitEffects();
  InitScoreTable(HighScoreRows, settings.scores.file, settings.scores.folder);
  LoadScoreTable();
  ResetGameState();  // the scroll texts go into their slots

  if (!OpenScreen(640, 480, "Zub", !settings.windowed)) FailStartUp();
  const bool soundOpen = OpenSound();
  SetFrameRate(60);
  SetTextureFiltering(true);

  InitStarLayers(50);
  CreateStars();

  SetDefaultTransparentColour(0, 0, 0);
  BuildBackdrops();
  SetDefaultTransparentColour(255, 0, 255);
  LoadMagentaGroup();
  LoadFonts();
  SetDefaultTransparentColour(0, 0, 0);
  LoadBlackGroup(soundOpen);
  Sprites.mirrorBall3D = Load3D(0, "images/mirror_ball.bmp");
}

int RunScreenSequence() {
  // Steps 1..10, each run once while the one before finished.
  using Step = Outcome (*)();
  constexpr std::array<Step, 10> Steps = {
      RunTitleScreen,                    // 1
      [] { return RunIntroScreen(1); },  // 2: the mountain run's introduction
      RunMountainRunning,                // 3
      [] { return RunIntroScreen(2); },  // 4: the road roll's
      RunRoadRolling,                    // 5
      [] { return RunIntroScreen(3); },  // 6: the long jump's
      RunLongJump,                       // 7
      [] { return RunIntroScreen(5); },  // 8: the results'
      RunResultsScreen,                  // 9
      RunHighScoreScreen,                // 10
  };
  Outcome outcome = Outcome::Finished;
  for (std::size_t step = 0; step < Steps.size() && outcome == Outcome::Finished; ++step) {
    Shell.sequenceStep = static_cast<int>(step) + 1;
    outcome = Steps[step]();
  }
  // Escape in a contest or a quit request before the high-score screen: nothing is saved. The
  // high-score screen's table is saved however that screen ended, by Escape on the table or by
  // a quit request, with the name typed so far.
  if (Shell.sequenceStep != HighScoreStep) return ExitSucceeded;
  return SaveHighScores() ? ExitSucceeded : ExitFailed;
}

void ShutDown(int exitCode) {
  // Shut-down can be entered again from inside itself (the display lost while the platform
  // closes runs the display-lost handler): the code chosen first stands.
  static int chosenCode = -1;
  if (chosenCode < 0) chosenCode = exitCode;
  exitCode = chosenCode;
  StopOutput(MusicOutput);
  ClosePlatform();
  CurrentExitHandler(exitCode);
  std::exit(exitCode);  // a handler that returns still ends the process
}
