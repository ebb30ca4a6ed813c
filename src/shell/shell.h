// The shell: start-up, the fixed screen sequence and where it is, the reset of everything playing
// changes, the exit codes and shut-down, and where the high-score table is kept.
#pragma once

#include <string>

struct ShellState {
  int sequenceStep = 0;  // the step of the sequence running now, 1..10 (0 before the first)
};
extern ShellState Shell;  // where the screen sequence is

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
// state, the click trackers, the effects' scroll texts and chain, and what the screens own (their
// reset). What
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
