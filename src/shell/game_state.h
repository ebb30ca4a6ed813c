// The shared game state: contest results, road colours, the ids of every built-in
// asset, click tracking and the quit key, start-up and shut-down. The one header
// where the screens meet.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// ---------------------------------------------------------------- contest results (zero at start-up)
extern std::array<int32_t, 5> MountainRoundScores;  // rounds 1..3 of the mountain run
extern int32_t RollingScore;                        // the road roll
extern std::array<int32_t, 5> JumpResults;          // long jumps 1..3
extern int32_t OverallScore;                        // sum of the seven results, set by the results screen

// ---------------------------------------------------------------- road colours
struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};
extern Rgb RoadColour1;  // grass of striped segments
extern Rgb RoadColour2;  // grass of the other segments
extern Rgb RoadColour3;  // road surface
extern Rgb RoadColour4;  // kerbs and centre dash

// ---------------------------------------------------------------- built-in assets
// The asset files compiled into the executable (cmake/embed_assets.cmake lists them).
struct AssetBytes {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};
// The asset by its path under assets/, e.g. "images/title_panel.bmp"; {nullptr, 0} when absent.
AssetBytes FindAsset(std::string_view name);

// ---------------------------------------------------------------- asset ids (Part of start-up)
constexpr int SkySprite3D = 193;         // long jump sky, zoomed 640 x 320
constexpr int DuskSprite3D = 192;        // road roll backdrop, zoomed 640 x 480
constexpr int BarsSprite3D = 195;        // colour bars, zoomed 640 x 480
constexpr int ScratchSprite = 999;       // each sheet is loaded here and cut from it
constexpr int DustCloudSprite3D = 1503;  // long jump dust and sand
constexpr int TitlePanelSprite = 2222;   // logo panel of the title screen

extern int IntroAthleteSprite;  // athlete thrown out of his chair
extern int IntroFaceSprite;     // grimacing face blinked over him
extern int RollingSkySprite3D;  // road roll parallax layers
extern int RollingHillsSprite3D;
extern int RollingCitySprite3D;
extern std::array<int, 4> RollerFrames3D;  // 0..2: the athlete from behind
extern int RoadPostSprite3D;               // striped roadside post
extern int StreetSprite;                   // long jump street, magenta sky
extern int MountainBackdropSprite;         // slope with the goal banner
extern int AirshipSprite;
extern int EmptyChairSprite;
extern int PowerBarSprite;                               // gauge scale
extern std::array<int, 4> RunnerFrames;                  // 0..2: mountain run athlete
extern std::array<int, 12> JumperFrames;                 // 0..5 run-up, 6 take-off, 7 thrown out, 8..9 flight
extern std::array<std::array<int, 10>, 2> TumbleFrames;  // [row][0..8] landing tumbles
extern int RollingCloudSprite3D;
extern int JumpCloudSprite3D;
extern int MirrorBallSprite3D;

// Sound effect ids.
constexpr int PushSound = 1;
constexpr int TakeOffSound = 2;
constexpr int TumbleSound = 3;
constexpr int SlideSound = 4;
constexpr int ImpactSound = 5;

// ---------------------------------------------------------------- click tracking and the quit key
enum class ClickState : int32_t { Idle = 0, Held = 1, Clicked = 2 };
extern std::array<ClickState, 3> ClickTrackers;  // 0 left button, 1 right button, 2 unused

int UpdateClicks();               // steps both trackers from this frame's mouse state; returns 0
ClickState GetClick(int button);  // 1 left, 2 right (clamped); does not consume a click
int CheckQuitKey();               // Escape down: shuts the program down and does not return; else 0

// ---------------------------------------------------------------- start-up, sequence, shut-down
void ResetGameState();  // every global above back to its start-up value
void StartUp();         // the start-up steps: facilities, effects, score table, screen, assets
// Title, the contests with their introductions, results, high scores; returns the exit code:
// 0, or 1 when the high-score table could not be saved.
int RunScreenSequence();
extern int SequenceStep;  // the step of the sequence running now, 1..10 (0 before the first)
// Closes every facility, the music output included, and ends the process with the code: 0 for
// every ordinary end (Escape included), 1 after a failed save of the table.
[[noreturn]] void ShutDown(int exitCode = 0);
// Replaces how ShutDown ends the process (tests); the handler must not return.
using ExitHandler = void (*)(int code);
void SetExitHandler(ExitHandler handler);
