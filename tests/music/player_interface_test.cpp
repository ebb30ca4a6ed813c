// Tests of the memory-file callbacks and the player's load/play/stop/free operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "music/music_support.h"

namespace {

using namespace music_test;

constexpr std::array<uint8_t, 10> Bytes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

struct MemoryFileTest : ::testing::Test {
  void SetUp() override { handle = OpenMemoryFile(Bytes.data(), static_cast<int32_t>(Bytes.size())); }
  void TearDown() override { EXPECT_EQ(CloseMemoryFile(handle), 0); }
  void* handle = nullptr;
};

TEST_F(MemoryFileTest, ReadCrossingTheEndDeliversOnlyTheRestThenNothing) {
  uint8_t destination[8] = {};
  ASSERT_EQ(ReadMemoryFile(destination, 4, handle), 4);
  EXPECT_EQ(destination[3], 3);
  EXPECT_EQ(TellMemoryFile(handle), 4);
  std::fill(std::begin(destination), std::end(destination), 0xEE);
  EXPECT_EQ(ReadMemoryFile(destination, 8, handle), 6);
  EXPECT_EQ(destination[0], 4);
  EXPECT_EQ(destination[5], 9);
  EXPECT_EQ(destination[6], 0xEE);  // nothing written past what was delivered
  EXPECT_EQ(TellMemoryFile(handle), 10);
  EXPECT_EQ(ReadMemoryFile(destination, 1, handle), 0);
  EXPECT_EQ(ReadMemoryFile(destination, -5, handle), 0);
}

TEST_F(MemoryFileTest, SeekRulesTable) {
  struct Case {
    int start;
    int offset;
    int origin;
    int expected;
  };
  const Case cases[] = {
      {0, 7, 0, 7},                  // from the start
      {3, 4, 1, 7},                  // from the current position
      {3, 50, 0, 10},                // beyond the end stops at the length
      {8, 5, 1, 10},  {5, 2, 2, 5},  // unknown origin changes nothing
      {5, -9, 1, 0},                 // before the start stops at the start
  };
  for (const Case& c : cases) {
    SeekMemoryFile(handle, c.start, 0);
    EXPECT_EQ(SeekMemoryFile(handle, c.offset, c.origin), 0);
    EXPECT_EQ(TellMemoryFile(handle), c.expected)
        << "start " << c.start << " offset " << c.offset << " origin " << c.origin;
  }
  SeekMemoryFile(handle, 8, 0);
  uint8_t value = 0;
  ASSERT_EQ(ReadMemoryFile(&value, 1, handle), 1);
  EXPECT_EQ(value, 8);
}

using PlayerInterfaceTest = MusicFixture;

TEST_F(PlayerInterfaceTest, NullSongsAreRefusedAndLeaveThePlayingSongAlone) {
  SetAudioDevice(&FakeAudioDevice);
  Song& song = Load(OnePatternModule());
  ASSERT_TRUE(PlaySong(&song));
  EXPECT_FALSE(PlaySong(nullptr));
  EXPECT_FALSE(StopSong(nullptr));
  EXPECT_FALSE(FreeSong(nullptr));
  EXPECT_EQ(MusicOutput.song, &song);
  EXPECT_EQ(Fake.closes, 0);
  EXPECT_TRUE(StopSong(&song));
  EXPECT_EQ(MusicOutput.song, nullptr);
  EXPECT_EQ(Fake.closes, 1);
}

TEST_F(PlayerInterfaceTest, OneMissingCallbackClearsAllAndPlayFails) {
  SetAudioDevice(&FakeAudioDevice);
  Song& song = Load(OnePatternModule());
  const int opensBefore = OpenCount;
  SetMusicFileCallbacks(OpenServed, CloseServed, ReadMemoryFile, nullptr, TellMemoryFile);
  EXPECT_FALSE(PlaySong(&song));
  EXPECT_EQ(Fake.opens, 0);
  // The open callback given with the missing one was cleared too: loading never calls it.
  EXPECT_EQ(LoadSong("", nullptr), nullptr);
  EXPECT_EQ(OpenCount, opensBefore);
}

TEST_F(PlayerInterfaceTest, PlayFailsWithoutADeviceButKeepsTheSongCurrent) {
  Song& song = Load(OnePatternModule());
  EXPECT_FALSE(PlaySong(&song));
  EXPECT_EQ(MusicOutput.song, &song);
  SetAudioDevice(&FakeAudioDevice);
  Fake.openSucceeds = false;
  EXPECT_FALSE(PlaySong(&song));
  EXPECT_EQ(Fake.opens, 1);
  EXPECT_TRUE(StopSong(&song));  // cleans up though nothing was opened
  EXPECT_EQ(Fake.closes, 0);
  EXPECT_EQ(MusicOutput.song, nullptr);
}

TEST_F(PlayerInterfaceTest, StopWhenNothingPlaysReleasesNothing) {
  Song& song = Load(OnePatternModule());
  EXPECT_TRUE(StopSong(&song));
  EXPECT_EQ(Fake.closes, 0);
  EXPECT_TRUE(MusicOutput.ring.empty());
}

TEST_F(PlayerInterfaceTest, LoadingSomethingElseIsRefusedAndTheHandleIsClosed) {
  std::vector<uint8_t> bytes = xm::BuildModule(OnePatternModule());
  bytes[9] = 'm';  // "Extended module: "
  EXPECT_EQ(LoadBytes(bytes), nullptr);
  EXPECT_EQ(OpenCount, 1);
  EXPECT_EQ(CloseCount, 1);
  EXPECT_EQ(LoadBytes({}), nullptr);
  EXPECT_EQ(CloseCount, 2);
}

// The game's player releases a module it turns away as FreeSong releases a song, which stops
// what it plays; a load through callbacks of one's own touches no output.
TEST_F(PlayerInterfaceTest, ARefusedModuleStopsOnlyTheGamesPlayer) {
  SetAudioDevice(&FakeAudioDevice);
  Song& song = Load(OnePatternModule());
  std::vector<uint8_t> other = xm::BuildModule(OnePatternModule());
  other[9] = 'm';  // "Extended module: "
  FileCallbacks own;
  SetMusicFileCallbacks(own, OpenServed, CloseServed, ReadMemoryFile, SeekMemoryFile, TellMemoryFile);
  ASSERT_TRUE(PlaySong(&song));
  ServedBytes = other;
  EXPECT_EQ(LoadSong(own, "", nullptr), nullptr);
  EXPECT_EQ(MusicOutput.song, &song);
  EXPECT_EQ(Fake.closes, 0);
  EXPECT_EQ(LoadSong("", nullptr), nullptr);
  EXPECT_EQ(MusicOutput.song, nullptr);
  EXPECT_EQ(Fake.closes, 1);
}

// Half a second of `song` rendered offline, as xmrender renders it.
std::vector<int16_t> RenderHalfASecond(Song* song) {
  std::vector<int16_t> pcm(2 * 22050);
  OutputState output;
  EXPECT_TRUE(PrepareOfflineRender(output, song));
  RenderOfflineFrames(output, pcm.data(), 22050);
  FinishOfflineRender(output);
  return pcm;
}

// A module loaded from bytes plays as the same module loaded through callbacks, after its bytes
// are overwritten and gone. Loading it leaves the installed callbacks as they were: the next
// LoadSong opens through them again.
TEST_F(PlayerInterfaceTest, ASongFromBytesNeedsTheBytesOnlyWhileItLoadsAndLeavesTheCallbacksAlone) {
  xm::ModulePlan plan = OnePatternModule(8);
  CellOf(plan, 0, 0, 0) = {49, 1, 64, 0, 0};
  CellOf(plan, 0, 4, 0) = {61, 1, 40, 0, 0};
  const std::vector<uint8_t> module = xm::BuildModule(plan);
  ServedBytes = module;
  InstallServedCallbacks();
  auto bytes = std::make_unique<std::vector<uint8_t>>(module);
  Song* fromBytes = Keep(LoadSongFromBytes(bytes->data(), static_cast<int32_t>(bytes->size())));
  ASSERT_NE(fromBytes, nullptr);
  std::fill(bytes->begin(), bytes->end(), uint8_t{0xEE});
  bytes.reset();
  EXPECT_EQ(OpenCount, 0) << "loading from bytes opened through the installed callbacks";

  Song* throughCallbacks = Keep(LoadSong("", nullptr));
  ASSERT_NE(throughCallbacks, nullptr);
  EXPECT_EQ(OpenCount, 1);
  EXPECT_EQ(CloseCount, 1);
  const std::vector<int16_t> expected = RenderHalfASecond(throughCallbacks);
  ASSERT_TRUE(std::any_of(expected.begin(), expected.end(), [](int16_t value) { return value != 0; }));
  EXPECT_EQ(RenderHalfASecond(fromBytes), expected);
  SetAudioDevice(&FakeAudioDevice);
  EXPECT_TRUE(PlaySong(fromBytes));
  EXPECT_TRUE(StopSong(fromBytes));
}

// Loading from bytes, or through a callback record of one's own, installs nothing: the songs
// load, but the player has no callbacks to play them with and none to load through.
TEST_F(PlayerInterfaceTest, LoadingThroughRecordsOfOnesOwnInstallsNothing) {
  const std::vector<uint8_t> module = xm::BuildModule(OnePatternModule());
  Song* fromBytes = Keep(LoadSongFromBytes(module.data(), static_cast<int32_t>(module.size())));
  ASSERT_NE(fromBytes, nullptr);
  FileCallbacks own;
  SetMusicFileCallbacks(own, OpenServed, CloseServed, ReadMemoryFile, SeekMemoryFile, TellMemoryFile);
  ServedBytes = module;
  ASSERT_NE(Keep(LoadSong(own, "", nullptr)), nullptr);
  EXPECT_EQ(OpenCount, 1);
  EXPECT_EQ(CloseCount, 1);

  SetAudioDevice(&FakeAudioDevice);
  EXPECT_FALSE(PlaySong(fromBytes));
  EXPECT_EQ(Fake.opens, 0);
  EXPECT_EQ(LoadSong("", nullptr), nullptr);
  EXPECT_EQ(OpenCount, 1);
  // The same record plays the song on the player's output.
  EXPECT_TRUE(PlaySong(MusicOutput, own, fromBytes));
  EXPECT_EQ(MusicOutput.song, fromBytes);
  EXPECT_TRUE(StopSong(fromBytes));
}

TEST_F(PlayerInterfaceTest, BytesThatHoldNoModuleGiveNoSong) {
  const std::vector<uint8_t> module = xm::BuildModule(OnePatternModule());
  std::vector<uint8_t> renamed = module;
  renamed[9] = 'm';  // "Extended module: "
  struct Case {
    const char* what;
    const uint8_t* data;
    int32_t length;
  };
  const Case cases[] = {
      {"another signature", renamed.data(), static_cast<int32_t>(renamed.size())},
      {"cut inside the header", module.data(), 100},
      {"no bytes", module.data(), 0},
      {"no data", nullptr, 0},
      {"a negative length", module.data(), -5},
  };
  for (const Case& c : cases) EXPECT_EQ(Keep(LoadSongFromBytes(c.data, c.length)), nullptr) << c.what;
  EXPECT_NE(Keep(LoadSongFromBytes(module.data(), static_cast<int32_t>(module.size()))), nullptr);
}

TEST_F(PlayerInterfaceTest, PlayingTheSameSongAgainRestartsItWithAFreshDevice) {
  SetAudioDevice(&FakeAudioDevice);
  xm::ModulePlan plan = OnePatternModule(8);
  plan.patterns.push_back(plan.patterns[0]);
  plan.orders = {0, 1};
  Song& song = Load(plan);
  ASSERT_TRUE(PlaySong(&song));
  const int ticksBefore = song.tickCounter + song.currentRow * 6 + song.currentOrder * 48;
  EXPECT_GT(ticksBefore, 0);  // the pre-fill has run two seconds of the song
  const Song firstRun = song;
  ASSERT_TRUE(PlaySong(&song));
  EXPECT_EQ(Fake.opens, 2);
  EXPECT_EQ(Fake.closes, 1);
  EXPECT_EQ(song.currentOrder, firstRun.currentOrder);
  EXPECT_EQ(song.currentRow, firstRun.currentRow);
  EXPECT_EQ(song.tickCounter, firstRun.tickCounter);
  FreeSong(&song);
  songs_.clear();
  EXPECT_EQ(Fake.closes, 2);
  EXPECT_EQ(MusicOutput.song, nullptr);
}

}  // namespace
