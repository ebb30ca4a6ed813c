// The game's tunes reach the sound device: start-up hands the platform's device to the
// music output, so a screen's PlaySong opens it and the device starts playing the ring while
// the output thread keeps refilling it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "music/output.h"
#include "music/player.h"
#include "platform/audio_device.h"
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

std::atomic<uint64_t> FirstWritten{0};
std::atomic<uint64_t> LastWritten{0};

void CountWritten(uint64_t bytes) {
  uint64_t none = 0;
  FirstWritten.compare_exchange_strong(none, bytes);
  LastWritten = bytes;
  PlatformAudioDevice()->ringWritten(bytes);
}

// The real pairing: the output thread refills the ring while SDL's audio thread copies out of
// it. The device plays past the end of the ring into chunks the thread refilled, so under the
// thread sanitizer an unordered copy is reported here.
TEST(GameMusic, TheMusicOutputStreamsThroughTheMixerHook) {
  StartHeadlessGame();
  FirstWritten = 0;
  LastWritten = 0;
  // The platform's device, with the fill reports counted on their way through.
  AudioDevice counting = *PlatformAudioDevice();
  counting.ringWritten = CountWritten;
  SetAudioDevice(&counting);
  SetMusicFileCallbacks(OpenTitleModule, CloseMemoryFile, ReadMemoryFile, SeekMemoryFile, TellMemoryFile);
  Song* song = LoadSong("", nullptr);
  ASSERT_NE(song, nullptr);
  ASSERT_TRUE(PlaySong(song));
  constexpr uint64_t RingBytes = 88400 * 4;
  // The first report covers the whole ring; by the time this thread looks, a loaded machine may
  // already have played and refilled a chunk.
  EXPECT_EQ(FirstWritten.load(), RingBytes) << "the whole ring is filled before it plays";
  const uint64_t target = RingBytes + 4 * 884 * 4;  // a lap and four chunks
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (PlatformAudioDevice()->bytesPlayed() < target && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(PlatformAudioDevice()->bytesPlayed(), target);
  EXPECT_GT(LastWritten.load(), RingBytes + 3 * 884 * 4) << "played chunks are refilled";
  FreeSong(song);
  SetAudioDevice(PlatformAudioDevice());
  EXPECT_EQ(PlatformAudioDevice()->bytesPlayed(), 0u) << "stopping closes the ring";
}

}  // namespace
