// The contests on a machine whose presents are slow, on a fake clock: frames skip their drawing
// and present but not their logic, so the road's clock takes sixty seconds of real time and the
// shaking and the jumps come out exactly as on a machine that keeps 60 frames a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/results.h"
#include "platform/display_rules.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "screens/road_track.h"
#include "screens/screens.h"
#include "support/game_harness.h"

namespace {

constexpr int64_t Millisecond = 1'000'000;
constexpr int64_t Period = (1'000'000'000 + 59) / 60;

struct ContestRun {
  long frames = 0;
  long presented = 0;
  std::vector<int64_t> flipTimes;  // the fake clock at each flip, from frame 1
};

// Plays a contest from the start with `script`, unpaced when presentCost is 0, else paced on a
// fake clock where each frame's logic costs a millisecond and each present presentCost.
ContestRun Play(const std::function<void()>& contest, const std::function<void(long)>& script, int64_t presentCost) {
  StartHeadlessGame(3);
  ContestRun run;
  int64_t now = 1'000'000'000;
  PlatformTestOptions options;
  options.headless = true;
  options.fixedSeed = true;
  options.seed = 3;
  options.unpaced = presentCost == 0;
  SetPlatformTestOptions(options);
  SetFrameClock(FrameClock{[&] { return now; }, [&](int64_t time) { now = std::max(now, time); }});
  SetFrameRate(60);
  SetPresentHook([&] { now += presentCost; });
  const long presentedBefore = PresentedFrameCount();
  SetInputScript([&](long frame) {
    run.flipTimes.push_back(now);
    now += Millisecond;
    script(frame);
  });
  contest();
  run.frames = ScriptFrames();
  run.presented = PresentedFrameCount() - presentedBefore;
  ClearInputScript();
  SetPresentHook(nullptr);
  SetFrameClock(FrameClock{});
  options.unpaced = true;
  SetPlatformTestOptions(options);
  SetFrameRate(60);
  return run;
}

void Tap(int key, long at, long frame) {
  if (frame == at) InjectKey(key, true);
  if (frame == at + 1) InjectKey(key, false);
}

// Clicks every 50 frames from `from` on, for the screens that end the contests.
void ClickFrom(long from, long frame) {
  if (frame > from && frame % 50 == 0) InjectMouseButton(1, true);
  if (frame > from && frame % 50 == 1) InjectMouseButton(1, false);
}

void ShakeBetween(long from, long to, long frame) {
  if (frame >= from && frame < to) InjectMouseMotion((frame - from) % 2 == 0 ? 10 : -10);
}

// Space in frame 2 is read in frame 3, so the clock runs from the end of frame 3 for sixty
// seconds of 60 frames; Up is held and the roller steered back towards the middle. F12 at
// `stopAt` ends the drive early.
std::function<void(long)> DriveTheRoad(long stopAt) {
  return [stopAt](long frame) {
    Tap(KeySpace, 2, frame);
    if (frame == 4) InjectKey(KeyArrowUp, true);
    InjectKey(KeyArrowLeft, Roller.lateral > 30);
    InjectKey(KeyArrowRight, Roller.lateral < -30);
    Tap(KeyF12, stopAt, frame);
    ClickFrom(std::min(stopAt, 3700L), frame);
  };
}

constexpr long ClockStart = 3;
constexpr long ClockEnd = ClockStart + 60 * 60;

// A machine that shows about 15 frames a second (which also keeps the test quick, since
// skipped frames draw nothing).
TEST(GameTimeOnASlowMachine, TheRoadsSixtySecondClockTakesSixtySeconds) {
  const ContestRun slow = Play(RunRoadRolling, DriveTheRoad(100000), 60 * Millisecond);
  EXPECT_LT(slow.presented, slow.frames / 3) << "60 ms presents cannot be shown more than 16 times a second";
  EXPECT_GE(slow.presented, slow.frames / (MaxSkippedFrames + 1));
  ASSERT_GT(slow.flipTimes.size(), static_cast<std::size_t>(ClockEnd));
  const int64_t clock = slow.flipTimes[ClockEnd - 1] - slow.flipTimes[ClockStart - 1];
  EXPECT_GE(clock, 3600 * Period - Period);
  EXPECT_LE(clock, 3600 * Period + (MaxSkippedFrames + 1) * Period) << "the sixty-second clock took " << clock << " ns";
}

TEST(GameTimeOnASlowMachine, TheRoadScoresAsOnAFastMachine) {
  const ContestRun fast = Play(RunRoadRolling, DriveTheRoad(900), 0);
  const int32_t fastScore = Results.rolling;
  const std::array<int32_t, 2> fastPlace = {Roller.trackIndex, Roller.trackOffset};
  const ContestRun slow = Play(RunRoadRolling, DriveTheRoad(900), 30 * Millisecond);
  EXPECT_GT(fastScore, 0);
  EXPECT_EQ(Results.rolling, fastScore);
  EXPECT_EQ((std::array<int32_t, 2>{Roller.trackIndex, Roller.trackOffset}), fastPlace);
  EXPECT_EQ(slow.frames, fast.frames);
  EXPECT_LT(slow.presented, slow.frames);
}

TEST(GameTimeOnASlowMachine, ShakingComesOutAsOnAFastMachine) {
  // One round shaken for 300 frames, then F12.
  const auto mountain = [](long frame) {
    ClickAt(1, frame);
    ShakeBetween(4, 300, frame);
    Tap(KeyF12, 400, frame);
    ClickFrom(400, frame);
  };
  Play(RunMountainRunning, mountain, 0);
  const std::array<int32_t, 5> fastRounds = Results.mountainRounds;
  const ContestRun slowMountain = Play(RunMountainRunning, mountain, 25 * Millisecond);
  EXPECT_EQ(Results.mountainRounds, fastRounds);
  EXPECT_GT(fastRounds[1], 0);
  EXPECT_LT(slowMountain.presented, slowMountain.frames);
}

TEST(GameTimeOnASlowMachine, TheJumpComesOutAsOnAFastMachine) {
  // A shake every tenth frame through the first jump; F12 in the second run-up ends the contest.
  const auto jump = [](long frame) {
    if (frame % 10 == 0) InjectMouseMotion(10);
    if (frame % 10 == 1) InjectMouseMotion(-10);
    Tap(KeyF12, 1400, frame);
    ClickFrom(1400, frame);
  };
  const ContestRun fastJump = Play(RunLongJump, jump, 0);
  const std::array<int32_t, 5> fastJumps = Results.jumps;
  const ContestRun slowJump = Play(RunLongJump, jump, 25 * Millisecond);
  EXPECT_EQ(Results.jumps, fastJumps);
  EXPECT_GT(fastJumps[1], 0) << "the first jump did not land before F12";
  EXPECT_EQ(slowJump.frames, fastJump.frames);
  const int64_t elapsed = slowJump.flipTimes.back() - slowJump.flipTimes.front();
  EXPECT_LE(elapsed, static_cast<int64_t>(slowJump.frames) * Period + (MaxSkippedFrames + 1) * Period);
}

}  // namespace
