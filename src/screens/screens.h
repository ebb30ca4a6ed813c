// The screen procedures, each with its own frame loop, called in order by the shell, and the
// state the screens keep between their runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

int RunTitleScreen();          // logo and typed info pages until a left click
int RunIntroScreen(int slot);  // colour bars, athlete, blinking face, scroll text `slot`
int RunMountainRunning();      // contest 1: writes Results.mountainRounds; returns 0
int RunRoadRolling();          // contest 2: writes Results.rolling; returns 0
int RunLongJump();             // contest 3: writes Results.jumps; returns 0
int RunResultsScreen();        // sums Results.overall
int RunHighScoreScreen();      // name entry when qualified, the table until Escape, then saves
                               // (showing the table while another game's save is in the way);
                               // returns the exit code: ExitSucceeded when saved, ExitFailed
                               // when the save failed (said on stderr)
// For a quit request (window closed or gone, SIGTERM, SIGINT, SIGHUP) while the high-score screen
// runs: puts the name typed so far into the table and saves it, as Return and Escape would, or
// finishes the save that waits for another game. Frames go on while it waits, unless the window
// has gone. Call it with the music stopped. True when saved or when the screen is not running,
// false when the save failed (said on stderr).
bool SaveHighScoresOnQuit();

// The backdrop of the introductions, the results and the high scores: the back buffer cleared
// to black and the colour bars drawn over all of it.
void DrawBarsBackdrop();

// ---------------------------------------------------------------- what the screens keep
enum class InfoState : int32_t { Typing = 0, Holding = 1, Shrinking = 2, NextPage = 3 };

// The title screen's typewriter: the info page being typed, what is visible of it, and its state.
// The screen never resets it: it stays wherever it was when the player clicked.
struct Typewriter {
  InfoState state = InfoState::Typing;
  int32_t page = 0;                        // 0 and 3 the controls, 1 the greetings, 2 the credits
  int32_t row = 0;                         // the line being typed; 0 before the first page's line 1, 16 past its end
  int32_t column = 0;                      // characters of that line shown so far, 1..30
  int32_t timer = 0;                       // frames while holding, size step while shrinking
  std::array<std::string, 32> pageLines;   // 1..15: the page being shown
  std::array<std::string, 32> shownLines;  // 1..15: what is visible of each line
};

// Where the high-score screen is, for a quit request that arrives in the middle of it.
struct HighScoreProgress {
  bool running = false;  // between entry and the end of the save
  bool typing = false;   // the name entry is open; `name` is not in the table yet
  std::string name;
};

struct ScreenState {
  Typewriter typewriter;         // the title screen's info pages
  int32_t introBlink = 0;        // 1 while the introduction screen shows the blinking face
  HighScoreProgress highScores;  // the high-score screen's name entry and save
};
extern ScreenState Screens;  // the screens' own state between their runs; zero at start-up

// Puts every record the screens own back as start-up leaves it: the roller's place, the
// contests' scene lists, the screens' own state, and the scroll texts in their slots, rewound.
// Call it after the effects' records are reset, which empties the scroll texts' slots. The
// road stays as the last road roll built it; the next one builds it anew.
void ResetScreens();
