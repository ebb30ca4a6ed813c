// The music output thread's share of one CPU while a tune plays: each built-in tune
// plays through the platform's device (headless: SDL's dummy audio driver) for a few
// seconds while the game thread sleeps, and the process's CPU time is measured.
#include <sys/resource.h>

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

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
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
  std::printf("music thread CPU share while a tune plays (%d s each, headless dummy audio device)\n", seconds);
  for (const Tune& tune : tunes) {
    SetMusicFileCallbacks(tune.open, CloseMemoryFile, ReadMemoryFile, SeekMemoryFile, TellMemoryFile);
    Song* song = LoadSong("", nullptr);
    if (song == nullptr || !PlaySong(song)) {
      std::printf("%-10s could not play\n", tune.name);
      FreeSong(song);
      continue;
    }
    // The first two seconds are mixed inside PlaySong; measure the steady refilling after it.
    const double cpuStart = CpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = CpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("%-10s %5.2f %% of one core (%.3f s CPU in %.2f s)\n", tune.name, 100.0 * cpu / wall, cpu, wall);
    FreeSong(song);
  }
  ClosePlatform();
  return 0;
}
