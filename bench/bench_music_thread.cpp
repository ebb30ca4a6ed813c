// The music output thread's share of one CPU while a tune plays: each built-in tune plays
// through the platform's device (headless: SDL's dummy audio driver) for a few seconds (5, or
// the first argument) while the game thread sleeps, and the output thread's own CPU clock is
// read before and after.
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "music/output.h"
#include "music/player.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "screens/tunes.h"

namespace {

// CPU seconds the thread has run so far; negative when its clock cannot be read.
double ThreadCpuSeconds(std::thread& thread) {
  clockid_t clock{};
  timespec time{};
  if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0 || clock_gettime(clock, &time) != 0) return -1.0;
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::max(0.1, std::atof(argv[1])) : 5.0;
  PlatformTestOptions options;
  options.headless = true;
  options.unpaced = true;
  SetPlatformTestOptions(options);
  InitPlatform();
  OpenSound();  // headless: the dummy audio driver, no window needed
  SetAudioDevice(PlatformAudioDevice());
  struct Tune {
    const char* name;
    OpenCallback open;
  };
  const Tune tunes[] = {{"title", OpenTitleModule},        {"intro", OpenIntroModule},
                        {"running", OpenRunningModule},    {"rolling", OpenRollingModule},
                        {"longjump", OpenLongJumpModule},  {"results", OpenResultsModule},
                        {"nameentry", OpenNameEntryModule}};
  std::printf("music thread CPU share while a tune plays (%g s each, headless dummy audio device)\n", seconds);
  int failures = 0;  // tunes that could not be measured: the benchmark itself is broken
  for (const Tune& tune : tunes) {
    SetMusicFileCallbacks(tune.open, CloseMemoryFile, ReadMemoryFile, SeekMemoryFile, TellMemoryFile);
    Song* song = LoadSong("", nullptr);
    if (song == nullptr || !PlaySong(song)) {
      std::printf("%-10s could not play\n", tune.name);
      FreeSong(song);
      ++failures;
      continue;
    }
    // The first two seconds are mixed inside PlaySong, on this thread; what the output thread
    // does from then on is the steady refilling.
    const double cpuStart = ThreadCpuSeconds(MusicOutput.thread);
    const auto wallStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double cpuEnd = ThreadCpuSeconds(MusicOutput.thread);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (cpuStart < 0 || cpuEnd < 0) {
      std::printf("%-10s the output thread's CPU clock cannot be read\n", tune.name);
      FreeSong(song);
      ++failures;
      continue;
    }
    const double cpu = cpuEnd - cpuStart;
    std::printf("%-10s %5.2f %% of one core (%.3f s CPU in %.2f s)\n", tune.name, 100.0 * cpu / wall, cpu, wall);
    FreeSong(song);
  }
  ClosePlatform();
  return failures == 0 ? 0 : 1;
}
