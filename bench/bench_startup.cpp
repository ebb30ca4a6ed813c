// Start-up time: from process start to the first flipped frame, headless.
// Runs itself as a child process several times and reports the median and the worst.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "shell/game_state.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point ProcessStart = Clock::now();  // as early as static initialisation allows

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

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return MeasureOnce();
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const std::string self = std::filesystem::canonical("/proc/self/exe");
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
