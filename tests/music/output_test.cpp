// Tests of the output side: ring pre-fill, sample-exact ticks, offline rendering, the device
// position and the start/stop handshake with a running thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <thread>

#include "music/music_support.h"

namespace {

using namespace music_test;
using OutputTest = MusicFixture;

std::atomic<int> TickCalls{0};
void CountingTick(Song& song) {
  TickCalls.fetch_add(1);
  SongTick(song);
}

xm::ModulePlan BusyModule() {
  xm::ModulePlan plan = OnePatternModule(16, 2);
  for (int row = 0; row < 16; row += 2) {
    CellOf(plan, 0, row, 0) = {static_cast<uint8_t>(37 + row), 1, 0, 0, 0};
    CellOf(plan, 0, row + 1, 1) = {static_cast<uint8_t>(49 + row), 1, 0x30, 0x04, 0x46};
  }
  return plan;
}

bool WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 400 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return condition();
}

TEST_F(OutputTest, PlayPrefillsTheRingWithTwoSecondsAnd101Ticks) {
  SetAudioDevice(&FakeAudioDevice);
  Song& song = Load(BusyModule());
  song.tickOperation = CountingTick;
  TickCalls = 0;
  ASSERT_TRUE(PlaySong(&song));
  EXPECT_EQ(Fake.ringBytes, 353600u);
  ASSERT_NE(Fake.ring, nullptr);
  // The float buffer is 16-byte aligned on every target, wasm32's 8-byte new included.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(MusicOutput.mix.data()) % MixAlignment, 0u);
  // The device stands at 0, so the thread has nothing to refill.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(TickCalls.load(), 101);
  // Sound all the way to the end of the ring.
  int loudChunks = 0;
  for (int chunk = 0; chunk < RingChunks; ++chunk) {
    int peak = 0;
    for (int i = 0; i < ChunkFrames * 2; ++i)
      peak = std::max(peak, std::abs(int{Fake.ring[chunk * ChunkFrames * 2 + i]}));
    if (peak > 1000) ++loudChunks;
  }
  EXPECT_EQ(loudChunks, RingChunks);
  StopSong(&song);
  EXPECT_EQ(Fake.closes, 1);
}

TEST_F(OutputTest, DevicePositionWrapsWithTheRingAndIsSixtyFourBit) {
  SetAudioDevice(&FakeAudioDevice);
  Song& song = Load(BusyModule());
  song.tickOperation = CountingTick;
  TickCalls = 0;
  ASSERT_TRUE(PlaySong(&song));
  // Thousands of laps on, beyond 32 bits, playing chunk 10: ten chunks need refilling.
  Fake.bytes = uint64_t{353600} * 30000 + 10 * ChunkFrames * 4 + 100;
  // 110 chunks = 97240 frames hold ticks at 0, 882, ... 882 x 110.
  EXPECT_TRUE(WaitFor([] { return TickCalls.load() >= 111; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(TickCalls.load(), 111);
  // The device was told of every fill: the whole ring first, then the ten chunks refilled.
  EXPECT_EQ(Fake.written.load(), uint64_t{353600} + 10 * ChunkFrames * 4);
  StopSong(&song);
}

TEST_F(OutputTest, ATempoChangeAppliesToTheVeryTickThatMadeIt) {
  xm::ModulePlan plan = BusyModule();
  plan.speed = 1;
  CellOf(plan, 0, 1, 1) = {0, 0, 0, 0x0F, 250};  // second tick: tempo 250, 441 samples
  CellOf(plan, 0, 3, 1) = {0, 0, 0, 0x0F, 50};   // fourth tick: tempo 50, 2205 samples
  Song& song = Load(plan);
  ASSERT_TRUE(PrepareOfflineRender(&song));
  FillChunk();  // ticks at 0 and 882; the second lasts 441 samples
  EXPECT_EQ(song.samplesLeftInTick, 882 + 441 - 884);
  FillChunk();  // ticks at 1323 and 1764 (tempo 50 from there)
  EXPECT_EQ(song.samplesLeftInTick, 1764 + 2205 - 2 * 884);
  EXPECT_EQ(song.tempo, 50);
  FinishOfflineRender();
}

TEST_F(OutputTest, OfflineRenderingDoesNotDependOnHowTheFramesAreAskedFor) {
  Song& song = Load(BusyModule());
  const int total = 30000;
  std::vector<int16_t> whole(2 * total);
  ASSERT_TRUE(PrepareOfflineRender(&song));
  RenderOfflineFrames(whole.data(), total);
  FinishOfflineRender();
  EXPECT_EQ(MusicOutput.song, nullptr);

  std::vector<int16_t> pieces(2 * total);
  ASSERT_TRUE(PrepareOfflineRender(&song));
  int done = 0;
  for (int size : {1, 883, 884, 885, 2, 5000}) {
    RenderOfflineFrames(pieces.data() + 2 * done, size);
    done += size;
  }
  RenderOfflineFrames(pieces.data() + 2 * done, total - done);
  FinishOfflineRender();
  EXPECT_EQ(whole, pieces);
  int peak = 0;
  for (int16_t value : whole) peak = std::max(peak, std::abs(int{value}));
  EXPECT_GT(peak, 1500);
}

TEST_F(OutputTest, OfflineRenderingMatchesWhatTheDeviceGets) {
  SetAudioDevice(&FakeAudioDevice);
  Song& song = Load(BusyModule());
  ASSERT_TRUE(PlaySong(&song));
  const std::vector<int16_t> ring(Fake.ring, Fake.ring + RingFrames * 2);
  StopSong(&song);
  std::vector<int16_t> offline(RingFrames * 2);
  ASSERT_TRUE(PrepareOfflineRender(&song));
  RenderOfflineFrames(offline.data(), RingFrames);
  FinishOfflineRender();
  EXPECT_EQ(ring, offline);
}

// A song played on channels and voices of its own, ticked and mixed chunk by chunk as the
// output does, a tick at a time: the caller interleaves songs by calling it in turns.
struct OwnPlayback {
  Song* song = nullptr;
  ChannelBank channels = {};
  VoicePool voices = {};
  std::vector<int16_t> pcm;
  std::vector<float> chunk = std::vector<float>(2 * ChunkFrames);
  int done = ChunkFrames;  // frames of the current chunk mixed so far
  int left = 0;            // samples left in the current tick

  void Start(Song& played) {
    song = &played;
    ResetSongPosition(played);
    ResetChannelsAndVoices(channels, voices);
  }
  // Runs one tick and mixes its samples.
  void Step() {
    SongTick(*song, channels, voices);
    left = song->samplesPerTick;
    while (left > 0) {
      if (done == ChunkFrames) {
        std::fill(chunk.begin(), chunk.end(), 0.0f);
        done = 0;
      }
      const int n = std::min(left, ChunkFrames - done);
      MixVoices(voices, chunk.data() + 2 * done, n);
      done += n;
      left -= n;
      if (done == ChunkFrames) {
        pcm.resize(pcm.size() + 2 * ChunkFrames);
        ConvertToPcm16(pcm.data() + pcm.size() - 2 * ChunkFrames, chunk.data(), ChunkFrames);
      }
    }
  }
};

// The core keeps nothing of its own between calls: two songs ticked and mixed in turns, each on
// its own channels and voices, sound exactly as each does alone through the player's output.
TEST_F(OutputTest, SongsOnTheirOwnChannelsAndVoicesDoNotMeet) {
  xm::ModulePlan second = OnePatternModule(8, 3);
  second.speed = 3;
  second.tempo = 150;
  second.instruments = {LoopingInstrument(100)};
  for (int row = 0; row < 8; ++row) {
    CellOf(second, 0, row, row % 3) = {static_cast<uint8_t>(30 + 5 * row), 1, 0x40, 0x0A, 0x02};
  }
  Song* songs[2] = {&Load(BusyModule()), &Load(second)};
  OwnPlayback playbacks[2];
  for (int k = 0; k < 2; ++k) playbacks[k].Start(*songs[k]);
  while (playbacks[0].pcm.size() < 2 * RingFrames || playbacks[1].pcm.size() < 2 * RingFrames) {
    for (OwnPlayback& playback : playbacks) playback.Step();
  }
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == 0 ? "first song" : "second song");
    std::vector<int16_t> alone(2 * RingFrames);
    ASSERT_TRUE(PrepareOfflineRender(songs[k]));
    RenderOfflineFrames(alone.data(), RingFrames);
    FinishOfflineRender();
    const std::vector<int16_t> interleaved(playbacks[k].pcm.begin(), playbacks[k].pcm.begin() + 2 * RingFrames);
    EXPECT_EQ(interleaved, alone);
    int peak = 0;
    for (int16_t value : alone) peak = std::max(peak, std::abs(int{value}));
    EXPECT_GT(peak, 1000);
  }
}

TEST_F(OutputTest, StartStopAndFreeCyclesWhileTheThreadRuns) {
  SetAudioDevice(&FakeAudioDevice);
  Fake.bytesPerQuery = ChunkFrames * 4;  // the device moves on a chunk every poll
  const std::vector<uint8_t> bytes = xm::BuildModule(BusyModule());
  Song* song = Keep(LoadBytes(bytes));
  ASSERT_NE(song, nullptr);
  for (int cycle = 0; cycle < 12; ++cycle) {
    ASSERT_TRUE(PlaySong(song));
    std::this_thread::sleep_for(std::chrono::milliseconds(cycle % 3 * 7));
    switch (cycle % 3) {
      case 0:
        EXPECT_TRUE(StopSong(song));
        break;
      case 1:
        ASSERT_TRUE(PlaySong(song));  // restart while playing
        break;
      default: {
        songs_.clear();
        EXPECT_TRUE(FreeSong(song));
        song = Keep(LoadBytes(bytes));
        ASSERT_NE(song, nullptr);
        break;
      }
    }
  }
  EXPECT_TRUE(FreeSong(song));
  songs_.clear();
  EXPECT_EQ(MusicOutput.song, nullptr);
  EXPECT_EQ(Fake.opens.load(), Fake.closes.load());
  // The thread has ended before the device closes: it never touches a closed device.
  EXPECT_EQ(Fake.callsWhileClosed.load(), 0);
  EXPECT_TRUE(MusicOutput.ring.empty());
}

}  // namespace
