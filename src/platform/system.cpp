// Bring-up and shut-down of the platform, failure reports, random numbers, time and files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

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

}  // namespace

void ReportFailure(const char* what) {
  static std::set<std::string> reported;
  if (!reported.insert(what).second) return;
  std::fprintf(stderr, "zub: %s (%s)\n", what, SDL_GetError());
}

void SetPlatformTestOptions(const PlatformTestOptions& options) {
  Hooks.options = options;
}
void SetFlipHook(std::function<void(long frame)> hook) {
  Hooks.flip = std::move(hook);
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
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    ReportFailure("SDL would not start");
    return false;
  }
  Platform.sdlUp = true;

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

  // The tick count just after SDL_Init is nearly always the same, so the high-resolution
  // counter (also time since an arbitrary start) supplies the varying bits.
  SeedRandom(Hooks.options.fixedSeed ? Hooks.options.seed
                                     : static_cast<uint32_t>(SDL_GetPerformanceCounter() ^ SDL_GetTicks()));
  return Platform.videoUp;
}

void ClosePlatform() {
  if (!Platform.sdlUp) return;
  ShutDownSound();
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

bool ReplaceFileAtomically(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".tmp";
  // O_EXCL: a stale file or anything else already at the temporary name is not ours to clobber.
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST) {
    struct stat info {};
    if (lstat(temporary.c_str(), &info) == 0 && S_ISREG(info.st_mode) && unlink(temporary.c_str()) == 0) {
      fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    }
  }
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  // The new bytes are in place; syncing the directory makes the rename itself durable.
  // Its failure cannot bring the old file back, so it does not turn the result into false.
  const int directory = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
  return true;
}
