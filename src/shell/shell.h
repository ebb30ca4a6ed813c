// The shared game state: the contest results, the built-in assets and the ids start-up gave
// them, the shell's own state (the sequence step and click tracking), start-up,
// the reset and shut-down. The one header where the screens meet.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// ---------------------------------------------------------------- contest results
struct ContestResults {
  std::array<int32_t, 5> mountainRounds{};  // rounds 1..3 of the mountain run
  int32_t rolling = 0;                      // the road roll
  std::array<int32_t, 5> jumps{};           // long jumps 1..3
  int32_t overall = 0;                      // sum of the seven results, set by the results screen
};
extern ContestResults Results;  // what the contests scored; zero at start-up

// ---------------------------------------------------------------- built-in assets
// The asset files compiled into the executable (cmake/embed_assets.cmake lists them).
struct AssetBytes {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};
// The asset by its path under assets/, e.g. "images/title_panel.bmp"; {nullptr, 0} when absent.
AssetBytes FindAsset(std::string_view name);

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

// ---------------------------------------------------------------- the shell's own state
enum class ClickState : int32_t { Idle = 0, Held = 1, Clicked = 2 };
struct ShellState {
  int sequenceStep = 0;                       // the step of the sequence running now, 1..10 (0 before the first)
  std::array<ClickState, 3> clickTrackers{};  // 0 left button, 1 right button, 2 unused
};
extern ShellState Shell;  // where the screen sequence is, and the mouse buttons' click trackers

// ---------------------------------------------------------------- how a screen ends
// What a screen procedure returns to the sequence, and what the checks inside its frame loop
// return: the loop goes on while they say Continue.
enum class Outcome {
  Continue,       // nothing ends the loop
  Finished,       // the screen's own end: a click, Space, the button down, Escape on the table
  Escaped,        // Escape in a contest's play: the program ends at once and saves nothing
  QuitRequested,  // the window was closed or went away, or SIGTERM, SIGINT or SIGHUP came
};

// ---------------------------------------------------------------- click tracking
// The left button as every device gives it, down in this frame: the mouse's left button, Space,
// Return, and the pad's South and Start buttons.
bool LeftButtonDown();
int UpdateClicks();               // steps both trackers from this frame's buttons; returns 0
ClickState GetClick(int button);  // 1 left, 2 right (clamped); does not consume a click
// The frame loop of a screen that waits for a click: draws a frame with `drawFrame`, steps the
// click trackers and flips, until the left button's tracker reads Clicked (Finished) or a quit
// is asked for (QuitRequested).
Outcome RunFramesUntilClicked(const std::function<void()>& drawFrame);

// ---------------------------------------------------------------- start-up, sequence, reset, shut-down
// Where the high-score table is read and saved.
struct ScorePlace {
  std::string file = "scores.dat";     // the table; a relative name is taken from the working directory
  std::string folder;                  // made by the first save when missing (mode 0700); empty: none is
  bool forLackOfHome = false;          // neither XDG_DATA_HOME nor HOME was there to find a place by
  bool passedOverOthersTable = false;  // another user's scores.dat in the working directory was not used
};
// What the command line and the environment chose for this run.
struct StartSettings {
  ScorePlace scores;
  bool windowed = false;  // open in a window instead of full screen
};
// The start-up steps: facilities, effects, score table, the reset, screen and sound, assets.
// Without a place of its own for the table, or when it passed over another user's table in the
// working directory, it says so once, when a display is there.
void StartUp(const StartSettings& settings = {});
// Puts every record that playing changes back as start-up leaves it: the results, the shell's
// state, the effects' scroll texts and chain, and what the screens own (their reset). What
// start-up loads or makes stays: the sprite ids, the glyphs, the star field, the built track,
// the score table.
void ResetGameState();
// The process's exit codes once the game has started: succeeded for every ordinary end (Escape
// included), failed when the high-score table could not be saved or start-up found nothing to
// play on. What the game does reports true when done; only the exit code says 0 for it.
constexpr int ExitSucceeded = 0;
constexpr int ExitFailed = 1;
// Title, the contests with their introductions, results, high scores, each screen run until
// it ends. Escape in a contest or a quit request ends the sequence there. Once the high-score
// screen has run, however it ended, its table is saved. Returns the exit code: ExitSucceeded,
// or ExitFailed when the high-score table could not be saved.
int RunScreenSequence();
// Closes every facility, the music output included, and ends the process with the code. The
// program's entry calls it once the sequence has returned; the display going away is the one
// other way in. Entered again while it closes (the display going away meanwhile), the first
// code stands.
[[noreturn]] void ShutDown(int exitCode = ExitSucceeded);
// Replaces how ShutDown ends the process (tests); the handler must not return.
using ExitHandler = void (*)(int code);
void SetExitHandler(ExitHandler handler);
