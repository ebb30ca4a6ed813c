// The command line and where the high-score table lives. Both are settled before anything
// touches the display, so --help, --version and bad usage answer without one.
#pragma once

#include <span>
#include <string>

#include "platform/files.h"
#include "shell/shell.h"

enum class CommandAction { Play, Help, Version, BadUsage };

struct CommandLine {
  CommandAction action = CommandAction::Play;
  bool window = false;     // --window: start in a window rather than full screen
  std::string scoresFile;  // --scores FILE; empty: the usual place
  std::string problem;     // with BadUsage: what was wrong, naming the argument
};

// Reads the arguments that follow the program's name. The first --help or --version wins over
// whatever follows it; an unknown option, a missing file name or a stray argument is BadUsage.
// "--" ends the options: every argument after it is a stray one.
CommandLine ParseCommandLine(std::span<const char* const> arguments);
// Answers Help and Version on stdout (exit code 0, or 1 with one line on stderr when stdout
// cannot take them) and BadUsage with one line on stderr (exit code 2); returns the exit code.
// Play is not answered (returns 0 and prints nothing).
int AnswerCommandLine(const CommandLine& line);

// What the score file's place depends on besides the command line.
struct ScoreEnvironment {
  std::string userDataFolder;                             // the system's own (Windows: %APPDATA%), or empty
  const char* xdgDataHome = nullptr;                      // $XDG_DATA_HOME, or null when unset
  const char* home = nullptr;                             // $HOME, or null when unset
  NameOwner tableInWorkingDirectory = NameOwner::Nobody;  // whose scores.dat is where the game was started
};
// Where the table is read and saved, in this order: the file --scores names; a scores.dat of the
// player's already in the working directory (tables kept before the game had a place of its
// own); on Windows %APPDATA%\zub\scores.dat, elsewhere $XDG_DATA_HOME/zub/scores.dat or
// $HOME/.local/share/zub/scores.dat; scores.dat in the
// working directory, said once at start-up. Only absolute XDG_DATA_HOME and HOME count. Another
// user's scores.dat in the working directory is passed over for the usual place, said once.
ScorePlace FindScorePlace(const std::string& scoresOption, const ScoreEnvironment& environment);
// The same with this process's environment and working directory.
ScorePlace FindScorePlace(const std::string& scoresOption);

// Everything start-up needs from the command line and the environment.
StartSettings StartSettingsFor(const CommandLine& line);
