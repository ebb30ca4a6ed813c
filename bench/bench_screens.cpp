// Frame time of the title, introduction, results and high-score screens (also with names of a
// megabyte in the table), headless and unpaced:
// the time between successive flips while each screen runs, as median and 99th percentile.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "game/results.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "scores/score_table.h"
#include "screens/screens.h"
#include "shell/shell.h"

namespace {

using Clock = std::chrono::steady_clock;

struct FrameTimes {
  std::vector<double> ms;
  Clock::time_point last{};
  bool started = false;
  void Tick() {
    const Clock::time_point now = Clock::now();
    if (started) ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
    started = true;
  }
};

void Report(const char* name, std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  const double p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  std::printf("%-28s frames %5zu   median %7.3f ms   p99 %7.3f ms   worst %7.3f ms\n", name, ms.size(), median, p99,
              ms.back());
}

// Runs `screen` with `script` called at every flip (frame counted from 1 for this screen).
void Measure(const char* name, const std::function<void()>& screen, const std::function<void(long)>& script) {
  FrameTimes times;
  const long start = FrameCount();
  SetFlipHook([&](long frame) {
    times.Tick();
    script(frame - start);
  });
  screen();
  SetFlipHook(nullptr);
  Report(name, times.ms);
}

void Click(long at, long frame) {
  if (frame == at) InjectMouseButton(1, true);
  if (frame == at + 1) InjectMouseButton(1, false);
}

void Key(int key, long at, long frame) {
  if (frame == at) InjectKey(key, true);
  if (frame == at + 1) InjectKey(key, false);
}

}  // namespace

int main(int argc, char** argv) {
  const long frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1200;
  char scratch[] = "/tmp/zub-bench-XXXXXX";
  if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) return 1;
  PlatformTestOptions options;
  options.headless = true;
  options.unpaced = true;
  options.fixedSeed = true;
  SetPlatformTestOptions(options);
  StartUp();

  Measure("title (typing, hold, shrink)", RunTitleScreen, [&](long f) { Click(frames, f); });
  Measure(
      "introduction", [] { RunIntroScreen(1); }, [&](long f) { Click(frames, f); });
  Results.mountainRounds = {0, 120, 340, 560, 0};
  Results.rolling = 2500;
  Results.jumps = {0, 610, -20, 700, 0};
  Measure("results", RunResultsScreen, [&](long f) {
    if (f == frames) InjectMouseButton(1, true);
  });
  InjectMouseButton(1, false);

  // The name entry and the table, told apart by the chain's counter, which only the table moves.
  std::vector<double> entry;
  std::vector<double> table;
  FrameTimes times;
  int32_t wave = Effects.waveCounter;
  const long start = FrameCount();
  SetFlipHook([&](long frame) {
    const long f = frame - start;
    times.Tick();
    if (!times.ms.empty()) (Effects.waveCounter != wave ? table : entry).push_back(times.ms.back());
    wave = Effects.waveCounter;
    if (f % 7 == 0 && f < frames) {
      InjectKey('a' + static_cast<int>(f % 26), true);
      InjectKey('a' + static_cast<int>(f % 26), false);
    }
    if (f % 50 == 0 && f < frames) InjectKey(KeyBackspace, false);
    Key(KeyReturn, frames, f);
    Key(KeyEscape, 2 * frames, f);
  });
  Results.overall = 100000;
  RunHighScoreScreen();
  SetFlipHook(nullptr);
  Report("high score: name entry", entry);
  Report("high score: table", table);

  // The table with a name of a megabyte in every row, as a damaged or hostile scores.dat can
  // hold: only what fits in the column is drawn.
  InjectKey(KeyEscape, false);  // still down from leaving the table above
  FlipScreen();
  for (ScoreEntry& row : ScoreTable.rows) row.name.assign(std::size_t{1} << 20, 'M');
  Results.overall = -2147483647;  // no entry: straight to the table
  Measure("high score: table, 1 MiB names", RunHighScoreScreen, [&](long f) { Key(KeyEscape, frames, f); });
  return 0;
}
