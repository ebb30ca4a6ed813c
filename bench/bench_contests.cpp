// Frame times of the contests' busiest frames, headless on the software renderer: a road
// driving frame with posts in view, the road drawing alone, and long-jump landing passes
// with the whole sand splash in the air, and mountain-run climbing frames. Reports the median
// and 99th percentile per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "game/results.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "screens/long_jump.h"
#include "screens/mountain_running.h"
#include "screens/road_rolling.h"
#include "screens/road_track.h"
#include "screens/scenery.h"
#include "shell/shell.h"

namespace {

void StartHeadless() {
  static bool started = false;
  if (started) return;
  PlatformTestOptions options;
  options.headless = true;
  options.unpaced = true;
  options.fixedSeed = true;
  SetPlatformTestOptions(options);
  StartUp();
  started = true;
}

using Clock = std::chrono::steady_clock;

struct FrameTimes {
  std::vector<double> ms;
  void Add(Clock::time_point start) {
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  void Report(benchmark::State& state) {
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["frames"] = double(ms.size());
  }
};

// A track with a bend on a hill ahead of segment 200.
void BuildBusyRoad() {
  BuildTrack(Track, RandomInt);
  for (int i = 203; i < 215; ++i) {
    Track[i].curve = 6;
    Track[i].hill = 2;
  }
}

// Somewhere along that road with a post row near the roller.
void PlaceOnBusyRoad() {
  Roller.trackIndex = 200;
  Roller.trackOffset = 10;
  Roller.lateral = 20;
}

// Driving frames at full speed with Up held, from the same place each time: the backdrop
// scrolls, the roller's wheels turn and the road runs by, as in play.
void BM_RoadDrivingFrame(benchmark::State& state) {
  StartHeadless();
  RoadState road;
  SetUpRoad(road, Track, Roller, Scene);
  BuildBusyRoad();
  FrameTimes times;
  int fullSpeedFrames = 0;
  for (auto _ : state) {
    PlaceOnBusyRoad();
    road.speed = 100;
    const auto start = Clock::now();
    PlayRoadFrame(road, Track, Roller, Scene, Results, ContestInput{.up = true});
    FlipScreen();
    times.Add(start);
    if (road.speed == 100) ++fullSpeedFrames;
  }
  times.Report(state);
  state.counters["full_speed_frames"] = fullSpeedFrames;
  Scene.clouds.clear();
}
BENCHMARK(BM_RoadDrivingFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_DrawRoad(benchmark::State& state) {
  StartHeadless();
  BuildBusyRoad();
  PlaceOnBusyRoad();
  FrameTimes times;
  for (auto _ : state) {
    ClearScreen(0);
    const auto start = Clock::now();
    Begin3D();
    Begin2D(0);
    DrawRoad(Track, Roller);
    End2D();
    End3D();
    times.Add(start);
    FlipScreen();
  }
  times.Report(state);
}
BENCHMARK(BM_DrawRoad)->Iterations(600)->Unit(benchmark::kMillisecond);

// Landing passes from the splash on, while its fourteen grains and puffs are in the air,
// each with its flip.
void BM_LongJumpLandingPass(benchmark::State& state) {
  StartHeadless();
  JumpState jump;
  SetUpLongJump(jump, Scene);
  FrameTimes times;
  int pass = 0;
  for (auto _ : state) {
    if (pass == 0) {
      Scene.particles.clear();
      jump.phase = JumpPhase::Landing;
      jump.athleteX = 244.0f;
      jump.flightX = 802.0f;
      jump.frameIndex = 2;
      jump.animationTimer = 2;  // the splash comes in the first pass
      jump.jumpDistance = 700.0f;
    }
    const auto start = Clock::now();
    FlipScreen();
    PlayJumpFrame(jump, Scene, Results, ContestInput{});
    times.Add(start);
    pass = (pass + 1) % 60;
  }
  times.Report(state);
  Scene.particles.clear();
  Scene.clouds.clear();
}
BENCHMARK(BM_LongJumpLandingPass)->Iterations(600)->Unit(benchmark::kMillisecond);

// Mountain-run play frames while the athlete climbs (a shake every two frames), each
// with its flip: backdrop, airship, gauge, runner, texts and the scroll text.
void BM_MountainClimbFrame(benchmark::State& state) {
  StartHeadless();
  MountainState mountain;
  SetUpMountainRound(mountain);
  FrameTimes times;
  int frame = 0;
  for (auto _ : state) {
    if (mountain.phase != MountainPhase::Climbing) {
      mountain = MountainState{};
      SetUpMountainRound(mountain);
    }
    const auto start = Clock::now();
    PlayMountainFrame(mountain, Results, ContestInput{.swing = frame % 2 == 0 ? 20 : -20});
    FlipScreen();
    times.Add(start);
    ++frame;
  }
  times.Report(state);
  Results.mountainRounds = {};
}
BENCHMARK(BM_MountainClimbFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
