// Start-up time: from starting the process to the first frame presented.
//
//   bench_startup [RUNS]                 headless (dummy drivers): the real start-up, then one
//                                        cleared frame flipped; the median and the worst
//   bench_startup --window [RUNS] [BARE] in a real window (run it under an X server, see
//                                        bench/startup_window.sh): the game's real start-up up
//                                        to its title screen's first frame presented, against
//                                        BARE (default bare_sdl_window beside this program), a
//                                        program that only opens the same full-screen window and
//                                        sound device and presents once. The two run in turn,
//                                        RUNS times each; each run is timed from before the
//                                        process is started to the moment it reports its first
//                                        present, and each pair gives a ratio; so does the CPU
//                                        time each process used up to then, which a loaded
//                                        machine's scheduling delays do not stretch.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "screens/screens.h"
#include "shell/shell.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point ProcessStart = Clock::now();  // as early as static initialisation allows

int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

int MeasureOnce() {
  PlatformTestOptions options;
  options.headless = true;
  options.unpaced = true;
  SetPlatformTestOptions(options);
  StartUp();
  ClearScreen(0);
  FlipScreen();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - ProcessStart).count();
  std::printf("%.3f\n", ms);
  std::fflush(stdout);
  std::_Exit(0);
}

// The game as a player starts it, in a scratch folder for its score file: the first flip's
// present is done when the second flip begins.
[[noreturn]] void RunGameToFirstFrame() {
  char scratch[] = "/tmp/zub-bench-startup-XXXXXX";
  if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) std::_Exit(1);
  SetFlipHook([](long frame) {
    if (frame < 2) return;
    std::printf("%lld\n", static_cast<long long>(MonotonicNanoseconds()));
    std::fflush(stdout);
    std::_Exit(0);
  });
  StartUp();
  RunTitleScreen();
  std::_Exit(1);
}

struct FirstFrame {
  double wall = -1.0;  // milliseconds from before the start; negative when it reported nothing
  double cpu = 0.0;    // milliseconds of user and system time the process used
};

// Starts the program and reads the clock it reports at its first present (it ends right after).
FirstFrame TimeToFirstFrame(const std::vector<std::string>& command) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const int64_t started = MonotonicNanoseconds();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    std::_Exit(127);
  }
  close(pipeFds[1]);
  char text[64] = {};
  std::size_t got = 0;
  while (got < sizeof text - 1) {
    const ssize_t part = read(pipeFds[0], text + got, sizeof text - 1 - got);
    if (part <= 0) break;
    got += static_cast<std::size_t>(part);
  }
  close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (got == 0) return {};
  const auto ms = [](const timeval& time) { return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3; };
  return FirstFrame{double(std::atoll(text) - started) / 1e6, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

int MeasureWindows(int runs, const std::string& self, const std::string& bare) {
  std::vector<double> game;
  std::vector<double> plain;
  std::vector<double> ratios;
  std::vector<double> gameCpu;
  std::vector<double> plainCpu;
  std::vector<double> cpuRatios;
  TimeToFirstFrame({self, "--child-window"});  // a first run of each, not counted: files into the cache
  TimeToFirstFrame({bare});
  for (int i = 0; i < runs; ++i) {
    const FirstFrame ours = TimeToFirstFrame({self, "--child-window"});
    const FirstFrame theirs = TimeToFirstFrame({bare});
    if (ours.wall < 0 || theirs.wall <= 0) {
      std::fprintf(stderr, "bench_startup: a run reported no frame (is DISPLAY set?)\n");
      return 1;
    }
    game.push_back(ours.wall);
    plain.push_back(theirs.wall);
    ratios.push_back(ours.wall / theirs.wall);
    gameCpu.push_back(ours.cpu);
    plainCpu.push_back(theirs.cpu);
    cpuRatios.push_back(theirs.cpu > 0 ? ours.cpu / theirs.cpu : 0.0);
  }
  std::sort(ratios.begin(), ratios.end());
  std::sort(cpuRatios.begin(), cpuRatios.end());
  std::printf("start-up to the first frame in a window, %d runs each in turn (medians):\n", runs);
  std::printf("                    to the first frame   CPU time used\n");
  std::printf("  the game          %8.1f ms          %8.1f ms\n", Median(game), Median(gameCpu));
  std::printf("  bare SDL program  %8.1f ms          %8.1f ms\n", Median(plain), Median(plainCpu));
  std::printf("  game / bare       %8.2f             %8.2f\n", Median(ratios), Median(cpuRatios));
  std::printf("  (pair by pair, to the first frame: lowest %.2f, highest %.2f)\n", ratios.front(), ratios.back());
  return 0;
}

int MeasureHeadless(int runs, const std::string& self) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return 1;
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(pipeFds[1], 1);
      close(pipeFds[0]);
      execl(self.c_str(), self.c_str(), "--child", static_cast<char*>(nullptr));
      std::_Exit(127);
    }
    close(pipeFds[1]);
    char text[64] = {};
    const ssize_t got = read(pipeFds[0], text, sizeof text - 1);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got > 0) times.push_back(std::atof(text));
  }
  if (times.empty()) {
    std::fprintf(stderr, "no run finished\n");
    return 1;
  }
  std::sort(times.begin(), times.end());
  std::printf("start-up to first frame, headless: median %.1f ms, worst %.1f ms over %zu runs\n",
              times[times.size() / 2], times.back(), times.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return MeasureOnce();
  if (argc > 1 && std::strcmp(argv[1], "--child-window") == 0) RunGameToFirstFrame();
  const std::string self = std::filesystem::canonical("/proc/self/exe");
  if (argc > 1 && std::strcmp(argv[1], "--window") == 0) {
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const std::string bare =
        argc > 3 ? argv[3] : (std::filesystem::path(self).parent_path() / "bare_sdl_window").string();
    return MeasureWindows(runs, self, bare);
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  return MeasureHeadless(runs, self);
}
