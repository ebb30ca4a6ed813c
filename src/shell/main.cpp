// Program entry: read the command line, start up, run the screens in their fixed order, shut down.
#include <span>

#include "platform/platform.h"
#include "shell/command_line.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  // Before anything else: a quit signal from here on ends the game orderly, never kills it.
  CatchQuitSignals();
  const CommandLine line = ParseCommandLine(std::span<const char* const>(argv + 1, argc > 1 ? argc - 1 : 0));
  if (line.action != CommandAction::Play) return AnswerCommandLine(line);
  StartUp(StartSettingsFor(line));
  ShutDown(RunScreenSequence());
}
