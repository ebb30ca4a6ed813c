// The command line and the high-score table's place.
#include "shell/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/platform.h"
#include "platform/tool_io.h"
#include "version.h"

namespace {

constexpr std::string_view ScoresOption = "--scores";

// The help is put together in AnswerCommandLine from this part, one of the two table places and
// UsageEnd, so only the place that fits the system is printed.
constexpr std::string_view Usage =
    "Usage: zub [OPTION]...\n"
    "A wheelchair athlete's mountain run, road roll and long jump, in the style of an old demo.\n"
    "\n"
    "  --window       start in a window instead of full screen (Alt+Enter switches)\n"
    "  --scores FILE  keep the high-score table in FILE\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n";
// Where the table is, as the system keeps a user's data.
constexpr std::string_view TablePlace =
    "The high-score table is kept in $XDG_DATA_HOME/zub/scores.dat, or in\n"
    "~/.local/share/zub/scores.dat when XDG_DATA_HOME is not set; a scores.dat of yours\n"
    "in the directory the game is started from is used instead.\n";
constexpr std::string_view TablePlaceInUserData =
    "The high-score table is kept in %APPDATA%\\zub\\scores.dat; a scores.dat of yours in\n"
    "the folder the game is started from is used instead.\n";
constexpr std::string_view UsageEnd =
    "\n"
    "Exit status: 0 when the game ends, 1 without a display or when the table could not be\n"
    "saved, 2 on bad usage.\n"
    "Plays with the mouse, the keyboard alone or a gamepad: controls in zub(6).\n";

// Starts from a fresh CommandLine, so options read before the bad one are dropped and only the
// action and the problem are set.
CommandLine BadUsage(std::string problem) {
  CommandLine line;
  line.action = CommandAction::BadUsage;
  line.problem = std::move(problem);
  return line;
}

// The value as an absolute folder without trailing slashes ("/" for the root itself); empty
// when the value is unset or not an absolute path.
std::string AbsoluteFolder(const char* value) {
  // A relative value counts as unset, which lets FindScorePlace move on to its next candidate.
  if (value == nullptr || value[0] != '/') return "";
  std::string folder = value;
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  // "/data//" becomes "/data", while "/" loses its only character in the loop and is put back
  // here, so an empty result can only mean a rejected value.
  return folder.empty() ? std::string("/") : folder;
}

// A path inside the folder, without a doubled slash below the root.
std::string Below(const std::string& folder, std::string_view name) {
  // Below("/", "zub") gives "/zub" and Below("/data", "zub") gives "/data/zub".
  return (folder == "/" ? std::string() : folder) + "/" + std::string(name);
}

// A name inside the system's folder for a user's data, with the system's own separator.
std::string InUserData(const std::string& folder, std::string_view name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path.append(folder).push_back('\\');
  path.append(name);
  return path;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const char* const> arguments) {
  CommandLine line;
  bool options = true;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // A null entry is read as an empty argument and so ends as an unexpected one.
    const std::string_view argument = arguments[i] != nullptr ? arguments[i] : "";
    if (!options) return BadUsage("unexpected argument '" + std::string(argument) + "'");
    if (argument == "--") {
      options = false;
    } else if (argument == "--help" || argument == "-h") {
      line.action = CommandAction::Help;
      return line;
    } else if (argument == "--version") {
      line.action = CommandAction::Version;
      return line;
    } else if (argument == "--window") {
      line.window = true;
    } else if (argument == ScoresOption || argument.starts_with("--scores=")) {
      std::string_view file;
      if (argument == ScoresOption) {
        // Stepping i takes the next argument as the value whatever it looks like: after "--scores
        // --window" the file is "--window" and the window option is not set.
        if (i + 1 < arguments.size() && arguments[i + 1] != nullptr) file = arguments[++i];
      } else {
        file = argument.substr(ScoresOption.size() + 1);
      }
      // Catches all three ways to leave the name out: nothing after "--scores", an empty argument
      // after it, and a bare "--scores=". When the option is repeated, the last file stands.
      if (file.empty()) return BadUsage("option '--scores' needs a file name");
      line.scoresFile = file;
    } else if (argument.starts_with("-")) {
      // Tested after the known options, so whatever still starts with a dash is unknown, a lone
      // "-" included.
      return BadUsage("unknown option '" + std::string(argument) + "'");
    } else {
      return BadUsage("unexpected argument '" + std::string(argument) + "'");
    }
  }
  return line;
}

namespace {

// Writes the answer to stdout; 0, or 1 with one line on stderr when it could not be written
// whole (a full disk, a closed standard output).
int WriteAnswer(std::string_view answer, const char* what) {
  // errno is cleared before each call, so a value left by earlier code cannot be reported as the
  // cause.
  errno = 0;
  const bool wrote = std::fwrite(answer.data(), 1, answer.size(), stdout) == answer.size();
  const int writeError = errno;
  errno = 0;
  // A short answer may only reach the buffer in fwrite, so a full disk can first show up at this
  // flush.
  const bool flushed = std::fflush(stdout) == 0;
  if (wrote && flushed) return 0;
  // The write's error goes before the flush's, as the earlier cause; EIO stands in when neither
  // call set errno.
  const int error = writeError != 0 ? writeError : errno != 0 ? errno : EIO;
  std::fprintf(stderr, "zub: cannot write the %s to standard output (%s)\n", what, std::strerror(error));
  return 1;
}

}  // namespace

int AnswerCommandLine(const CommandLine& line) {
  switch (line.action) {
    case CommandAction::Help: {
      std::string help(Usage);
      // The same test on UserDataFolder chooses the branch in FindScorePlace, so the help names
      // the place the game uses.
      help += UserDataFolder().empty() ? TablePlace : TablePlaceInUserData;
      help += UsageEnd;
      return WriteAnswer(help, "help");
    }
    case CommandAction::Version:
      return WriteAnswer("zub " + std::string(ZubVersion) + "\n", "version");
    case CommandAction::BadUsage:
      std::fprintf(stderr, "zub: %s (zub --help lists the options)\n", line.problem.c_str());
      return 2;
    case CommandAction::Play:
      break;
  }
  return 0;
}

ScorePlace FindScorePlace(const std::string& scoresOption, const ScoreEnvironment& environment) {
  ScorePlace place;
  if (!scoresOption.empty()) {
    place.file = scoresOption;
    return place;
  }
  // The place keeps its defaults here: the relative "scores.dat" and no folder to make.
  if (environment.tableInWorkingDirectory == NameOwner::Player) return place;
  std::string folder;
  const bool inUserData = !environment.userDataFolder.empty();
  // The first candidate that yields a folder wins. With XDG_DATA_HOME set to "data" and HOME to
  // "/home/me", the relative value is rejected and the folder is "/home/me/.local/share/zub".
  if (inUserData) {
    folder = InUserData(environment.userDataFolder, "zub");
  } else if (const std::string data = AbsoluteFolder(environment.xdgDataHome); !data.empty()) {
    folder = Below(data, "zub");
  } else if (const std::string home = AbsoluteFolder(environment.home); !home.empty()) {
    folder = Below(home, ".local/share/zub");
  } else {
    // Reached when both variables are unset or not absolute; the file stays "scores.dat" in the
    // working directory, and the flag lets start-up say so.
    place.forLackOfHome = true;
    return place;
  }
  place.file = inUserData ? InUserData(folder, "scores.dat") : folder + "/scores.dat";
  place.folder = folder;
  // Set only once a usual place has been found, so it stays false when --scores names the file or
  // no home is there.
  place.passedOverOthersTable = environment.tableInWorkingDirectory == NameOwner::Other;
  return place;
}

ScorePlace FindScorePlace(const std::string& scoresOption) {
  ScoreEnvironment environment;
  environment.userDataFolder = UserDataFolder();
  // getenv's pointers belong to the environment; they are read within this call and copied into
  // strings, so none outlives it.
  environment.xdgDataHome = std::getenv("XDG_DATA_HOME");
  environment.home = std::getenv("HOME");
  environment.tableInWorkingDirectory = OwnerOfName("scores.dat");
  return FindScorePlace(scoresOption, environment);
}

StartSettings StartSettingsFor(const CommandLine& line) {
  StartSettings settings;
  settings.scores = FindScorePlace(line.scoresFile);
  settings.windowed = line.window;
  return settings;
}
