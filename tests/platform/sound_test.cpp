// Sound effects on their own channels, and the music ring played through the mixer on the dummy driver.
#include <SDL_mixer.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_device.h"
#include "platform/headless_screen.h"
#include "platform/platform.h"

namespace {

using SoundTest = PlatformTest;

TEST_F(SoundTest, LoadsEightAndSixteenBitMonoAndRejectsJunk) {
  const std::string eight = MakeWav(8, 2000);
  const std::string sixteen = MakeWav(16, 2000);
  EXPECT_TRUE(LoadSound(101, eight.data(), eight.size()));
  EXPECT_TRUE(LoadSound(102, sixteen.data(), sixteen.size()));
  const std::string junk = "RIFF....WAVEnothing useful";
  EXPECT_FALSE(LoadSound(103, junk.data(), junk.size()));
  EXPECT_FALSE(LoadSound(0, sixteen.data(), sixteen.size())) << "id 0 is no sound";
}

// A sound owns one channel: playing it again restarts it there instead of layering a second
// copy, while different sounds play side by side.
TEST_F(SoundTest, PlayingASoundAgainRestartsItOnItsOwnChannel) {
  const std::string long_sound = MakeWav(16, 22050 * 3);
  ASSERT_TRUE(LoadSound(201, long_sound.data(), long_sound.size()));
  ASSERT_TRUE(LoadSound(202, long_sound.data(), long_sound.size()));
  Mix_HaltChannel(-1);
  PlaySound(201);
  PlaySound(201);
  PlaySound(201);
  EXPECT_EQ(Mix_Playing(-1), 1);
  PlaySound(202);
  EXPECT_EQ(Mix_Playing(-1), 2);
  PlaySound(424242);
  EXPECT_EQ(Mix_Playing(-1), 2);
  Mix_HaltChannel(-1);
}

TEST_F(SoundTest, MusicRingPlaysAndCountsBytesUntilClosed) {
  const AudioDevice* device = PlatformAudioDevice();
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(device->open());
  std::vector<int16_t> ring(88400 * 2, 1000);
  device->playRing(ring.data(), ring.size() * sizeof(int16_t));
  // The dummy driver consumes in real time; wait generously rather than for a set time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  uint64_t played = 0;
  while ((played = device->bytesPlayed()) < 16384 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(played, 16384u);
  EXPECT_EQ(played % 4, 0u) << "whole stereo frames";
  EXPECT_GE(device->bytesPlayed(), played) << "the count never goes back while playing";
  device->close();
  EXPECT_EQ(device->bytesPlayed(), 0u);
  // Once closed the ring can go away; the hook must never read it again.
  ring.clear();
  ring.shrink_to_fit();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(device->bytesPlayed(), 0u);
}

// Each ring is freed right after close(): with the address sanitizer on, a hook call that still
// read a freed ring would be reported here.
TEST_F(SoundTest, CloseAlwaysDetachesTheRingBeforeItIsFreed) {
  const AudioDevice* device = PlatformAudioDevice();
  ASSERT_TRUE(device->open());
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    auto ring = std::make_unique<std::vector<int16_t>>(4096 * 2, static_cast<int16_t>(round));
    device->playRing(ring->data(), ring->size() * sizeof(int16_t));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (device->bytesPlayed() == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(device->bytesPlayed(), 0u);
    device->close();
    ring.reset();
  }
}

}  // namespace
