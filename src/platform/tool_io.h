// What the programs need of the operating system at their command line, the same on every
// system: the arguments in UTF-8, the parent's console for their answers, and files opened by
// name as binary byte streams, never inherited by programs they start, never waiting at the
// open for a FIFO's writer, and told apart by identity (one file under two names is caught).
// tool_io_posix.cpp and tool_io_windows.cpp implement it; nothing here needs SDL.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The arguments after the program's name, in UTF-8 whatever the system hands over.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// A program without a console of its own (the game, on Windows) answers --help and --version
// in the console it was started from, when there is one and the output goes nowhere else.
void UseParentConsole();

// The folder the system keeps a user's program data in, in UTF-8: %APPDATA% on Windows (read
// with the wide-character API); empty elsewhere, where the XDG rules say where data goes.
std::string UserDataFolder();

struct PlainFile {
  std::FILE* stream = nullptr;  // binary; null when the open failed
  bool regular = false;         // a regular file, not a directory, FIFO, device or console
  int64_t size = 0;             // bytes, for a regular file
  bool identified = false;      // volume and index are known
  uint64_t volume = 0;          // with index the file's identity: device and inode, or the
  uint64_t index = 0;           // volume's serial number and the file index
  std::string error;            // why the open failed, in the system's words
};

// A directory opens as a file that is not regular, on every system.
PlainFile OpenPlainFileForReading(const std::string& path);
// Opens the file, creating it when missing, without emptying it: EmptyPlainFile does that once
// the caller knows it is not a file it must keep.
PlainFile OpenPlainFileForWriting(const std::string& path);
PlainFile StandardOutput();  // switched to binary
bool EmptyPlainFile(const PlainFile& file, std::string& error);
bool SameFile(const PlainFile& a, const PlainFile& b);
// Closes what OpenPlainFile* opened (never standard output); false when the last write failed.
bool ClosePlainFile(PlainFile& file);
