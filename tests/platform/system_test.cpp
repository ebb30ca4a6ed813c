// Random numbers, a lost render device, and bringing the platform down and up again.
#include <SDL.h>

#include <array>
#include <string>

#include "platform/audio_device.h"
#include "platform/headless_screen.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

TEST(RandomTest, StaysWithinZeroToNInclusive) {
  SeedRandom(7);
  // With 0 the only answer is 0; 2147483647 is the largest int, where counting the n + 1 outcomes
  // in an int would overflow.
  for (const int n : {0, 1, 2, 6, 20, 1000, 2147483647}) {
    int lowest = n;
    int highest = 0;
    for (int i = 0; i < 4000; ++i) {
      const int value = RandomInt(n);
      ASSERT_GE(value, 0) << "n " << n;
      ASSERT_LE(value, n) << "n " << n;
      lowest = std::min(lowest, value);
      highest = std::max(highest, value);
    }
    // Only a small range surely reaches both ends in 4000 draws; even for 20 each end has one
    // chance in 21 per draw.
    if (n <= 20) {
      EXPECT_EQ(lowest, 0) << "n " << n;
      EXPECT_EQ(highest, n) << "n " << n;
    }
  }
  EXPECT_EQ(RandomInt(-5), 0);
}

// Each of the seven outcomes of RandomInt(6) comes up about equally often.
TEST(RandomTest, CoversTheRangeEvenly) {
  SeedRandom(12345);
  std::array<int, 7> counts{};
  const int draws = 70000;
  for (int i = 0; i < draws; ++i) ++counts[RandomInt(6)];
  double chiSquare = 0;
  // Seven outcomes share 70000 draws, so 10000 are expected of each; a count of 10100 adds 1.0 to
  // the sum. The fixed seed makes the result the same on each run.
  for (const int count : counts) chiSquare += (count - 10000.0) * (count - 10000.0) / 10000.0;
  EXPECT_LT(chiSquare, 30.0) << "far beyond chance for six degrees of freedom";
}

TEST(RandomTest, SeedingRepeatsTheSequence) {
  SeedRandom(99);
  std::array<int, 16> first{};
  for (int& value : first) value = RandomInt(1000000);
  SeedRandom(99);
  for (const int value : first) EXPECT_EQ(RandomInt(1000000), value);
  SeedRandom(100);
  int same = 0;
  // Two unrelated sequences agree at a given place about once in a million, so three matches among
  // 16 would mean the seed has no effect.
  for (const int value : first) same += RandomInt(1000000) == value ? 1 : 0;
  EXPECT_LT(same, 3);
}

using DeviceTest = PlatformTest;

// After the renderer loses its device every texture is rebuilt from the pixels kept in memory.
TEST_F(DeviceTest, TexturesSurviveALostDevice) {
  SetDefaultTransparentColour(255, 0, 255);
  const std::string bmp = MakeSolidBmp(4, 4, 0x00FF00, {{0, 0, 0xFF00FF}});
  const int sprite = LoadSprite(0, bmp.data(), bmp.size(), true);
  const int quad = Create3DSprite(0, sprite);
  ClearScreen(0xFFFFFF);
  // Drawn large once before the first loss, so that this size has already been used when the
  // device goes.
  Size3DSprite(quad, 40, 40);
  Draw3DSprite(quad, 100, 100, 255);
  for (const Uint32 lost : {SDL_RENDER_DEVICE_RESET, SDL_RENDER_TARGETS_RESET}) {
    SCOPED_TRACE(lost == SDL_RENDER_DEVICE_RESET ? "device reset" : "targets reset");
    SDL_Event event{};
    event.type = lost;
    // The event only waits in SDL's queue; the flip that follows takes it, so the drawing below
    // comes after the loss.
    SDL_PushEvent(&event);
    FlipScreen();
    ClearScreen(0x0000FF);
    DrawSprite(sprite, 10, 10, true);
    Size3DSprite(quad, 4, 4);
    Draw3DSprite(quad, 20, 10, 255);
    Size3DSprite(quad, 40, 40);  // a size drawn before the loss as well
    Draw3DSprite(quad, 100, 100, 255);
    EXPECT_EQ(ReadScreenPixel(10, 10), 0x0000FFu);
    EXPECT_EQ(ReadScreenPixel(11, 11), 0x00FF00u);
    EXPECT_EQ(ReadScreenPixel(20, 10), 0x0000FFu);
    EXPECT_EQ(ReadScreenPixel(21, 11), 0x00FF00u);
    // Enlarged from 4 to 40, each sprite pixel covers 10 x 10: (101, 101) falls in the keyed
    // corner pixel and (130, 130) in pixel (3, 3).
    EXPECT_EQ(ReadScreenPixel(101, 101), 0x0000FFu) << "the zoomed key stays transparent";
    EXPECT_EQ(ReadScreenPixel(130, 130), 0x00FF00u);
  }
  FreeSprite(sprite);
}

// ClosePlatform releases everything; calls made while it is down do nothing; it comes back up.
TEST_F(DeviceTest, CloseThenEverythingIsANoOpUntilInitAgain) {
  // The id is kept across the close to show that an id from before no longer finds a sprite.
  const int sprite = CreateSprite(0, 4, 4, true);
  ClosePlatform();
  EXPECT_EQ(ScreenWidth(), 0);
  EXPECT_EQ(SpriteWidth(sprite), 0);
  ClearScreen(0xFFFFFF);
  DrawSprite(sprite, 0, 0, false);
  FillBox(0, 0, 10, 10, 0xFFFFFF);
  Begin3D();
  Draw3DSprite(1, 0, 0, 255);
  End3D();
  FlipScreen();
  const std::string wav = MakeWav(16, 100);
  EXPECT_FALSE(LoadSound(1, wav.data(), wav.size()));
  PlaySound(1);
  // White was asked for twice above, so 0 shows that neither the clear nor the box left anything
  // to read.
  EXPECT_EQ(ReadScreenPixel(0, 0), 0u);
  EXPECT_FALSE(SaveScreenshot(testing::TempDir() + "zub_closed.bmp"));
  EXPECT_FALSE(PlatformAudioDevice()->open()) << "no mixer while the platform is down";

  OpenHeadlessScreen();
  EXPECT_EQ(ScreenWidth(), 640);
  EXPECT_EQ(ScreenHeight(), 480);
  ClearScreen(0x00FF00);
  EXPECT_EQ(ReadScreenPixel(5, 5), 0x00FF00u);
}

}  // namespace
