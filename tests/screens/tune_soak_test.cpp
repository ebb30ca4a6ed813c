// An hour of every built-in tune, ticked and mixed without a device: the ticks stay
// exactly back to back, so the music never drifts against the samples it produces.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "music/output.h"
#include "music/player.h"
#include "music/replay.h"
#include "music/song.h"
#include "screens/spare_tune.h"
#include "screens/tunes.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int64_t SoakSeconds = 600;  // the sanitizer builds run ten minutes of each
#else
constexpr int64_t SoakSeconds = 3600;
#endif

int64_t TicksRun = 0;
int64_t TickSamples = 0;  // samples that the ticks run so far are long
bool TempoStayed = true;

void CountingTick(Song& song, ChannelBank& channels, VoicePool& voices) {
  SongTick(song, channels, voices);
  ++TicksRun;
  TickSamples += song.samplesPerTick;
  if (song.tempo != 125) TempoStayed = false;
}

struct SoakCase {
  const char* name;
  OpenCallback open;
};

class TuneSoak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(TuneSoak, AnHourOfTicksLinesUpWithTheSamplesExactly) {
  SetMusicFileCallbacks(GetParam().open, CloseMemoryFile, ReadMemoryFile, SeekMemoryFile, TellMemoryFile);
  Song* song = LoadSong("", nullptr);
  ASSERT_NE(song, nullptr);
  ASSERT_TRUE(PrepareOfflineRender(MusicOutput, song));
  song->tickOperation = CountingTick;
  TicksRun = 0;
  TickSamples = 0;
  TempoStayed = true;

  constexpr int Block = 44100;  // one second a call
  std::vector<int16_t> buffer(2 * Block);
  int64_t rendered = 0;
  int64_t silentSeconds = 0;
  for (int64_t second = 0; second < SoakSeconds; ++second) {
    RenderOfflineFrames(MusicOutput, buffer.data(), Block);
    rendered += Block;
    int peak = 0;
    for (int16_t value : buffer) peak = std::max(peak, value < 0 ? -int(value) : int(value));
    if (peak < 16) ++silentSeconds;
    // Every sample mixed so far belongs to a tick that was run, with no gap and no overlap.
    const int64_t mixedByTicks = TickSamples - song->samplesLeftInTick;
    ASSERT_GE(mixedByTicks, rendered) << "after " << second + 1 << " s";
    ASSERT_LT(mixedByTicks - rendered, 88400) << "the ring mixes at most two seconds ahead";
  }
  FinishOfflineRender(MusicOutput);
  const int64_t mixedByTicks = TickSamples - song->samplesLeftInTick;
  if (TempoStayed) {
    // At tempo 125 a tick is 882 samples: the tick count follows the sample count exactly.
    EXPECT_EQ(TicksRun, (mixedByTicks + 881) / 882);
    EXPECT_EQ(TickSamples, TicksRun * 882);
  }
  EXPECT_EQ(silentSeconds, 0) << "the tune fell silent somewhere in its loop";
  FreeSong(song);
}

INSTANTIATE_TEST_SUITE_P(
    EveryTune, TuneSoak,
    ::testing::Values(SoakCase{"Title", OpenTitleModule}, SoakCase{"Intro", OpenIntroModule},
                      SoakCase{"Running", OpenRunningModule}, SoakCase{"Rolling", OpenRollingModule},
                      SoakCase{"LongJump", OpenLongJumpModule}, SoakCase{"Results", OpenResultsModule},
                      SoakCase{"NameEntry", OpenNameEntryModule}, SoakCase{"Spare", spare_tune::Open}),
    [](const ::testing::TestParamInfo<SoakCase>& info) { return std::string(info.param.name); });

}  // namespace
