// Files for tests, scores.dat above all: reading and writing whole files, the rows of a score
// file (a name, CR LF, the score in four little-endian bytes), and another game holding its lock.
#pragma once

#include <cstdint>
#include <string>

std::string ReadFile(const std::string& path);                      // the whole file; empty when unreadable
void WriteFile(const std::string& path, const std::string& bytes);  // replaces the file with the bytes
std::string Le32(int32_t value);                                    // the four bytes of a score, low first
std::string Row(const std::string& name, int32_t score);            // one row of scores.dat

// Another game in the middle of its save: it holds the lock on `lockPath` (e.g.
// "scores.dat.lock") from the moment HoldLock returns until it is told to let go, or until the
// process that made it ends. On POSIX systems a child process holds the flock; on Windows a
// thread holds LockFileEx on a handle of its own, which every other handle is refused as the
// lock of another process would be.
struct LockHolder {
  intptr_t holder = 0;    // the child's pid, or the holding thread's handle
  intptr_t control = -1;  // the pipe, or the event, that tells it when to let go
};
LockHolder HoldLock(const std::string& lockPath);
// Lets go `milliseconds` from now, without waiting for it; ReleaseLock lets go at once and waits.
void LetGoAfter(LockHolder& holder, int milliseconds);
void ReleaseLock(LockHolder& holder);
bool StillHolding(const LockHolder& holder);  // the holder has not let go yet

// The table's save run to its end, waiting while another game holds the lock as long as the
// save's patience lasts: true when saved.
bool SaveScoreTable();
