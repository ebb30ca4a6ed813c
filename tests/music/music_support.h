// Shared helpers of the music tests: loading built modules through the memory-file callbacks,
// a fixture that resets the player and ticks songs on channels and voices of its own, and a
// fake sound device.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "music/envelopes.h"
#include "music/output.h"
#include "music/pitch.h"
#include "music/player.h"
#include "music/replay.h"
#include "music/voice_update.h"
#include "music/xm_builder.h"

namespace music_test {

// The bytes the test open callback serves.
inline std::vector<uint8_t> ServedBytes;
inline int OpenCount = 0;
inline int CloseCount = 0;

inline void* OpenServed(const char*) {
  ++OpenCount;
  return OpenMemoryFile(ServedBytes.data(), static_cast<int32_t>(ServedBytes.size()));
}
inline int CloseServed(void* handle) {
  ++CloseCount;
  return CloseMemoryFile(handle);
}

inline void InstallServedCallbacks() {
  SetMusicFileCallbacks(OpenServed, CloseServed, ReadMemoryFile, SeekMemoryFile, TellMemoryFile);
}

// Loads `bytes` as a module through the memory-file callbacks; null when rejected.
inline Song* LoadBytes(const std::vector<uint8_t>& bytes) {
  ServedBytes = bytes;
  InstallServedCallbacks();
  return LoadSong("", nullptr);
}

inline Song* LoadPlan(const xm::ModulePlan& plan) {
  return LoadBytes(xm::BuildModule(plan));
}

// A one-instrument module: a looping 16-bit square wave on instrument 1.
inline xm::InstrumentPlan LoopingInstrument(int length = 64) {
  xm::SamplePlan sample;
  sample.sixteenBit = true;
  for (int i = 0; i < length; ++i) sample.values.push_back(static_cast<int16_t>(i < length / 2 ? 8000 : -8000));
  sample.loopType = 1;
  sample.loopStart = 0;
  sample.loopLength = static_cast<uint32_t>(length);
  xm::InstrumentPlan instrument;
  instrument.samples.push_back(sample);
  return instrument;
}

// A module of one pattern whose cells the test fills; `channels` channels, linear mode.
inline xm::ModulePlan OnePatternModule(int rows = 16, int channels = 1) {
  xm::ModulePlan plan;
  plan.channels = static_cast<uint16_t>(channels);
  plan.patterns = {xm::PatternPlan{rows, xm::EmptyCells(rows, channels)}};
  plan.instruments = {LoopingInstrument()};
  return plan;
}

inline xm::Cell& CellOf(xm::ModulePlan& plan, int pattern, int row, int channel) {
  return plan.patterns[pattern].cells[static_cast<std::size_t>(row) * plan.channels + channel];
}

// A sound device whose position the test moves by hand.
struct FakeDevice {
  std::atomic<bool> openSucceeds{true};
  std::atomic<int> opens{0};
  std::atomic<int> closes{0};
  std::atomic<uint64_t> bytes{0};
  std::atomic<uint64_t> bytesPerQuery{0};  // added after every position query
  std::atomic<uint64_t> written{0};        // the last fill the output reported
  std::atomic<bool> closed{false};
  std::atomic<int> callsWhileClosed{0};  // position queries and fill reports after close
  const int16_t* ring = nullptr;
  std::size_t ringBytes = 0;
};
inline FakeDevice Fake;

inline bool FakeOpen() {
  ++Fake.opens;
  Fake.closed = false;
  return Fake.openSucceeds.load();
}
inline void FakePlayRing(const int16_t* ring, std::size_t bytes) {
  Fake.ring = ring;
  Fake.ringBytes = bytes;
  Fake.bytes = 0;
}
inline uint64_t FakeBytesPlayed() {
  if (Fake.closed) ++Fake.callsWhileClosed;
  return Fake.bytes.fetch_add(Fake.bytesPerQuery.load());
}
inline void FakeClose() {
  ++Fake.closes;
  Fake.closed = true;
}
inline void FakeRingWritten(uint64_t bytesWritten) {
  if (Fake.closed) ++Fake.callsWhileClosed;
  Fake.written = bytesWritten;
}
inline constexpr AudioDevice FakeAudioDevice{FakeOpen,        FakePlayRing, FakeBytesPlayed, FakeClose,
                                             FakeRingWritten, nullptr,      nullptr};

// Returns the game's player to its start: nothing playing, no callbacks installed, its channels
// and voices as at a song start. The installed sound device stays.
inline void ResetPlayer() {
  StopOutput(MusicOutput);
  ResetChannelsAndVoices(MusicOutput.channels, MusicOutput.voices);
  SetMusicFileCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Resets the player before and after every test and frees the songs a test loaded.
class MusicFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAudioDevice(nullptr);
    ResetPlayer();
    OpenCount = 0;
    CloseCount = 0;
    Fake.openSucceeds = true;
    Fake.opens = 0;
    Fake.closes = 0;
    Fake.bytes = 0;
    Fake.written = 0;
    Fake.bytesPerQuery = 0;
    Fake.closed = false;
    Fake.callsWhileClosed = 0;
  }
  void TearDown() override {
    for (Song* song : songs_) FreeSong(song);
    ResetPlayer();
    SetAudioDevice(nullptr);
  }
  // Loads and keeps the song for release at the end; fails the test when rejected.
  Song& Load(const xm::ModulePlan& plan) {
    Song* song = LoadPlan(plan);
    EXPECT_NE(song, nullptr);
    if (song == nullptr) throw std::runtime_error("module rejected");
    songs_.push_back(song);
    return *song;
  }
  Song* Keep(Song* song) {
    if (song != nullptr) songs_.push_back(song);
    return song;
  }
  // Resets the song and the test's channels and voices as PlaySong does for the player's, so
  // the test can tick the song itself.
  void StartTicking(Song& song) {
    ResetSongPosition(song);
    ResetChannelsAndVoices(channels, voices);
  }
  void Tick(Song& song) { SongTick(song, channels, voices); }
  void RunTicks(Song& song, int ticks) {
    for (int i = 0; i < ticks; ++i) Tick(song);
  }
  Voice& VoiceOf(int channel) { return voices[channels[channel].voice]; }  // the voice it plays on now

  std::vector<Song*> songs_;
  ChannelBank channels = {};  // the test's own channels and voices, apart from the player's
  VoicePool voices = {};
};

}  // namespace music_test
