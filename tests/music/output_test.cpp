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
void CountingTick(Song& song, ChannelBank& channels, VoicePool& voices) {
  TickCalls.fetch_add(1);
  SongTick(song, channels, voices);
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

// What the thread does at each wake-up, driven by hand as a device without a thread would: every
// chunk the device has played since the last refill is filled with the song's next sound, up to
// the chunk it plays now, across the ring's end and with a position beyond 32 bits. The device
// hears of each fill, and nothing is filled once a stop is asked for.
TEST_F(OutputTest, EachWakeUpRefillsWhatTheDevicePlayedSinceTheLast) {
  Song& song = Load(BusyModule());
  std::vector<int16_t> threeLaps(6 * RingFrames);
  ASSERT_TRUE(PrepareOfflineRender(MusicOutput, &song));
  RenderOfflineFrames(MusicOutput, threeLaps.data(), 3 * RingFrames);
  FinishOfflineRender(MusicOutput);

  OutputState output;
  output.device = &FakeAudioDevice;
  ResetSongPosition(song);
  ResetChannelsAndVoices(output.channels, output.voices);
  ASSERT_TRUE(StartDevice(output, &song));
  EXPECT_EQ(FillPlayedChunks(output), 0) << "the device stands at the ring's start";
  const uint64_t chunkBytes = ChunkFrames * 4;
  const uint64_t lap = RingChunks * chunkBytes;
  struct Step {
    uint64_t played;
    int filled;
  };
  const Step steps[] = {
      {3 * chunkBytes + 100, 3},               // chunks 0 to 2 played
      {99 * chunkBytes, 96},                   // and on to the last chunk
      {lap + 2 * chunkBytes + 5, 3},           // across the end: 99, 0 and 1
      {lap * 30000 + 10 * chunkBytes + 4, 8},  // beyond 32 bits, at chunk 10
  };
  uint64_t written = lap;
  for (const Step& step : steps) {
    Fake.bytes = step.played;
    EXPECT_EQ(FillPlayedChunks(output), step.filled) << "played " << step.played;
    written += step.filled * chunkBytes;
    EXPECT_EQ(Fake.written.load(), written);
    EXPECT_EQ(FillPlayedChunks(output), 0) << "nothing more was played";
  }
  // Interleaved stereo frames of a chunk in the ring, and of the same chunk `laps` later.
  const auto inRing = [&](int chunk) { return output.ring.begin() + 2 * chunk * ChunkFrames; };
  const auto inSong = [&](int laps, int chunk) {
    return threeLaps.begin() + 2 * (laps * RingFrames + chunk * ChunkFrames);
  };
  // Chunks 0 to 9 hold the third lap, 10 to 99 the second.
  EXPECT_TRUE(std::equal(inRing(0), inRing(10), inSong(2, 0)));
  EXPECT_TRUE(std::equal(inRing(10), inRing(RingChunks), inSong(1, 10)));

  output.stopRequested = true;
  Fake.bytes = 50 * chunkBytes;
  EXPECT_EQ(FillPlayedChunks(output), 0);
  StopOutput(output);
  EXPECT_EQ(Fake.closes, 1);
  EXPECT_EQ(FillPlayedChunks(output), 0) << "a closed output fills nothing";
}

// A device that refills the ring from its own callback (a browser's, with no thread to spare)
// is handed the refill as the output starts, and no thread is started: each call of the refill
// fills what the device has played since the last, and after the stop it fills nothing.
void (*HandedRefill)(void* context) = nullptr;
void* HandedContext = nullptr;
void TakeRefill(void (*refill)(void* context), void* context) {
  HandedRefill = refill;
  HandedContext = context;
}

TEST_F(OutputTest, ADeviceThatRefillsFromItsCallbackIsHandedTheRefillAndNoThreadRuns) {
  AudioDevice refilling = FakeAudioDevice;
  refilling.refillFromCallback = TakeRefill;
  HandedRefill = nullptr;
  OutputState output;
  output.device = &refilling;
  Song& song = Load(BusyModule());
  ResetSongPosition(song);
  ResetChannelsAndVoices(output.channels, output.voices);
  ASSERT_TRUE(StartOutput(output, &song));
  EXPECT_FALSE(output.thread.joinable());
  ASSERT_NE(HandedRefill, nullptr);
  const uint64_t chunkBytes = ChunkFrames * 4;
  Fake.bytes = 5 * chunkBytes + 17;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(output.writeChunk, 0) << "nothing refills the ring but the device's call";
  HandedRefill(HandedContext);
  EXPECT_EQ(output.writeChunk, 5);
  EXPECT_EQ(Fake.written.load(), (RingChunks + 5) * chunkBytes);
  HandedRefill(HandedContext);
  EXPECT_EQ(output.writeChunk, 5) << "nothing more was played";
  StopOutput(output);
  EXPECT_EQ(Fake.closes, 1);
  Fake.bytes = 50 * chunkBytes;
  HandedRefill(HandedContext);
  EXPECT_EQ(Fake.written.load(), (RingChunks + 5) * chunkBytes) << "a stopped output fills nothing";
}

TEST_F(OutputTest, ATempoChangeAppliesToTheVeryTickThatMadeIt) {
  xm::ModulePlan plan = BusyModule();
  plan.speed = 1;
  CellOf(plan, 0, 1, 1) = {0, 0, 0, 0x0F, 250};  // second tick: tempo 250, 441 samples
  CellOf(plan, 0, 3, 1) = {0, 0, 0, 0x0F, 50};   // fourth tick: tempo 50, 2205 samples
  Song& song = Load(plan);
  ASSERT_TRUE(PrepareOfflineRender(MusicOutput, &song));
  FillChunk(MusicOutput);  // ticks at 0 and 882; the second lasts 441 samples
  EXPECT_EQ(song.samplesLeftInTick, 882 + 441 - 884);
  FillChunk(MusicOutput);  // ticks at 1323 and 1764 (tempo 50 from there)
  EXPECT_EQ(song.samplesLeftInTick, 1764 + 2205 - 2 * 884);
  EXPECT_EQ(song.tempo, 50);
  FinishOfflineRender(MusicOutput);
}

TEST_F(OutputTest, OfflineRenderingDoesNotDependOnHowTheFramesAreAskedFor) {
  Song& song = Load(BusyModule());
  const int total = 30000;
  std::vector<int16_t> whole(2 * total);
  ASSERT_TRUE(PrepareOfflineRender(MusicOutput, &song));
  RenderOfflineFrames(MusicOutput, whole.data(), total);
  FinishOfflineRender(MusicOutput);
  EXPECT_EQ(MusicOutput.song, nullptr);

  std::vector<int16_t> pieces(2 * total);
  ASSERT_TRUE(PrepareOfflineRender(MusicOutput, &song));
  int done = 0;
  for (int size : {1, 883, 884, 885, 2, 5000}) {
    RenderOfflineFrames(MusicOutput, pieces.data() + 2 * done, size);
    done += size;
  }
  RenderOfflineFrames(MusicOutput, pieces.data() + 2 * done, total - done);
  FinishOfflineRender(MusicOutput);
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
  ASSERT_TRUE(PrepareOfflineRender(MusicOutput, &song));
  RenderOfflineFrames(MusicOutput, offline.data(), RingFrames);
  FinishOfflineRender(MusicOutput);
  EXPECT_EQ(ring, offline);
}

// Outputs share nothing: two songs rendered on two outputs of their own, a few frames of one
// and then of the other in turns, sound exactly as each does alone through the player's output.
TEST_F(OutputTest, SongsOnOutputsOfTheirOwnDoNotMeet) {
  xm::ModulePlan second = OnePatternModule(8, 3);
  second.speed = 3;
  second.tempo = 150;
  second.instruments = {LoopingInstrument(100)};
  for (int row = 0; row < 8; ++row) {
    CellOf(second, 0, row, row % 3) = {static_cast<uint8_t>(30 + 5 * row), 1, 0x40, 0x0A, 0x02};
  }
  Song* songs[2] = {&Load(BusyModule()), &Load(second)};
  std::vector<int16_t> alone[2];
  for (int k = 0; k < 2; ++k) {
    alone[k].resize(2 * RingFrames);
    ASSERT_TRUE(PrepareOfflineRender(MusicOutput, songs[k]));
    RenderOfflineFrames(MusicOutput, alone[k].data(), RingFrames);
    FinishOfflineRender(MusicOutput);
    int peak = 0;
    for (int16_t value : alone[k]) peak = std::max(peak, std::abs(int{value}));
    EXPECT_GT(peak, 1000);
  }

  OutputState outputs[2];
  std::vector<int16_t> interleaved[2] = {std::vector<int16_t>(2 * RingFrames), std::vector<int16_t>(2 * RingFrames)};
  for (int k = 0; k < 2; ++k) ASSERT_TRUE(PrepareOfflineRender(outputs[k], songs[k]));
  // Pieces of sizes that fall across chunks and ticks differently for the two songs.
  int done[2] = {0, 0};
  for (int turn = 0; done[0] < RingFrames || done[1] < RingFrames; ++turn) {
    for (int k = 0; k < 2; ++k) {
      const int piece = std::min(RingFrames - done[k], k == 0 ? 331 + turn % 7 : 1500 - turn % 11);
      RenderOfflineFrames(outputs[k], interleaved[k].data() + 2 * done[k], piece);
      done[k] += piece;
    }
  }
  for (int k = 0; k < 2; ++k) {
    FinishOfflineRender(outputs[k]);
    EXPECT_EQ(interleaved[k], alone[k]) << (k == 0 ? "first song" : "second song");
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
