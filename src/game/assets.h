// The built-in assets: the files compiled into the executable, found by their path, and the ids
// under which start-up makes the pictures and sounds the screens draw and play.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The asset files compiled into the executable (cmake/embed_assets.cmake lists them).
struct AssetBytes {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};
// The asset by its path under assets/, e.g. "images/title_panel.bmp"; {nullptr, 0} when absent.
AssetBytes FindAsset(std::string_view name);

// Loading the built-in assets by name. An asset that is missing, or will not load, is named on
// stderr once for each asset and failure in a run ("zub: the picture images/street.bmp would not
// load (<why>)"), and the load goes on as the runtime's operation does without it.
// The asset as FindAsset finds it; when it is missing, says so.
AssetBytes NeedAsset(std::string_view name);
// LoadSprite of the picture `name`, whose bytes the caller found (null for a missing one, which
// NeedAsset has said): the sprite id, or 0 when it will not load, which it says.
int LoadPictureAsset(int id, std::string_view name, AssetBytes bytes, bool textureCapable);
// LoadSound of the sound `name` the same way: false when it will not load, which it says. Call
// it with the sound device open: without one no sound loads, and that is no fault of the sound's.
bool LoadSoundAsset(int id, std::string_view name, AssetBytes bytes);
// Says that the asset `name` (a `kind` such as "font sheet") came to nothing in an operation that
// reports nothing itself (the fonts, the star sheet), with SDL's reason.
void ReportAssetFailure(std::string_view kind, std::string_view name);

// Pictures start-up makes under fixed ids.
constexpr int SkySprite3D = 193;         // long jump sky, zoomed 640 x 320
constexpr int DuskSprite3D = 192;        // road roll backdrop, zoomed 640 x 480
constexpr int BarsSprite3D = 195;        // colour bars, zoomed 640 x 480
constexpr int DustCloudSprite3D = 1503;  // long jump dust and sand
constexpr int TitlePanelSprite = 2222;   // logo panel of the title screen

// Pictures start-up loads under ids of their own.
struct LoadedSprites {
  int introAthlete = 0;      // athlete thrown out of his chair
  int introFace = 0;         // grimacing face blinked over him
  int introCaptionKeys = 0;  // the picture's caption asking for the keyboard's Space instead
  int introCaptionPad = 0;   // and for the pad's A button
  int rollingSky3D = 0;      // road roll parallax layers, far to near
  int rollingHills3D = 0;
  int rollingCity3D = 0;
  std::array<int, 4> rollerFrames3D{};  // 0..2: the athlete from behind
  int roadPost3D = 0;                   // striped roadside post
  int street = 0;                       // long jump street, magenta sky
  int mountainBackdrop = 0;             // slope with the goal banner
  int airship = 0;
  int emptyChair = 0;
  int powerBar = 0;                                   // gauge scale
  std::array<int, 4> runnerFrames{};                  // 0..2: mountain run athlete
  std::array<int, 12> jumperFrames{};                 // 0..5 run-up, 6 take-off, 7 thrown out, 8..9 flight
  std::array<std::array<int, 10>, 2> tumbleFrames{};  // [row][0..8] landing tumbles
  int rollingCloud3D = 0;
  int jumpCloud3D = 0;
  int mirrorBall3D = 0;
};
extern LoadedSprites Sprites;  // the ids start-up gave the pictures it loaded; 0 before start-up

// Sound effect ids; start-up loads each under its id.
constexpr int PushSound = 1;
constexpr int TakeOffSound = 2;
constexpr int TumbleSound = 3;
constexpr int SlideSound = 4;
constexpr int ImpactSound = 5;
