// Frame pacing through the real flip on a fake clock, with presents made slow by a hook: the
// game's frames keep a fixed schedule of 60 a second, late frames skip their drawing and their
// present (never their logic) at most four in a row, and on time nothing is ever skipped.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/display_rules.h"
#include "platform/headless_screen.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

constexpr int64_t Millisecond = 1'000'000;
constexpr int64_t Second = 1'000'000'000;
constexpr int64_t Period = (Second + 59) / 60;

struct Present {
  long frame = 0;
  int64_t time = 0;
};

class PacedFlipTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    PlatformTestOptions options;
    options.headless = true;
    options.fixedSeed = true;  // and paced
    SetPlatformTestOptions(options);
    SetFrameClock(FrameClock{[this] { return now; }, [this](int64_t time) { now = std::max(now, time); }});
    SetFrameRate(60);  // a fresh schedule on the fake clock
    SetPresentHook([this] {
      presents.push_back(Present{FrameCount(), now});
      now += presentCost;
    });
  }

  void TearDown() override {
    SetFrameClock(FrameClock{});
    SetPresentHook(nullptr);
    PlatformTestOptions options;
    options.headless = true;
    options.unpaced = true;
    options.fixedSeed = true;
    SetPlatformTestOptions(options);
    SetFrameRate(60);
    PlatformTest::TearDown();
  }

  // Frames of a game whose logic costs logicCost; each clears the screen and draws a little.
  void RunFrames(int frames, int64_t logicCost) {
    firstFrame = FrameCount() + 1;
    start = now;
    for (int frame = 0; frame < frames; ++frame) {
      now += logicCost;
      ClearScreen(0x203040);
      FillBox(10, 10, 100, 100, 0x00FF00);
      FlipScreen();
    }
  }

  // The longest run of frames in a row that presented nothing.
  long LongestSkip() const {
    long longest = 0;
    long previous = firstFrame - 1;
    for (const Present& present : presents) {
      if (present.frame < firstFrame) continue;
      longest = std::max(longest, present.frame - previous - 1);
      previous = present.frame;
    }
    return std::max(longest, FrameCount() - previous);
  }

  // The most presents issued within any one second.
  std::size_t MostPresentsInASecond() const {
    std::size_t most = 0;
    std::size_t last = 0;
    for (std::size_t first = 0; first < presents.size(); ++first) {
      last = std::max(last, first);
      while (last + 1 < presents.size() && presents[last + 1].time - presents[first].time < Second) ++last;
      most = std::max(most, last - first + 1);
    }
    return most;
  }

  int64_t now = 5 * Second;
  int64_t start = 0;
  int64_t presentCost = 0;
  long firstFrame = 0;
  std::vector<Present> presents;
};

TEST_F(PacedFlipTest, OnTimeNothingIsSkippedAndNoSecondHoldsMoreThanSixty) {
  presentCost = 3 * Millisecond;
  RunFrames(600, 2 * Millisecond);
  EXPECT_EQ(presents.size(), 600u);
  EXPECT_EQ(LongestSkip(), 0);
  EXPECT_LE(MostPresentsInASecond(), 60u);
  // 600 frames take ten seconds, give or take the last frame's wait.
  EXPECT_GE(now - start, 599 * Period);
  EXPECT_LE(now - start, 601 * Period);
}

// Every wait wakes up a little late, as sleeping threads do: the lateness must not add up from
// frame to frame until frames are skipped.
TEST_F(PacedFlipTest, LateWakeUpsAloneNeverSkip) {
  SetFrameClock(FrameClock{[this] { return now; }, [this](int64_t time) { now = std::max(now, time) + 300'000; }});
  presentCost = 3 * Millisecond;
  RunFrames(1200, 2 * Millisecond);
  EXPECT_EQ(presents.size(), 1200u);
  EXPECT_LE(MostPresentsInASecond(), 60u);
  EXPECT_LE(now - start, 1201 * Period);
}

// Presents that make a drawn frame take longer than a period: the game's frames still come 60
// a second, the skipped ones present nothing, and never more than the bound in a row.
class SlowPresentTest : public PacedFlipTest, public testing::WithParamInterface<int> {};

TEST_P(SlowPresentTest, GameTimeKeepsRealTimeWithinTheSkipBound) {
  presentCost = GetParam() * Millisecond;
  constexpr int Frames = 1200;
  RunFrames(Frames, 1 * Millisecond);
  const int64_t elapsed = now - start;
  EXPECT_GE(elapsed, (Frames - 1) * Period) << "the game ran faster than real time";
  EXPECT_LE(elapsed, (Frames + MaxSkippedFrames + 1) * Period) << "the game fell behind real time";
  EXPECT_LT(presents.size(), static_cast<std::size_t>(Frames)) << "slow frames were all drawn";
  EXPECT_LE(LongestSkip(), MaxSkippedFrames);
  EXPECT_LE(MostPresentsInASecond(), 60u);
  EXPECT_EQ(FrameCount() - firstFrame + 1, Frames);
}

INSTANTIATE_TEST_SUITE_P(PresentMilliseconds, SlowPresentTest, testing::Values(18, 25, 37, 50, 70));

TEST_F(PacedFlipTest, BeyondTheBoundTheGameSlowsRatherThanFreezes) {
  presentCost = 150 * Millisecond;
  constexpr int Frames = 200;
  RunFrames(Frames, 1 * Millisecond);
  EXPECT_LE(LongestSkip(), MaxSkippedFrames);
  EXPECT_GE(presents.size(), static_cast<std::size_t>(Frames / (MaxSkippedFrames + 1)));
  EXPECT_GT(now - start, 2 * Frames * Period) << "a machine this slow cannot keep real time";
}

// A skipped frame draws nothing into the back buffer, so the frame it leaves is the last one
// drawn; drawing into a sprite is game state and happens in every frame.
TEST_F(PacedFlipTest, SkippedFramesLeaveTheBackBufferButDrawIntoSprites) {
  presentCost = 40 * Millisecond;
  const int sprite = CreateSprite(0, 4, 4, true);
  ASSERT_NE(sprite, 0);
  const auto colour = [](long frame) { return static_cast<uint32_t>(0x010000 + (frame & 0xFFFF)); };
  long undrawn = 0;
  long wrongSprite = 0;
  long presentedOld = 0;
  SetFlipHook([&](long frame) {
    if (ReadScreenPixel(0, 0) != colour(frame)) ++undrawn;
    if (SpritePixel(sprite, 1, 1) != colour(frame)) ++wrongSprite;
  });
  SetPresentHook([&] {
    if (ReadScreenPixel(0, 0) != colour(FrameCount())) ++presentedOld;
    presents.push_back(Present{FrameCount(), now});
    now += presentCost;
  });
  const long before = PresentedFrameCount();
  constexpr int Frames = 300;
  for (int frame = 0; frame < Frames; ++frame) {
    now += Millisecond;
    const long number = FrameCount() + 1;
    ClearScreen(colour(number));
    Begin2D(sprite);
    PlotPixel(1, 1, colour(number));
    End2D();
    FlipScreen();
  }
  SetFlipHook(nullptr);
  FreeSprite(sprite);
  const long presented = PresentedFrameCount() - before;
  EXPECT_GT(undrawn, 0);
  EXPECT_EQ(undrawn, Frames - presented) << "frames that skipped drawing are exactly those that skipped presenting";
  EXPECT_EQ(wrongSprite, 0);
  EXPECT_EQ(presentedOld, 0);
}

TEST_F(PacedFlipTest, UnpacedFlipsNeverSkipHoweverSlow) {
  PlatformTestOptions options;
  options.headless = true;
  options.unpaced = true;
  options.fixedSeed = true;
  SetPlatformTestOptions(options);
  presentCost = 100 * Millisecond;
  RunFrames(50, 1 * Millisecond);
  EXPECT_EQ(presents.size(), 50u);
}

}  // namespace
