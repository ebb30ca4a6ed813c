// Files for tests: whole files read and written, the rows of a score file, another game holding
// its lock, and the table's save run to its end.
#include "support/score_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include "platform/platform.h"
#include "scores/score_table.h"

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Le32(int32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
  return out;
}

std::string Row(const std::string& name, int32_t score) {
  return name + "\r\n" + Le32(score);
}

LockHolder HoldLock(const std::string& lockPath) {
  int control[2];
  int ready[2];
  if (pipe(control) != 0 || pipe(ready) != 0) {
    std::perror("pipe");
    std::abort();
  }
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::abort();
  }
  if (pid == 0) {
    close(control[1]);
    close(ready[0]);
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
    const char held = 1;
    if (write(ready[1], &held, 1) != 1) _exit(1);
    // Told how long to go on holding; the end of the pipe (the test ended) lets go at once.
    int32_t milliseconds = 0;
    if (read(control[0], &milliseconds, sizeof milliseconds) == sizeof milliseconds && milliseconds > 0) {
      const timespec wait{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
      nanosleep(&wait, nullptr);
    }
    _exit(0);
  }
  close(control[0]);
  close(ready[1]);
  char held = 0;
  if (read(ready[0], &held, 1) != 1) {
    std::fprintf(stderr, "HoldLock: the holder could not take %s\n", lockPath.c_str());
    std::abort();
  }
  close(ready[0]);
  return LockHolder{pid, control[1]};
}

void LetGoAfter(LockHolder& holder, int milliseconds) {
  if (holder.control < 0) return;
  const int32_t value = milliseconds;
  if (write(holder.control, &value, sizeof value) != sizeof value) std::perror("LetGoAfter");
  close(holder.control);
  holder.control = -1;
}

void ReleaseLock(LockHolder& holder) {
  LetGoAfter(holder, 0);
  if (holder.pid > 0) waitpid(holder.pid, nullptr, 0);
  holder.pid = 0;
}

bool StillHolding(const LockHolder& holder) {
  if (holder.pid <= 0) return false;
  return waitpid(holder.pid, nullptr, WNOHANG) == 0;
}

bool SaveScoreTable() {
  for (;;) {
    const SaveStep step = StepScoreTableSave();
    if (step != SaveStep::Waiting) return step == SaveStep::Saved;
    PauseMs(10);
  }
}
