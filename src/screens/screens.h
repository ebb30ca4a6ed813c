// The screen procedures, each with its own frame loop, called in order by the shell, and the
// state the screens keep between their runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/outcome.h"

// Each returns how it ended: Finished at its own end, QuitRequested when a flip saw a quit
// request (the tune freed either way), and the contests Escaped for Escape in a play frame.
Outcome RunTitleScreen();          // logo and typed info pages until a left click
Outcome RunIntroScreen(int slot);  // colour bars, athlete, blinking face, scroll text `slot`
Outcome RunMountainRunning();      // contest 1: writes Results.mountainRounds
Outcome RunRoadRolling();          // contest 2: writes Results.rolling
Outcome RunLongJump();             // contest 3: writes Results.jumps
Outcome RunResultsScreen();        // sums Results.overall
// Name entry when qualified (Return puts the name into the table), then the table until Escape
// (Finished). A quit request ends it in either (QuitRequested), the name typed so far not yet in
// the table. It saves nothing: the sequence then calls SaveHighScores.
Outcome RunHighScoreScreen();
// The high-score screen's save, once that screen has ended however it ended: the name typed so
// far goes into the table first when a quit request cut the name entry short, as Return would
// have put it. While another game holds the file's lock the table stays on screen with "WAITING
// FOR ANOTHER GAME TO SAVE" and frames go on, a quit request among them changing nothing (once
// the window has gone nothing is drawn). Call it with the music stopped. True when saved, and
// when the screen has not run or its table is saved already; false when the save failed (said
// on stderr).
bool SaveHighScores();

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

// Where the high-score screen is, for the save that follows it.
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
