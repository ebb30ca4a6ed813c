// The programs' command line and plain files on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/tool_io.h"

namespace {

// Takes the identity from the open descriptor, not from the path, so it belongs to the very file
// the stream uses even if the name is changed meanwhile. On failure the stream stays null and the
// descriptor stays open for the caller to close.
PlainFile Describe(int fd, const char* mode) {
  PlainFile file;
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    file.error = std::strerror(errno);
    return file;
  }
  file.regular = S_ISREG(info.st_mode);
  file.size = static_cast<int64_t>(info.st_size);
  file.identified = true;
  file.volume = static_cast<uint64_t>(info.st_dev);
  file.index = static_cast<uint64_t>(info.st_ino);
  file.stream = fdopen(fd, mode);
  if (file.stream == nullptr) file.error = std::strerror(errno);
  return file;
}

PlainFile Open(const std::string& path, int flags, const char* mode) {
  // A file created here gets mode 0666 less the umask.
  const int fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) {
    PlainFile failed;
    failed.error = std::strerror(errno);
    return failed;
  }
  PlainFile file = Describe(fd, mode);
  // The error text was already stored in Describe, so close cannot overwrite its errno.
  if (file.stream == nullptr) close(fd);
  return file;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // With argc 3 this gives argv[1] and argv[2]; the test keeps the range valid when argc is 0.
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

void UseParentConsole() {}  // a terminal's program writes to the terminal already

std::string UserDataFolder() {
  return std::string();
}

PlainFile OpenPlainFileForReading(const std::string& path) {
  return Open(path, O_RDONLY | O_NONBLOCK, "rb");
}

PlainFile OpenPlainFileForWriting(const std::string& path) {
  // The "wb" does not empty the file: fdopen never truncates, and O_TRUNC is left out of the
  // flags.
  return Open(path, O_WRONLY | O_CREAT, "wb");
}

PlainFile StandardOutput() {
  PlainFile file;
  struct stat info {};
  file.stream = stdout;
  // If this fails, the stream is still usable but unidentified, so SameFile matches it with
  // nothing.
  if (fstat(STDOUT_FILENO, &info) == 0) {
    file.regular = S_ISREG(info.st_mode);
    file.identified = true;
    file.volume = static_cast<uint64_t>(info.st_dev);
    file.index = static_cast<uint64_t>(info.st_ino);
  }
  return file;
}

bool EmptyPlainFile(const PlainFile& file, std::string& error) {
  // The stream must not be null, so a failed open has to be caught before this call.
  if (ftruncate(fileno(file.stream), 0) == 0) return true;
  error = std::strerror(errno);
  return false;
}

bool SameFile(const PlainFile& a, const PlainFile& b) {
  // Without the flags, two failed opens would match, both having volume 0 and index 0.
  return a.identified && b.identified && a.volume == b.volume && a.index == b.index;
}

bool ClosePlainFile(PlainFile& file) {
  if (file.stream == nullptr || file.stream == stdout) return true;
  // Closing flushes what is still buffered, so a full disk may only show here.
  const bool closed = std::fclose(file.stream) == 0;
  file.stream = nullptr;
  return closed;
}
