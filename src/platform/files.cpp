// Files and locks: whole reads, the score file's bounded read, where a save lands, the lock
// around a read-modify-write, the atomic replace and its stale temporaries, private folders.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace {

// The directory part of a path, for syncing the rename.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A save's temporary file is "." + the target's name + "." + six letters or digits (mkostemp's).
constexpr std::size_t TemporarySuffixLength = 6;

std::string TemporaryPattern(const std::string& target) {
  return DirectoryOf(target) + "/." + BaseName(target) + "." + std::string(TemporarySuffixLength, 'X');
}

bool IsTemporaryName(std::string_view name, const std::string& prefix) {
  if (name.size() != prefix.size() + TemporarySuffixLength || name.substr(0, prefix.size()) != prefix) return false;
  const std::string_view suffix = name.substr(prefix.size());
  return std::all_of(suffix.begin(), suffix.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

std::string Describe(const std::string& what, int error) {
  return what + " (" + std::strerror(error) + ")";
}

// Root passes every permission check, so for root a file counts as read-only when none of
// its write bits is set: the user's chmod is respected all the same.
bool WritableByUs(const std::string& path, const struct stat& info) {
  if (geteuid() == 0) return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  return access(path.c_str(), W_OK) == 0;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::string read;
  char block[65536];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) read.append(block, got);
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  if (ok) bytes = std::move(read);
  return ok;
}

FileRead ReadRegularFile(const std::string& path, std::size_t limit, std::string& bytes) {
  bytes.clear();
  // Looked at before it is opened: opening a FIFO for reading would wait for a writer, and
  // opening a device can have effects of its own.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileRead::Missing;
    // Links that lead round in a loop (or through too many hops) lead to no file at all.
    return errno == ELOOP ? FileRead::NotRegular : FileRead::Failed;
  }
  if (!S_ISREG(info.st_mode)) return FileRead::NotRegular;
  // Non-blocking all the same, in case something else took the name in between.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return FileRead::NotRegular;
  }
  // One byte past the limit tells a file that is too large from one that just fits.
  const std::size_t want = limit + 1;
  bytes.resize(std::min<std::size_t>(want, static_cast<std::size_t>(info.st_size) + 1));
  std::size_t got = 0;
  bool failed = false;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() >= want) break;
      bytes.resize(std::min(want, bytes.size() * 2 + 4096));  // the file grew since fstat
    }
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  if (failed) {
    bytes.clear();
    return FileRead::Failed;
  }
  bytes.resize(std::min(got, limit));
  return got > limit ? FileRead::TooLarge : FileRead::Read;
}

std::string SaveTarget(const std::string& path) {
  std::string at = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (lstat(at.c_str(), &info) != 0) {
      // A link to a file that is not there yet: the save creates it where the link points.
      return errno == ENOENT && at != path ? at : path;
    }
    if (S_ISREG(info.st_mode)) return at;
    if (!S_ISLNK(info.st_mode)) return path;  // a device, FIFO or directory is never written through
    std::string link(4096, '\0');
    const ssize_t length = readlink(at.c_str(), link.data(), link.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) return path;
    link.resize(static_cast<std::size_t>(length));
    at = link[0] == '/' ? link : DirectoryOf(at) + "/" + link;
  }
  return path;  // a loop of links: replace the name itself
}

int TryLockForUpdate(const std::string& path, std::string* error) {
  const std::string lockPath = SaveTarget(path) + ".lock";
  const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error != nullptr) *error = Describe("cannot create the lock file " + lockPath, errno);
    return -1;
  }
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int failed = errno;
    close(fd);
    if (failed == EWOULDBLOCK) {
      if (error != nullptr) *error = lockPath + " is held by another game";
      return LockHeld;
    }
    if (error != nullptr) *error = Describe("cannot lock " + lockPath, failed);
    return -1;
  }
  return fd;
}

void Unlock(int lock) {
  // The lock file stays: removing it would let a waiting saver lock a file nobody else sees.
  if (lock >= 0) close(lock);
}

void RemoveStaleTemporaries(const std::string& path) {
  constexpr time_t StaleAfterSeconds = 60;
  const std::string target = SaveTarget(path);
  std::string prefix = ".";
  prefix += BaseName(target);
  prefix += '.';
  DIR* directory = opendir(DirectoryOf(target).c_str());
  if (directory == nullptr) return;
  const time_t now = time(nullptr);
  while (const dirent* entry = readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (!IsTemporaryName(name, prefix)) continue;
    // Only a plain file of that exact name is ours; a link is never followed.
    struct stat info {};
    if (fstatat(dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    if (now - info.st_mtime > StaleAfterSeconds) unlinkat(dirfd(directory), entry->d_name, 0);
  }
  closedir(directory);
}

bool ReplaceFileAtomically(const std::string& path, const std::string& bytes, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  const std::string target = SaveTarget(path);
  mode_t mode = 0644;
  struct stat info {};
  if (lstat(target.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return fail(target + " is a directory");
    if (S_ISREG(info.st_mode)) {
      if (!WritableByUs(target, info)) return fail(target + " is read-only");
      mode = info.st_mode & 07777;
    }
  }
  // A name of its own for every save, so two games saving at once never share a file.
  std::string temporary = TemporaryPattern(target);
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return fail(Describe("cannot write beside " + target, errno));
  int written = 0;
  if (!WriteAll(fd, bytes)) {
    written = errno;
  } else if (fchmod(fd, mode) != 0 || fsync(fd) != 0) {
    written = errno;
  }
  if (close(fd) != 0 && written == 0) written = errno;
  if (written != 0) {
    unlink(temporary.c_str());
    return fail(Describe("cannot write " + target, written));
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    const int renamed = errno;
    unlink(temporary.c_str());
    return fail(Describe("cannot replace " + target, renamed));
  }
  // The new bytes are in place; syncing the directory makes the rename itself durable.
  // Its failure cannot bring the old file back, so it does not turn the result into false.
  const int directory = open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
  return true;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool MakePrivateFolder(const std::string& folder, std::string* error) {
  if (folder.empty()) return true;
  // Every missing folder on the way down is made, for the owner alone; folders that are there
  // already keep their modes.
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    struct stat info {};
    if (stat(part.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      if (mkdir(part.c_str(), 0700) == 0) {
        chmod(part.c_str(), 0700);  // what the umask took away
      } else {
        // Another game may have made it just now; anything else in its place is no folder.
        const int made = errno;
        if (made != EEXIST || stat(part.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
          if (error != nullptr) *error = Describe("cannot make the folder " + part, made == EEXIST ? ENOTDIR : made);
          return false;
        }
      }
    }
    if (end == std::string::npos) return true;
  }
}
