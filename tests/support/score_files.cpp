// Files for tests: whole files read and written, the rows of a score file, another game holding
// its lock, and the table's save run to its end.
#include "support/score_files.h"

#ifdef _WIN32
#include "platform/utf16_windows.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include "platform/platform.h"
#include "scores/score_table.h"

// Reads and writes files as raw bytes, builds score rows, and runs a second lock owner beside the
// test. HoldLock starts that owner, a thread on Windows and a forked child elsewhere, and returns
// only after the owner has reported the lock as taken. LetGoAfter sends it a delay through an
// event or a pipe. ReleaseLock sends a zero delay unless one was sent before, waits for the owner
// to end and empties the holder. StillHolding watches whether the owner has ended, not the lock
// itself.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // Binary mode keeps the CR LF of a row intact; text mode on Windows would write its LF as
  // another CR LF.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Le32(int32_t value) {
  std::string out;
  // Shifting the unsigned value avoids sign extension: 1000 (0x3E8) gives E8 03 00 00, and -1
  // gives four FF bytes.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
  return out;
}

std::string Row(const std::string& name, int32_t score) {
  return name + "\r\n" + Le32(score);
}

#ifdef _WIN32
namespace {

// Shared by two threads without a mutex: held is written before taken is set, and milliseconds
// before letGo is set, so each side reads only after the matching event.
struct HeldLock {
  std::wstring path;
  HANDLE taken = nullptr;  // set once the lock is held (or could not be taken)
  HANDLE letGo = nullptr;  // set by LetGoAfter
  LONG milliseconds = 0;   // how long to hold on after letGo
  bool held = false;
};

DWORD WINAPI HoldOnThread(void* argument) {
  auto* lock = static_cast<HeldLock*>(argument);
  // Full sharing lets other handles open the file, so what stops them is the lock and not a
  // sharing violation.
  const HANDLE file = CreateFileW(lock->path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  OVERLAPPED whole{};
  lock->held = file != INVALID_HANDLE_VALUE && LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole);
  // Set on failure too, or HoldLock would wait for ever; held tells the two outcomes apart.
  SetEvent(lock->taken);
  if (lock->held) {
    WaitForSingleObject(lock->letGo, INFINITE);
    if (lock->milliseconds > 0) Sleep(static_cast<DWORD>(lock->milliseconds));
    UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
  }
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return 0;
}

HeldLock* Held(const LockHolder& holder) {
  return reinterpret_cast<HeldLock*>(holder.control);
}

}  // namespace

LockHolder HoldLock(const std::string& lockPath) {
  auto* lock = new HeldLock;  // the thread's until ReleaseLock, which waits for it
  lock->path = Utf16FromUtf8(lockPath);
  lock->taken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Manual reset keeps the event set once signalled, so LetGoAfter can test it without using up
  // the holder's wake-up.
  lock->letGo = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const HANDLE thread = CreateThread(nullptr, 0, HoldOnThread, lock, 0, nullptr);
  if (thread == nullptr) {
    std::fprintf(stderr, "HoldLock: no thread to hold %s\n", lockPath.c_str());
    std::abort();
  }
  WaitForSingleObject(lock->taken, INFINITE);
  if (!lock->held) {
    std::fprintf(stderr, "HoldLock: the holder could not take %s\n", lockPath.c_str());
    std::abort();
  }
  return LockHolder{reinterpret_cast<intptr_t>(thread), reinterpret_cast<intptr_t>(lock)};
}

void LetGoAfter(LockHolder& holder, int milliseconds) {
  HeldLock* lock = Held(holder);
  if (lock == nullptr || holder.holder == 0) return;
  if (WaitForSingleObject(lock->letGo, 0) == WAIT_OBJECT_0) return;  // told already
  lock->milliseconds = milliseconds;
  SetEvent(lock->letGo);
}

void ReleaseLock(LockHolder& holder) {
  HeldLock* lock = Held(holder);
  if (lock == nullptr || holder.holder == 0) return;
  // Does nothing if a delay was already given: after LetGoAfter(holder, 500) the wait below lasts
  // out what remains of the 500 ms.
  LetGoAfter(holder, 0);
  const HANDLE thread = reinterpret_cast<HANDLE>(holder.holder);
  // The thread still uses the lock record and its events until it ends, so they are closed and
  // deleted only after this wait.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  CloseHandle(lock->taken);
  CloseHandle(lock->letGo);
  delete lock;
  holder = LockHolder{};
}

bool StillHolding(const LockHolder& holder) {
  if (holder.holder == 0) return false;
  return WaitForSingleObject(reinterpret_cast<HANDLE>(holder.holder), 0) == WAIT_TIMEOUT;
}
#else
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
    // If the child kept its own copy of the write end, its read would never see the end of the
    // pipe when the test process dies.
    close(control[1]);
    close(ready[0]);
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
    const char held = 1;
    if (write(ready[1], &held, 1) != 1) _exit(1);
    // Told how long to go on holding; the end of the pipe (the test ended) lets go at once.
    int32_t milliseconds = 0;
    if (read(control[0], &milliseconds, sizeof milliseconds) == sizeof milliseconds && milliseconds > 0) {
      // nanosleep needs the nanoseconds below one second, so 1500 ms becomes 1 s and 500000000 ns.
      const timespec wait{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
      nanosleep(&wait, nullptr);
    }
    _exit(0);
  }
  close(control[0]);
  // Must come before the read: with this copy open, a child that failed would leave the parent
  // waiting instead of reading the end of the pipe.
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
  const int control = static_cast<int>(holder.control);
  if (write(control, &value, sizeof value) != sizeof value) std::perror("LetGoAfter");
  close(control);
  holder.control = -1;
}

void ReleaseLock(LockHolder& holder) {
  LetGoAfter(holder, 0);
  if (holder.holder > 0) waitpid(static_cast<pid_t>(holder.holder), nullptr, 0);
  holder.holder = 0;
}

bool StillHolding(const LockHolder& holder) {
  if (holder.holder <= 0) return false;
  // Zero means the child still runs. Its pid comes back once, when it has ended and is reaped
  // here, and -1 after that; both count as let go.
  return waitpid(static_cast<pid_t>(holder.holder), nullptr, WNOHANG) == 0;
}
#endif

bool SaveScoreTable() {
  for (;;) {
    const SaveStep step = StepScoreTableSave();
    // The loop has no limit of its own, so a wait ends only when StepScoreTableSave stops
    // answering Waiting.
    if (step != SaveStep::Waiting) return step == SaveStep::Saved;
    PauseMs(10);
  }
}
