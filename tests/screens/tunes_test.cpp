// The seven built-in tunes and the spare one kept beside them: their header values, serving and
// loading through their open callbacks, and a minute of each rendered through our player (clean,
// stereo, even levels) and, when libxmp is installed, through libxmp as an independent check of
// the files.
#include "screens/tunes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/assets.h"
#include "music/output.h"
#include "music/player.h"
#include "music/song.h"
#include "screens/spare_tune.h"

#ifdef ZUB_HAVE_XMP
#include <xmp.h>
#endif

namespace {

constexpr int kMixRate = 44100;
constexpr int kSeconds = 60;
constexpr int kWindow = 882;  // 20 ms

struct TuneRow {
  std::string_view asset;
  OpenCallback open;
  int speed;
  bool linear;
  int songLength;
  int patterns;
  int instruments;
  int targetSize;  // bytes; each module lies within a quarter of it
};

// The spare tune's values are its own: no screen plays it, and it is not built in.
const std::array<TuneRow, 8> kTunes = {{
    {"music/title.xm", OpenTitleModule, 6, true, 11, 6, 31, 17723},
    {"music/intro.xm", OpenIntroModule, 5, true, 17, 12, 31, 26662},
    {"music/running.xm", OpenRunningModule, 4, true, 16, 8, 18, 24445},
    {"music/rolling.xm", OpenRollingModule, 10, true, 24, 9, 31, 20351},
    {"music/longjump.xm", OpenLongJumpModule, 6, false, 18, 12, 31, 21365},
    {"music/results.xm", OpenResultsModule, 4, true, 25, 17, 22, 25107},
    {"music/nameentry.xm", OpenNameEntryModule, 6, true, 14, 10, 16, 23980},
    {spare_tune::Asset, spare_tune::Open, 8, true, 16, 10, 20, 23095},
}};

bool IsSpare(const TuneRow& row) {
  return row.asset == spare_tune::Asset;
}

// The tune's bytes: built into the game, or for the spare tune the file it is kept in.
AssetBytes TuneBytes(const TuneRow& row) {
  if (IsSpare(row)) return AssetBytes{spare_tune::Bytes().data(), spare_tune::Bytes().size()};
  return FindAsset(row.asset);
}

uint32_t ReadLe(const unsigned char* data, std::size_t at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | data[at + i];
  return value;
}

Song* LoadTune(const TuneRow& row) {
  SetMusicFileCallbacks(row.open, CloseMemoryFile, ReadMemoryFile, SeekMemoryFile, TellMemoryFile);
  return LoadSong("", nullptr);
}

double Decibels(double rms) {
  return 20.0 * std::log10(std::max(rms, 1e-9) / 32768.0);
}

// What a minute of a tune sounds like: the peak, the level of each output channel and of
// both, and the 20-ms loudness envelope of both and of each output channel.
struct Rendering {
  int peak = 0;
  double leftDb = 0, rightDb = 0, bothDb = 0;
  std::vector<double> envelope;
  std::vector<double> leftEnvelope, rightEnvelope;
};

// Sums one 20-ms window of interleaved stereo into the rendering.
void AddWindow(Rendering& out, const int16_t* frames, int count, double& left, double& right) {
  double windowLeft = 0, windowRight = 0;
  for (int i = 0; i < count; ++i) {
    const double l = frames[2 * i], r = frames[2 * i + 1];
    out.peak =
        std::max({out.peak, std::abs(static_cast<int>(frames[2 * i])), std::abs(static_cast<int>(frames[2 * i + 1]))});
    windowLeft += l * l;
    windowRight += r * r;
  }
  left += windowLeft;
  right += windowRight;
  out.envelope.push_back(std::sqrt((windowLeft + windowRight) / (2.0 * count)));
  out.leftEnvelope.push_back(std::sqrt(windowLeft / count));
  out.rightEnvelope.push_back(std::sqrt(windowRight / count));
}

void FinishLevels(Rendering& out, double left, double right) {
  const double frames = static_cast<double>(out.envelope.size()) * kWindow;
  out.leftDb = Decibels(std::sqrt(left / frames));
  out.rightDb = Decibels(std::sqrt(right / frames));
  out.bothDb = Decibels(std::sqrt((left + right) / (2.0 * frames)));
}

Rendering RenderOurs(const TuneRow& row) {
  Rendering out;
  Song* song = LoadTune(row);
  if (song == nullptr || !PrepareOfflineRender(MusicOutput, song)) {
    FreeSong(song);
    return out;
  }
  std::vector<int16_t> block(2 * kWindow);
  double left = 0, right = 0;
  for (int w = 0; w < kSeconds * kMixRate / kWindow; ++w) {
    RenderOfflineFrames(MusicOutput, block.data(), kWindow);
    AddWindow(out, block.data(), kWindow, left, right);
  }
  FinishOfflineRender(MusicOutput);
  FreeSong(song);
  FinishLevels(out, left, right);
  return out;
}

// Each process renders each tune once, whichever tests ask for it.
const Rendering& OurRendering(int index) {
  static std::array<Rendering, kTunes.size()> cache;
  static std::array<bool, kTunes.size()> done = {};
  if (!done[index]) {
    cache[index] = RenderOurs(kTunes[index]);
    done[index] = true;
  }
  return cache[index];
}

[[maybe_unused]] double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  if (n < 2) return 0;
  double meanA = 0, meanB = 0;
  for (std::size_t i = 0; i < n; ++i) meanA += a[i], meanB += b[i];
  meanA /= n;
  meanB /= n;
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ab += (a[i] - meanA) * (b[i] - meanB);
    aa += (a[i] - meanA) * (a[i] - meanA);
    bb += (b[i] - meanB) * (b[i] - meanB);
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

class BuiltInTune : public testing::TestWithParam<int> {
 protected:
  const TuneRow& Row() const { return kTunes[GetParam()]; }
};

TEST_P(BuiltInTune, HeaderHasItsValues) {
  if (IsSpare(Row())) {
    EXPECT_EQ(FindAsset(Row().asset).data, nullptr) << "the spare tune is built in, though no screen plays it";
  } else {
    EXPECT_NE(FindAsset(Row().asset).data, nullptr) << Row().asset << " is not built in";
  }
  const AssetBytes asset = TuneBytes(Row());
  ASSERT_NE(asset.data, nullptr) << Row().asset << " cannot be read";
  ASSERT_GT(asset.size, 336u);
  const unsigned char* b = asset.data;
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(b), 17), "Extended Module: ");
  EXPECT_EQ(ReadLe(b, 58, 2), 0x0104u) << "version";
  EXPECT_EQ(ReadLe(b, 64, 2), static_cast<uint32_t>(Row().songLength)) << "song length";
  EXPECT_EQ(ReadLe(b, 66, 2), 0u) << "restart position";
  EXPECT_EQ(ReadLe(b, 68, 2), 4u) << "channels";
  EXPECT_EQ(ReadLe(b, 70, 2), static_cast<uint32_t>(Row().patterns)) << "patterns";
  EXPECT_EQ(ReadLe(b, 72, 2), static_cast<uint32_t>(Row().instruments)) << "instruments";
  EXPECT_EQ(ReadLe(b, 74, 2) & 1u, Row().linear ? 1u : 0u) << "frequency table";
  EXPECT_EQ(ReadLe(b, 76, 2), static_cast<uint32_t>(Row().speed)) << "speed";
  EXPECT_EQ(ReadLe(b, 78, 2), 125u) << "tempo";
  EXPECT_NEAR(static_cast<double>(asset.size), Row().targetSize, 0.25 * Row().targetSize) << "size";
}

TEST_P(BuiltInTune, OpenCallbackServesItsOwnModuleWhateverTheName) {
  const AssetBytes asset = TuneBytes(Row());
  ASSERT_NE(asset.data, nullptr);
  for (const char* name : {"", "music/other.xm"}) {
    void* handle = Row().open(name);
    ASSERT_NE(handle, nullptr) << name;
    const MemoryFile& file = *static_cast<MemoryFile*>(handle);
    EXPECT_EQ(file.data, asset.data);
    EXPECT_EQ(file.length, static_cast<int32_t>(asset.size));
    EXPECT_EQ(file.position, 0);
    EXPECT_EQ(CloseMemoryFile(handle), 0);
  }
}

// The loader's view: the header as stored, every pattern the orders name exists and is
// played, the used instruments come first and the rest are empty.
TEST_P(BuiltInTune, LoadsThroughItsCallbacks) {
  Song* song = LoadTune(Row());
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->channelCount, 4);
  EXPECT_EQ(song->songLength, Row().songLength);
  EXPECT_EQ(song->restartPosition, 0);
  EXPECT_EQ(song->defaultSpeed, Row().speed);
  EXPECT_EQ(song->defaultTempo, 125);
  EXPECT_EQ(song->instrumentCount, Row().instruments);
  EXPECT_EQ(song->patternSlotCount, Row().patterns) << "an order names a pattern the file lacks";
  std::set<int> played(song->orderTable.begin(), song->orderTable.begin() + song->songLength);
  EXPECT_EQ(static_cast<int>(played.size()), Row().patterns) << "a pattern is never played";

  ASSERT_EQ(static_cast<int>(song->instruments.size()), Row().instruments);
  int used = 0;
  while (used < Row().instruments && song->instruments[used].sampleCount > 0) ++used;
  EXPECT_GE(used, 6);
  for (int i = used; i < Row().instruments; ++i) EXPECT_EQ(song->instruments[i].sampleCount, 0) << "slot " << i + 1;
  for (int i = 0; i < used; ++i) {
    const Sample& sample = song->instruments[i].samples[0];
    EXPECT_GT(sample.length, 0u) << "instrument " << i + 1;
    EXPECT_LE(sample.loopStart + sample.loopLength, sample.length) << "instrument " << i + 1;
  }
  FreeSong(song);
}

TEST_P(BuiltInTune, MinuteRendersCleanlyInStereo) {
  const Rendering& r = OurRendering(GetParam());
  ASSERT_EQ(r.envelope.size(), static_cast<std::size_t>(kSeconds * kMixRate / kWindow));
  EXPECT_LT(r.peak, 32767) << "clipped";
  EXPECT_GT(r.peak, 8192) << "too quiet to be heard over the effects";
  EXPECT_GT(r.leftDb, -30.0) << "first output channel nearly silent";
  EXPECT_GT(r.rightDb, -30.0) << "second output channel nearly silent";
  EXPECT_NEAR(r.bothDb, -18.0, 3.0) << "average level";
  // No pause of a second or more anywhere in the minute: the music runs on, also
  // across its loop.
  int quiet = 0, longestQuiet = 0;
  for (double level : r.envelope) {
    quiet = Decibels(level) < -50.0 ? quiet + 1 : 0;
    longestQuiet = std::max(longestQuiet, quiet);
  }
  EXPECT_LT(longestQuiet, 50) << "windows of 20 ms in a row without sound";
}

#ifdef ZUB_HAVE_XMP
// libxmp plays the same file independently, at full stereo separation; its loudness, 20 ms at a
// time, must move with ours in each output channel: a tune panned the wrong way round fails.
TEST_P(BuiltInTune, LoudnessFollowsAnIndependentPlayer) {
  const AssetBytes asset = TuneBytes(Row());
  ASSERT_NE(asset.data, nullptr);
  xmp_context context = xmp_create_context();
  ASSERT_EQ(xmp_load_module_from_memory(context, asset.data, static_cast<long>(asset.size)), 0);
  ASSERT_EQ(xmp_start_player(context, kMixRate, 0), 0);
  xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
  xmp_set_player(context, XMP_PLAYER_MIX, 100);
  Rendering theirs;
  std::vector<int16_t> block(2 * kWindow);
  double left = 0, right = 0;
  for (int w = 0; w < kSeconds * kMixRate / kWindow; ++w) {
    ASSERT_EQ(xmp_play_buffer(context, block.data(), static_cast<int>(block.size() * sizeof(int16_t)), 0), 0);
    AddWindow(theirs, block.data(), kWindow, left, right);
  }
  xmp_end_player(context);
  xmp_release_module(context);
  xmp_free_context(context);
  FinishLevels(theirs, left, right);

  const Rendering& ours = OurRendering(GetParam());
  EXPECT_GE(Correlation(ours.envelope, theirs.envelope), 0.95);
  EXPECT_GE(Correlation(ours.leftEnvelope, theirs.leftEnvelope), 0.95) << "left";
  EXPECT_GE(Correlation(ours.rightEnvelope, theirs.rightEnvelope), 0.95) << "right";
  // Where a tune leans to one side, libxmp hears it lean the same way.
  EXPECT_NEAR(ours.leftDb - ours.rightDb, theirs.leftDb - theirs.rightDb, 0.5) << "balance";
}
#endif

std::string TuneName(const testing::TestParamInfo<int>& info) {
  std::string name(kTunes[info.param].asset.substr(6));
  return name.substr(0, name.size() - 3);
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, BuiltInTune, testing::Range(0, static_cast<int>(kTunes.size())), TuneName);

// 400 bytes that are no module, served as the tunes are.
void* OpenBrokenTune(const char*) {
  static const std::vector<uint8_t> garbage(400, 0x33);
  return OpenMemoryFile(garbage.data(), static_cast<int32_t>(garbage.size()));
}

// A tune that will not load leaves its screen silent and says which, once however often its
// screen starts it (the introduction starts its tune four times).
TEST(ScreenTune, ATuneThatWillNotLoadIsNamedOnce) {
  std::vector<Song*> songs;
  testing::internal::CaptureStderr();
  for (int start = 0; start < 4; ++start) songs.push_back(PlayTune("music/broken_for_the_test.xm", OpenBrokenTune));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(songs, std::vector<Song*>(4, nullptr));
  EXPECT_EQ(said, "zub: the tune music/broken_for_the_test.xm would not load, so its screen goes on silent\n");
}

TEST(TuneLevels, AllWithinThreeDecibelsOfOneAnother) {
  double quietest = 0, loudest = -200;
  for (int i = 0; i < static_cast<int>(kTunes.size()); ++i) {
    const double level = OurRendering(i).bothDb;
    quietest = std::min(quietest, level);
    loudest = std::max(loudest, level);
  }
  EXPECT_LE(loudest - quietest, 3.0);
}

// Taken together the tunes use what the player offers the way trackers do: each entry is a
// feature and a test on a loaded song.
struct Feature {
  std::string_view name;
  bool (*cell)(const PatternCell&);
  bool (*instrument)(const Instrument&);
};

bool Effect(const PatternCell& c, int effect) {
  return c.effect == effect && (effect != 0 || c.parameter != 0);
}
bool Extended(const PatternCell& c, int x) {
  return c.effect == 0xE && (c.parameter >> 4) == x;
}

const std::array<Feature, 21> kFeatures = {{
    {"arpeggio", [](const PatternCell& c) { return Effect(c, 0x0); }, nullptr},
    {"portamento up", [](const PatternCell& c) { return Effect(c, 0x1); }, nullptr},
    {"vibrato", [](const PatternCell& c) { return Effect(c, 0x4); }, nullptr},
    {"set panning", [](const PatternCell& c) { return Effect(c, 0x8); }, nullptr},
    {"volume slide", [](const PatternCell& c) { return Effect(c, 0xA); }, nullptr},
    {"pattern break", [](const PatternCell& c) { return Effect(c, 0xD); }, nullptr},
    {"speed change", [](const PatternCell& c) { return Effect(c, 0xF); }, nullptr},
    {"pattern loop", [](const PatternCell& c) { return Extended(c, 0x6); }, nullptr},
    {"note cut", [](const PatternCell& c) { return Extended(c, 0xC); }, nullptr},
    {"note delay", [](const PatternCell& c) { return Extended(c, 0xD); }, nullptr},
    {"key off", [](const PatternCell& c) { return c.note == KeyOffNote; }, nullptr},
    {"volume-column volume", [](const PatternCell& c) { return c.volume >= 0x10 && c.volume <= 0x50; }, nullptr},
    {"volume-column slide", [](const PatternCell& c) { return c.volume >= 0x60 && c.volume <= 0x7F; }, nullptr},
    {"volume-column panning", [](const PatternCell& c) { return c.volume >= 0xC0 && c.volume <= 0xCF; }, nullptr},
    {"tone portamento", [](const PatternCell& c) { return c.volume >= 0xF0 || Effect(c, 0x3); }, nullptr},
    {"sustained volume envelope with fade-out", nullptr,
     [](const Instrument& i) { return (i.volumeEnvelope.type & EnvelopeSustain) != 0 && i.fadeOut > 0; }},
    {"panning envelope", nullptr, [](const Instrument& i) { return (i.panningEnvelope.type & EnvelopeOn) != 0; }},
    {"auto-vibrato", nullptr, [](const Instrument& i) { return i.sampleCount > 0 && i.vibratoDepth > 0; }},
    {"forward loop", nullptr,
     [](const Instrument& i) { return i.sampleCount > 0 && i.samples[0].loopMode == LoopMode::Forward; }},
    {"ping-pong loop", nullptr,
     [](const Instrument& i) { return i.sampleCount > 0 && i.samples[0].loopMode == LoopMode::PingPong; }},
    {"one-shot sample", nullptr,
     [](const Instrument& i) { return i.sampleCount > 0 && i.samples[0].loopMode == LoopMode::None; }},
}};

TEST(TuneFeatures, TogetherTheTunesUseThePlayersFeatures) {
  std::vector<Song*> songs;
  for (const TuneRow& row : kTunes) {
    songs.push_back(LoadTune(row));
    ASSERT_NE(songs.back(), nullptr) << row.asset;
  }
  for (const Feature& feature : kFeatures) {
    bool found = false;
    for (Song* song : songs) {
      for (const Pattern& pattern : song->patterns) {
        if (feature.cell == nullptr) break;
        found = found || std::any_of(pattern.cells.begin(), pattern.cells.end(), feature.cell);
      }
      if (feature.instrument != nullptr) {
        found = found || std::any_of(song->instruments.begin(), song->instruments.end(), feature.instrument);
      }
    }
    EXPECT_TRUE(found) << feature.name;
  }
  for (Song* song : songs) FreeSong(song);
}

}  // namespace
