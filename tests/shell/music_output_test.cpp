// The game's tunes reach the sound device: start-up hands the platform's device to the
// music output, so a screen's PlaySong opens it and the device starts playing the ring.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "music/audio_device.h"
#include "music/player.h"
#include "platform/platform.h"
#include "screens/tunes.h"
#include "support/game_harness.h"

namespace {

TEST(GameMusic, AScreenTunePlaysThroughThePlatformDevice) {
  StartHeadlessGame();
  const AudioDevice* device = PlatformAudioDevice();
  ASSERT_NE(device, nullptr);
  SetMusicFileCallbacks(OpenTitleModule, CloseMemoryFile, ReadMemoryFile, SeekMemoryFile, TellMemoryFile);
  Song* song = LoadSong("", nullptr);
  ASSERT_NE(song, nullptr);
  ASSERT_TRUE(PlaySong(song)) << "the music output has no device";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (device->bytesPlayed() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GT(device->bytesPlayed(), 0u) << "the device never played the ring";
  EXPECT_TRUE(FreeSong(song));
}

}  // namespace
