// Program entry: read the command line, start up, run the screens in their fixed order, shut down.
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/tool_io.h"
#include "shell/command_line.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  // Before anything else: a quit signal from here on ends the game orderly, never kills it.
  CatchQuitSignals();
  const std::vector<std::string> arguments = ProgramArguments(argc, argv);
  std::vector<const char*> words;
  words.reserve(arguments.size());
  for (const std::string& argument : arguments) words.push_back(argument.c_str());
  const CommandLine line = ParseCommandLine(std::span<const char* const>(words.data(), words.size()));
  if (line.action != CommandAction::Play) {
    UseParentConsole();  // the answer goes where the command was typed
    return AnswerCommandLine(line);
  }
  StartUp(StartSettingsFor(line));
  ShutDown(RunScreenSequence());
}
