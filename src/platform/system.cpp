// Bring-up and shut-down of the platform, failure reports, random numbers, time and files.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string_view>

#include "platform/platform_state.h"

PlatformState Platform;
PlatformHooks Hooks;

namespace {

// xorshift64* (Marsaglia's shifts with Vigna's multiplier): small, fast, fine for gameplay.
uint64_t RandomState = 0x9E3779B97F4A7C15ull;

uint64_t NextRandom() {
  RandomState ^= RandomState >> 12;
  RandomState ^= RandomState << 25;
  RandomState ^= RandomState >> 27;
  return RandomState * 0x2545F4914F6CDD1Dull;
}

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

// SIGHUP (the terminal that started the game closed) is turned into a quit request, as SDL
// turns SIGTERM and SIGINT into its quit event: the handler only raises a flag, which the event
// pump reads.
std::atomic<bool> HangUpReceived = false;
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");
bool HangUpHandled = false;  // the handler is ours (a SIGHUP ignored by nohup stays ignored)

void OnHangUp(int) {
  HangUpReceived.store(true);
}

void HandleHangUp() {
  struct sigaction current {};
  if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction ours {};
  ours.sa_handler = OnHangUp;
  sigemptyset(&ours.sa_mask);
  ours.sa_flags = SA_RESTART;
  HangUpHandled = sigaction(SIGHUP, &ours, nullptr) == 0;
}

void StopHandlingHangUp() {
  if (!HangUpHandled) return;
  signal(SIGHUP, SIG_DFL);
  HangUpHandled = false;
}

}  // namespace

bool TakeHangUp() {
  return HangUpReceived.exchange(false);
}

void ReportFailure(const char* what) {
  static std::set<std::string> reported;
  if (!reported.insert(what).second) return;
  std::fprintf(stderr, "zub: %s (%s)\n", what, SDL_GetError());
}

void SetQuitHandler(void (*handler)()) {
  Hooks.quit = handler;
}

namespace {

// The offscreen and dummy drivers show nothing. They count as a display only when asked for
// by name, as the headless tests do.
bool IsInvisibleDriver(const char* driver) {
  if (driver == nullptr) return true;
  if (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0) return false;
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  return requested == nullptr || SDL_strcasecmp(requested, driver) != 0;
}

}  // namespace

bool InitPlatform() {
  if (Platform.sdlUp) return Platform.videoUp;
  if (Hooks.options.headless) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
  }
  // Relative motion in device units: scaled by the letterbox it would be truncated, and small
  // shakes of the mouse would vanish.
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "0");
  // On X, SDL drops a click that it handles within 10 ms after the window got the focus, taking
  // it for the click that focused the window. A game that cannot keep up (still starting, or on
  // a loaded machine) handles every waiting event at once, focus and clicks made long after it
  // alike, and lost the player's click. Which click brings the player back to a game held
  // without the focus is the flip's to decide (HoldWhileAway), not SDL's guess.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // No timer subsystem: the game reads the clock and sleeps but sets no SDL timers, and the
  // subsystem would start a thread of its own for them.
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    ReportFailure("SDL would not start");
    return false;
  }
  Platform.sdlUp = true;
  HandleHangUp();

  SkipAbsentWayland();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    Platform.videoUp = true;
    if (IsInvisibleDriver(SDL_GetCurrentVideoDriver())) {
      // With no display to reach, SDL falls back to a driver that draws nowhere; the game
      // would then run on unseen. Only a test that asks for such a driver gets one.
      std::fprintf(stderr, "zub: no display to show the game on (is DISPLAY or WAYLAND_DISPLAY set?)\n");
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      Platform.videoUp = false;
    }
  } else {
    ReportFailure("no display to show the game on");
  }
  if (Platform.videoUp) WatchForWindowLoss();
  // Game controllers, hot-plugged: pads already connected and those connected later arrive as
  // events at the flips. Without them the game plays on with the mouse and the keyboard.
  if (Platform.videoUp && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) ReportFailure("no game controllers");

  // The tick count just after SDL_Init is nearly always the same, so the high-resolution
  // counter (also time since an arbitrary start) supplies the varying bits.
  SeedRandom(Hooks.options.fixedSeed ? Hooks.options.seed
                                     : static_cast<uint32_t>(SDL_GetPerformanceCounter() ^ SDL_GetTicks()));
  return Platform.videoUp;
}

void ClosePlatform() {
  if (!Platform.sdlUp) return;
  StopHandlingHangUp();
  ShutDownSound();
  if (WindowLost()) {
    // Every call that reaches the lost window or connection would fail again inside this
    // shut-down (and SDL hands such late errors to Xlib's handler, which ends the process
    // with code 1): the window, its textures and the connection end with the process. Until
    // then the state stays referenced from here, so it is kept on purpose, not lost.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    static auto* const abandoned = new std::vector<PlatformState>();
    abandoned->push_back(std::move(Platform));
    Platform = PlatformState{};
    return;
  }
  FreeSprites();
  if (Platform.backBuffer != nullptr) SDL_DestroyTexture(Platform.backBuffer);
  if (Platform.renderer != nullptr) SDL_DestroyRenderer(Platform.renderer);
  if (Platform.window != nullptr) SDL_DestroyWindow(Platform.window);
  SDL_Quit();
  Platform = PlatformState{};
}

void SeedRandom(uint32_t seed) {
  // splitmix64 spreads a small seed over the whole state; the state must never be zero.
  uint64_t z = seed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  RandomState = z != 0 ? z : 0x9E3779B97F4A7C15ull;
}

int RandomInt(int n) {
  if (n <= 0) return 0;
  // Rejection keeps every value equally likely: draws in the incomplete top block are retried.
  const uint64_t range = static_cast<uint64_t>(n) + 1;
  const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  uint64_t value = NextRandom();
  while (value >= limit) value = NextRandom();
  return static_cast<int>(value % range);
}

uint32_t TickCount() {
  return SDL_GetTicks();
}

void PauseMs(int milliseconds) {
  if (milliseconds > 0) SDL_Delay(static_cast<Uint32>(milliseconds));
}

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

namespace {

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
