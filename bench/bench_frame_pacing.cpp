// Frame pacing: 600 flips (or as many as the first argument says) at 60 frames per second on
// the headless screen, with a little drawing in each frame; prints the median frame period, how
// many frames were presented, and the most presents any one-second window holds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "platform/test_hooks.h"

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(2, std::atoi(argv[1])) : 600;
  PlatformTestOptions options;
  options.headless = true;  // dummy drivers, but paced like the game
  options.fixedSeed = true;
  SetPlatformTestOptions(options);
  if (!InitPlatform() || !OpenScreen(640, 480, "Zub")) {
    std::fprintf(stderr, "bench_frame_pacing: no headless screen\n");
    return 1;
  }
  SetFrameRate(60);
  SetTextureFiltering(true);
  const int sprite = CreateSprite(0, 64, 64, true);
  const int quad = Create3DSprite(0, sprite);
  Size3DSprite(quad, 640, 480);

  using Clock = std::chrono::steady_clock;
  std::vector<Clock::time_point> flips;
  std::vector<Clock::time_point> presents;
  flips.reserve(frames + 1);
  presents.reserve(frames);
  SetPresentHook([&] { presents.push_back(Clock::now()); });
  flips.push_back(Clock::now());
  for (int frame = 0; frame < frames; ++frame) {
    ClearScreen(0);
    Begin3D();
    Draw3DSprite(quad, 0, 0, 255);
    End3D();
    for (int i = 0; i < 20; ++i) DrawSprite(sprite, (frame * 3 + i * 30) % 640, i * 20, true);
    FlipScreen();
    flips.push_back(Clock::now());
  }

  std::vector<double> periods;
  for (std::size_t i = 1; i < flips.size(); ++i) {
    periods.push_back(std::chrono::duration<double, std::milli>(flips[i] - flips[i - 1]).count());
  }
  std::vector<double> sorted = periods;
  std::sort(sorted.begin(), sorted.end());
  // The densest window: for each present, the presents issued less than one second after it
  // (the hook runs as a present is issued, after the limiter's wait).
  std::size_t densest = 0;
  std::size_t last = 0;
  for (std::size_t first = 0; first < presents.size(); ++first) {
    last = std::max(last, first);
    while (last + 1 < presents.size() && presents[last + 1] - presents[first] < std::chrono::seconds(1)) ++last;
    densest = std::max(densest, last - first + 1);
  }
  SetPresentHook(nullptr);
  const double total = std::chrono::duration<double>(flips.back() - flips.front()).count();
  std::printf("frames                      %d in %.3f s (%.2f per second), %zu presented\n", frames, total,
              frames / total, presents.size());
  std::printf("frame period ms             median %.3f  min %.3f  p99 %.3f  max %.3f\n", sorted[sorted.size() / 2],
              sorted.front(), sorted[sorted.size() * 99 / 100], sorted.back());
  std::printf("most presents in any 1 s    %zu (%s)\n", densest, densest > 60 ? "OVER 60" : "never over 60");
  ClosePlatform();
  return densest > 60 ? 2 : 0;
}
