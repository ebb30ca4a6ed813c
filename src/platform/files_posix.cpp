// Files on Linux and the other POSIX systems: whole reads, and the high-score table's place
// walked one name at a time with every link judged before it is followed, then locked, read,
// written and replaced through the one folder descriptor the walk ends on.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace {

// A descriptor closed when it goes out of scope unless it is let go.
struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  explicit Descriptor(int opened) : fd(opened) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Reset();
      fd = other.fd;
      other.fd = -1;
    }
    return *this;
  }
  ~Descriptor() { Reset(); }
  void Reset() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  int Release() {
    const int kept = fd;
    fd = -1;
    return kept;
  }
};

constexpr int MaxLinks = 40;  // as the kernel allows in one path

std::string Describe(const std::string& what, int error) {
  return what + " (" + std::strerror(error) + ")";
}

bool OthersMayWrite(const struct stat& folder) {
  return (folder.st_mode & (S_IWOTH | S_ISVTX)) != 0;
}

// The system's own links (root's, where nobody but root can have put them) and the player's.
bool MayFollow(const struct stat& link, const struct stat& folder) {
  if (link.st_uid == geteuid()) return true;
  return link.st_uid == 0 && (folder.st_uid == 0 || !OthersMayWrite(folder));
}

// What is in a file's place, for the message that refuses it.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

std::string NotAFile(const std::string& shown, mode_t mode) {
  return shown + " is " + KindOf(mode) + ", and only a regular file is read or replaced as a score table";
}

std::string OthersFile(const std::string& shown) {
  return shown + " belongs to another user in a folder that others may write, so it is not used";
}

// The file as a message names it: as asked for, and where the links led when they did.
std::string Named(const std::string& asked, const std::string& shown) {
  return asked == shown ? shown : asked + " (a link to " + shown + ")";
}

std::string Named(const FilePlace& place) {
  return Named(place.asked, place.shown);
}

// The names of a path, without empty ones and ".".
std::deque<std::string> NamesOf(std::string_view path) {
  std::deque<std::string> names;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(at, end - at);
    if (!name.empty() && name != ".") names.emplace_back(name);
    at = end + 1;
  }
  return names;
}

// `shown` is the folder reached so far, ending in "/" (or empty: the working directory).
std::string Inside(const std::string& shown, const std::string& name) {
  return shown + name;
}

std::string Parent(const std::string& shown) {
  if (shown.empty() || shown == "/") return shown == "/" ? "/" : "../";
  if (shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "../") == 0) return shown + "../";
  const std::size_t slash = shown.find_last_of('/', shown.size() - 2);
  return slash == std::string::npos ? std::string() : shown.substr(0, slash + 1);
}

// The link's own owner and its text, read from the one link opened, so neither can be swapped
// for another's between the look and the read. False when the name is no link (or is gone).
bool ReadLink(int folder, const std::string& name, struct stat& info, std::string& text) {
  Descriptor link(openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (link.fd < 0 || fstat(link.fd, &info) != 0 || !S_ISLNK(info.st_mode)) return false;
  text.assign(4096, '\0');
  const ssize_t length = readlinkat(link.fd, "", text.data(), text.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) return false;
  text.resize(static_cast<std::size_t>(length));
  return true;
}

// The longest name the folder takes.
std::size_t NameLimit(int folder) {
  const long limit = fpathconf(folder, _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

std::string LockName(const std::string& name, std::size_t limit) {
  constexpr std::string_view Suffix = ".lock";
  if (name.size() + Suffix.size() <= limit) return name + std::string(Suffix);
  return name.substr(0, limit - Suffix.size()) + std::string(Suffix);
}

// A save's temporary file is ".zub-save." and six letters or digits, whatever the table's name,
// so a name of any length the system takes leaves room for it. Saves by earlier versions named
// theirs "." + the table's name + "." + six letters or digits; stale ones of those go too.
constexpr std::string_view TemporaryPrefix = ".zub-save.";
constexpr std::size_t TemporarySuffixLength = 6;

bool HasTemporarySuffix(std::string_view name, std::size_t prefixLength) {
  if (name.size() != prefixLength + TemporarySuffixLength) return false;
  const std::string_view suffix = name.substr(prefixLength);
  return std::all_of(suffix.begin(), suffix.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

bool IsTemporaryName(std::string_view name, const std::string& table) {
  if (name.starts_with(TemporaryPrefix) && HasTemporarySuffix(name, TemporaryPrefix.size())) return true;
  const std::string earlier = "." + table + ".";
  return name.starts_with(earlier) && HasTemporarySuffix(name, earlier.size());
}

// Creates a temporary file of a new name in the folder; its descriptor, or -1 with errno set.
int CreateTemporary(int folder, mode_t mode, std::string& name) {
  constexpr std::string_view Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[TemporarySuffixLength] = {};
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
      // Without the kernel's random bytes the clock and the process make the name; O_EXCL
      // below keeps two savers apart all the same.
      const unsigned long seed =
          static_cast<unsigned long>(time(nullptr)) ^ (static_cast<unsigned long>(getpid()) << 16);
      for (std::size_t i = 0; i < sizeof random; ++i)
        random[i] = static_cast<unsigned char>((seed >> (i * 5)) + attempt * 7 + i);
    }
    name = std::string(TemporaryPrefix);
    for (unsigned char byte : random) name += Letters[byte % Letters.size()];
    const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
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

// Root passes every permission check, so for root a file counts as read-only when none of
// its write bits is set: the user's chmod is respected all the same.
bool WritableByUs(int folder, const std::string& name, const struct stat& info) {
  if (geteuid() == 0) return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  return faccessat(folder, name.c_str(), W_OK, AT_EACCESS) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

NameOwner OwnerOfName(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return NameOwner::Nobody;
  return info.st_uid == geteuid() ? NameOwner::Player : NameOwner::Other;
}

bool OpenFilePlace(const std::string& path, const PlaceNeeds& needs, FilePlace& place, std::string& reason) {
  CloseFilePlace(place);
  place = FilePlace{};
  const bool absolute = !path.empty() && path[0] == '/';
  std::deque<std::string> names = NamesOf(path);
  if (names.empty() || path.back() == '/' || names.back() == "..") {
    reason = path + " names a folder, not a file";
    return false;
  }
  Descriptor folder(open(absolute ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.fd < 0) {
    reason = Describe("cannot open the folder of " + path, errno);
    return false;
  }
  std::string shown = absolute ? "/" : "";
  int links = 0;
  bool folderChecked = false;
  while (!names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    const bool last = names.empty();
    if (name == "..") {
      Descriptor parent(openat(folder.fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (parent.fd < 0) {
        reason = Describe("cannot open the folder " + Parent(shown), errno);
        return false;
      }
      folder = std::move(parent);
      shown = Parent(shown);
      continue;
    }
    struct stat folderInfo {};
    if (fstat(folder.fd, &folderInfo) != 0) {
      reason = Describe("cannot look at the folder " + shown, errno);
      return false;
    }
    if (last && !folderChecked) {
      // The table's own folder as named, before any link in the table's name is followed.
      folderChecked = true;
      if (needs.ownFolder && (folderInfo.st_uid != geteuid() || OthersMayWrite(folderInfo))) {
        const std::string where = shown.empty() ? std::string("the working directory") : shown;
        reason = "the folder " + where +
                 (folderInfo.st_uid != geteuid() ? " belongs to another user" : " may be written by others") +
                 ", so the high scores are not kept in it";
        return false;
      }
    }
    struct stat linkInfo {};
    std::string text;
    if (ReadLink(folder.fd, name, linkInfo, text)) {
      const std::string link = Inside(shown, name);
      // NOLINTNEXTLINE(performance-inefficient-string-concatenation): one message per link followed, not a hot path
      const std::string onTheWay = link == path ? link : link + " (on the way to " + path + ")";
      if (!MayFollow(linkInfo, folderInfo)) {
        reason = onTheWay + " is a symbolic link that belongs to another user, so it is not followed";
        return false;
      }
      if (++links > MaxLinks) {
        reason = path + " leads through too many symbolic links";
        return false;
      }
      std::deque<std::string> target = NamesOf(text);
      if (text.back() == '/' && last) {
        reason = Named(path, link) + " leads to a folder, not a file";
        return false;
      }
      if (text[0] == '/') {
        Descriptor root(open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (root.fd < 0) {
          reason = Describe("cannot open the folder /", errno);
          return false;
        }
        folder = std::move(root);
        shown = "/";
      }
      if (last && (target.empty() || target.back() == "..")) {
        reason = Named(path, link) + " leads to a folder, not a file";
        return false;
      }
      names.insert(names.begin(), target.begin(), target.end());
      continue;
    }
    if (last) {
      // A save turns away what it can never replace before it makes a lock file beside it.
      struct stat fileInfo {};
      if (needs.save && fstatat(folder.fd, name.c_str(), &fileInfo, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(fileInfo.st_mode)) {
          reason = NotAFile(Named(path, Inside(shown, name)), fileInfo.st_mode);
          return false;
        }
        if (OthersMayWrite(folderInfo) && fileInfo.st_uid != geteuid()) {
          reason = OthersFile(Named(path, Inside(shown, name)));
          return false;
        }
      }
      place.folder = folder.Release();
      place.name = name;
      place.asked = path;
      place.shown = Inside(shown, name);
      place.shared = OthersMayWrite(folderInfo);
      return true;
    }
    Descriptor next(openat(folder.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.fd < 0 && errno == ENOENT && needs.save && needs.ownFolder) {
      // Made for the player alone, whatever the umask; another game may make it at the same time.
      if (mkdirat(folder.fd, name.c_str(), 0700) == 0) {
        next = Descriptor(openat(folder.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.fd >= 0) fchmod(next.fd, 0700);
      } else if (errno == EEXIST) {
        next = Descriptor(openat(folder.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      } else {
        reason = Describe("cannot make the folder " + Inside(shown, name), errno);
        return false;
      }
    }
    if (next.fd < 0) {
      const int error = errno;
      reason = Describe(
          (needs.save && needs.ownFolder ? "cannot make the folder " : "cannot open the folder ") + Inside(shown, name),
          error == ELOOP || error == EEXIST ? ENOTDIR : error);
      return false;
    }
    folder = std::move(next);
    shown = Inside(shown, name) + "/";
  }
  reason = path + " names no file";
  return false;
}

void CloseFilePlace(FilePlace& place) {
  if (place.folder >= 0) close(static_cast<int>(place.folder));
  place.folder = -1;
}

FileRead ReadPlacedFile(const FilePlace& place, std::size_t limit, std::string& bytes, std::string& reason) {
  bytes.clear();
  const int folder = static_cast<int>(place.folder);
  // Looked at before it is opened: opening a FIFO for reading would wait for a writer, and
  // opening a device can have effects of its own.
  struct stat info {};
  if (fstatat(folder, place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return FileRead::Missing;
    reason = Describe("cannot read " + Named(place), errno);
    return FileRead::Failed;
  }
  if (S_ISLNK(info.st_mode)) {
    reason = Named(place) + " became a symbolic link after its place was found, so it is not followed";
    return FileRead::Refused;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = NotAFile(Named(place), info.st_mode);
    return FileRead::NotRegular;
  }
  // Non-blocking and never through a link all the same, in case something else took the name
  // in between; what was opened is judged again.
  Descriptor file(openat(folder, place.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  if (file.fd < 0) {
    const int error = errno;
    if (error == ENOENT) return FileRead::Missing;
    reason = Describe("cannot read " + Named(place), error);
    return error == ELOOP ? FileRead::Refused : FileRead::Failed;
  }
  if (fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = NotAFile(Named(place), info.st_mode);
    return FileRead::NotRegular;
  }
  if (place.shared && info.st_uid != geteuid()) {
    reason = OthersFile(Named(place));
    return FileRead::Refused;
  }
  // One byte past the limit tells a file that is too large from one that just fits.
  const std::size_t want = limit + 1;
  bytes.resize(std::min<std::size_t>(want, static_cast<std::size_t>(info.st_size) + 1));
  std::size_t got = 0;
  int failed = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() >= want) break;
      bytes.resize(std::min(want, bytes.size() * 2 + 4096));  // the file grew since fstat
    }
    const ssize_t n = read(file.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = errno;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (failed != 0) {
    bytes.clear();
    reason = Describe("cannot read " + Named(place), failed);
    return FileRead::Failed;
  }
  bytes.resize(std::min(got, limit));
  return got > limit ? FileRead::TooLarge : FileRead::Read;
}

LockTaken TryLockPlace(const FilePlace& place, FileLock& lock, std::string& reason) {
  Unlock(lock);
  const int folder = static_cast<int>(place.folder);
  const std::string name = LockName(place.name, NameLimit(folder));
  const std::string shown = place.shown.substr(0, place.shown.size() - place.name.size()) + name;
  // Read access is all a lock needs, so a lock file another user of a shared table made works.
  Descriptor file(
      openat(folder, name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  if (file.fd < 0) {
    reason = errno == ELOOP ? shown + " is a symbolic link, so it is not used as the lock"
                            : Describe("cannot create the lock file " + shown, errno);
    return LockTaken::Failed;
  }
  struct stat info {};
  if (fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = shown + " is " + KindOf(info.st_mode) + ", so it is not used as the lock";
    return LockTaken::Failed;
  }
  if (place.shared && info.st_uid != geteuid()) {
    reason = OthersFile(shown);
    return LockTaken::Failed;
  }
  while (flock(file.fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) {
      reason = shown + " is held by another game";
      return LockTaken::Held;
    }
    reason = Describe("cannot lock " + shown, errno);
    return LockTaken::Failed;
  }
  lock.handle = file.Release();
  return LockTaken::Taken;
}

void Unlock(FileLock& lock) {
  // The lock file stays: removing it would let a waiting saver lock a file nobody else sees.
  if (lock.handle >= 0) close(static_cast<int>(lock.handle));
  lock.handle = -1;
}

void RemoveStaleTemporaries(const FilePlace& place) {
  constexpr time_t StaleAfterSeconds = 60;
  const int folder = static_cast<int>(place.folder);
  const int listing = fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (listing < 0) return;
  DIR* directory = fdopendir(listing);
  if (directory == nullptr) {
    close(listing);
    return;
  }
  rewinddir(directory);
  const time_t now = time(nullptr);
  while (const dirent* entry = readdir(directory)) {
    if (!IsTemporaryName(entry->d_name, place.name)) continue;
    // Only the player's own plain file of that exact name pattern is a save's; a link is never
    // followed, and another user's file is never touched.
    struct stat info {};
    if (fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    if (info.st_uid != geteuid()) continue;
    if (now - info.st_mtime > StaleAfterSeconds) unlinkat(folder, entry->d_name, 0);
  }
  closedir(directory);
}

bool ReplacePlacedFile(const FilePlace& place, const std::string& bytes, std::string& reason) {
  const int folder = static_cast<int>(place.folder);
  struct stat old {};
  bool existed = false;
  if (fstatat(folder, place.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    existed = true;
    if (S_ISLNK(old.st_mode)) {
      reason = Named(place) + " became a symbolic link after its place was found, so it is not replaced";
      return false;
    }
    if (!S_ISREG(old.st_mode)) {
      reason = NotAFile(Named(place), old.st_mode);
      return false;
    }
    if (place.shared && old.st_uid != geteuid()) {
      reason = OthersFile(Named(place));
      return false;
    }
    if (!WritableByUs(folder, place.name, old)) {
      reason = Named(place) + " is read-only";
      return false;
    }
  } else if (errno != ENOENT) {
    reason = Describe("cannot look at " + Named(place), errno);
    return false;
  }
  // A new table is made as any program makes a file: 0666 less the umask, which the kernel
  // takes off. A replaced one is written privately and then given the old file's mode.
  std::string temporary;
  Descriptor file(CreateTemporary(folder, existed ? 0600 : 0666, temporary));
  if (file.fd < 0) {
    reason = Describe("cannot write beside " + Named(place), errno);
    return false;
  }
  int written = 0;
  if (!WriteAll(file.fd, bytes) || (existed && fchmod(file.fd, old.st_mode & 07777) != 0) || fsync(file.fd) != 0)
    written = errno;
  if (close(file.Release()) != 0 && written == 0) written = errno;
  auto discard = [&](const std::string& why) {
    unlinkat(folder, temporary.c_str(), 0);
    reason = why;
    return false;
  };
  if (written != 0) return discard(Describe("cannot write " + Named(place), written));
  // The file must still be the one judged above: a new one only where none has appeared since,
  // an old one only while it is the same file.
  int renamed = 0;
  if (existed) {
    struct stat now {};
    if (fstatat(folder, place.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, old)) {
      return discard(Named(place) + " was replaced by something else during the save");
    }
    if (renameat(folder, temporary.c_str(), folder, place.name.c_str()) != 0) renamed = errno;
  } else if (renameat2(folder, temporary.c_str(), folder, place.name.c_str(), RENAME_NOREPLACE) != 0) {
    renamed = errno;
    if (renamed == EEXIST) return discard(Named(place) + " appeared during the save, so it is not replaced");
    if (renamed == EINVAL || renamed == ENOSYS) {
      // A file system without the no-replace rename: the look above has to do.
      renamed = renameat(folder, temporary.c_str(), folder, place.name.c_str()) != 0 ? errno : 0;
    }
  }
  if (renamed != 0) return discard(Describe("cannot replace " + Named(place), renamed));
  // The new bytes are in place; syncing the folder makes the rename itself durable. Its
  // failure cannot bring the old file back, so it does not turn the result into false.
  fsync(folder);
  return true;
}
