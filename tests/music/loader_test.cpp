// Tests of the module loader: header fields, cell unpacking, patterns, samples and envelopes.
#include <gtest/gtest.h>

#include <cctype>

#include "music/music_support.h"
#include "music/oracle_support.h"

namespace {

using namespace music_test;
using LoaderTest = MusicFixture;

// Offset of the first pattern's packed data in a module built by xm::BuildModule.
constexpr std::size_t FirstPatternData = 60 + 20 + 256 + 9;

xm::ModulePlan ModuleWithSample(const xm::SamplePlan& sample) {
  xm::ModulePlan plan;
  plan.channels = 2;
  plan.instruments = {xm::InstrumentPlan{}};
  plan.instruments[0].samples = {sample};
  return plan;
}

TEST_F(LoaderTest, HeaderFieldsAreStoredAsWritten) {
  xm::ModulePlan plan = OnePatternModule(16, 5);
  plan.speed = 3;
  plan.tempo = 140;
  plan.flags = 0;
  plan.restart = 1;
  plan.orders = {0, 0, 0};
  Song& song = Load(plan);
  EXPECT_EQ(song.songLength, 3);
  EXPECT_EQ(song.restartPosition, 1);
  EXPECT_EQ(song.channelCount, 5);
  EXPECT_EQ(song.instrumentCount, 1);
  EXPECT_EQ(song.flags, 0);
  EXPECT_EQ(song.defaultSpeed, 3);
  EXPECT_EQ(song.defaultTempo, 140);
  EXPECT_EQ(song.initialGlobalVolume, 64);
  EXPECT_EQ(song.tickOperation, static_cast<TickOperation>(SongTick));  // the replay's, installed by LoadSong
  ASSERT_EQ(song.patterns.size(), 1u);
  EXPECT_EQ(song.patterns[0].rowCount, 16);
  EXPECT_EQ(song.patterns[0].cells.size(), 16u * 5);
}

// When the first sound of a rendering starts; -1 for silence.
double OnsetSeconds(const oracle::Audio& audio) {
  for (int i = 0; i < audio.FrameCount(); ++i) {
    if (std::abs(audio.frames[2 * i]) + std::abs(audio.frames[2 * i + 1]) > 0.01f) {
      return static_cast<double>(i) / oracle::Rate;
    }
  }
  return -1;
}

// The header's speed and tempo outside what the format's own effect can set: played as the
// reference players play them. libopenmpt plays a speed of 0 at 6 and any tempo above 1000 at
// 1000, and everything else as written; libxmp agrees where it loads the module at all (it
// refuses a speed above 31 and a tempo outside 32..255). Ours must start a note on row 1 when
// they do, which is one row's length: speed x 2.5 / tempo seconds.
TEST_F(LoaderTest, TheHeadersSpeedAndTempoPlayAsTheReferencePlayersPlayThem) {
  struct Case {
    uint16_t speed, tempo;
    uint16_t loadedSpeed, loadedTempo;
    double rowSeconds;
  };
  const Case cases[] = {
      {0, 125, 6, 125, 0.12},     {31, 125, 31, 125, 0.62},   {32, 125, 32, 125, 0.64},  {100, 125, 100, 125, 2.0},
      {6, 255, 6, 255, 0.0588},   {6, 256, 6, 256, 0.0586},   {6, 1000, 6, 1000, 0.015}, {6, 1001, 6, 1000, 0.015},
      {6, 65535, 6, 1000, 0.015}, {0, 65535, 6, 1000, 0.015},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", tempo " << c.tempo);
    xm::ModulePlan plan = OnePatternModule(4, 1);  // a square wave, which starts at full level
    plan.speed = c.speed;
    plan.tempo = c.tempo;
    CellOf(plan, 0, 1, 0) = {49, 1, 0, 0, 0};
    CellOf(plan, 0, 2, 0) = {97, 0, 0, 0, 0};
    Song& song = Load(plan);
    EXPECT_EQ(song.defaultSpeed, c.loadedSpeed);
    EXPECT_EQ(song.defaultTempo, c.loadedTempo);
    const std::vector<uint8_t> bytes = xm::BuildModule(plan);
    const double seconds = 2 * c.rowSeconds + 0.2;
    const double ours = OnsetSeconds(oracle::Render(oracle::Renderer::Ours, bytes, seconds));
    EXPECT_NEAR(ours, c.rowSeconds, 0.001);
    for (const oracle::Renderer peer : {oracle::Renderer::Libopenmpt, oracle::Renderer::Libxmp}) {
      const oracle::Audio audio = oracle::Render(peer, bytes, seconds);
      if (audio.frames.empty()) continue;  // not installed, or libxmp refusing the module
      EXPECT_NEAR(OnsetSeconds(audio), ours, 0.001) << oracle::RendererName(peer);
    }
  }
}

TEST_F(LoaderTest, CellsUnpackFromMasksAndPlainBytes) {
  xm::ModulePlan plan = OnePatternModule(2, 2);
  Song* song = nullptr;
  std::vector<uint8_t> bytes = xm::BuildModule(plan);
  // Replace the pattern's packed data with hand-written cells.
  const std::vector<uint8_t> packed = {
      0x80,                                // mask without fields: empty cell
      0x61, 0x02, 0x33, 0x0C, 0x40,        // bit 7 clear: note 0x61 = 97 (key off) and four bytes
      0x8A, 0x05, 0x0F,                    // instrument 5 and effect F, parameter absent
      0x9F, 0x31, 0xC8, 0x40, 0x03, 0x20,  // all fields, instrument 200 is out of range
  };
  bytes.erase(bytes.begin() + FirstPatternData, bytes.begin() + FirstPatternData + 4);  // the 4 empty mask bytes
  bytes.insert(bytes.begin() + FirstPatternData, packed.begin(), packed.end());
  bytes[FirstPatternData - 2] = static_cast<uint8_t>(packed.size());
  song = Keep(LoadBytes(bytes));
  ASSERT_NE(song, nullptr);
  const std::vector<PatternCell>& cells = song->patterns[0].cells;
  const PatternCell expected[4] = {
      {0, 0, 0, 0, 0}, {255, 2, 0x33, 0x0C, 0x40}, {0, 5, 0, 0x0F, 0}, {0x31, 0, 0x40, 3, 0x20}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cells[i].note, expected[i].note) << "cell " << i;
    EXPECT_EQ(cells[i].instrument, expected[i].instrument) << "cell " << i;
    EXPECT_EQ(cells[i].volume, expected[i].volume) << "cell " << i;
    EXPECT_EQ(cells[i].effect, expected[i].effect) << "cell " << i;
    EXPECT_EQ(cells[i].parameter, expected[i].parameter) << "cell " << i;
  }
  EXPECT_EQ(song->instrumentCount, 1);  // the instrument after the pattern was still found
}

TEST_F(LoaderTest, EmptyPatternsAndPatternsTheOrderTableNamesButTheFileLacks) {
  xm::ModulePlan plan;
  plan.channels = 3;
  plan.patterns.assign(6, xm::PatternPlan{32, {}});  // packed size 0: empty
  plan.orders = {0, 9, 2};
  Song& song = Load(plan);
  EXPECT_EQ(song.patternsUsed, 10);
  EXPECT_EQ(song.patternSlotCount, 10);
  ASSERT_EQ(song.patterns.size(), 10u);
  EXPECT_EQ(song.patterns[5].rowCount, 32);
  EXPECT_EQ(song.patterns[5].cells.size(), 32u * 3);
  for (int slot = 6; slot <= 9; ++slot) {
    EXPECT_EQ(song.patterns[slot].rowCount, 64) << slot;
    EXPECT_EQ(song.patterns[slot].cells.size(), 64u * 3) << slot;
  }
}

TEST_F(LoaderTest, EightBitDeltasBecomeSixteenBitValues) {
  xm::SamplePlan sample;
  sample.values = {0x10, 0x20, 0x10};  // written as deltas 0x10, 0x10, 0xF0
  Song& song = Load(ModuleWithSample(sample));
  const Sample& loaded = song.instruments[0].samples[0];
  EXPECT_EQ(loaded.bits, 16);
  ASSERT_EQ(loaded.length, 3u);
  EXPECT_EQ(loaded.data[0], 0x1000);
  EXPECT_EQ(loaded.data[1], 0x2000);
  EXPECT_EQ(loaded.data[2], 0x1000);
  EXPECT_EQ(loaded.data[3], 0x1000);  // no loop: the guard holds the last value
  EXPECT_EQ(loaded.loopStart, 0u);
  EXPECT_EQ(loaded.loopLength, 3u);
}

TEST_F(LoaderTest, SixteenBitDeltasWrapAtSixteenBits) {
  xm::SamplePlan sample;
  sample.sixteenBit = true;
  sample.values = {32000, -32000, 100, -1};
  Song& song = Load(ModuleWithSample(sample));
  const Sample& loaded = song.instruments[0].samples[0];
  ASSERT_EQ(loaded.length, 4u);
  EXPECT_EQ(loaded.data[0], 32000);
  EXPECT_EQ(loaded.data[1], -32000);
  EXPECT_EQ(loaded.data[2], 100);
  EXPECT_EQ(loaded.data[3], -1);
}

TEST_F(LoaderTest, LoopModesLengthsAndGuardValues) {
  struct Case {
    uint8_t type;
    bool sixteenBit;
    uint32_t loopStart;
    uint32_t loopLength;
    LoopMode mode;
    uint32_t expectedStart;
    uint32_t expectedLength;
    int16_t guard;  // value at loop start + loop length
  };
  // values are 100 * (index + 1), 8 values
  const Case cases[] = {
      {1, true, 2, 4, LoopMode::Forward, 2, 4, 300},   // forward: copy of the value at loop start
      {2, true, 2, 4, LoopMode::PingPong, 2, 4, 600},  // ping-pong: copy of the last value in the loop
      {3, true, 2, 4, LoopMode::PingPong, 2, 4, 600},  // both bits: ping-pong wins
      {1, true, 3, 0, LoopMode::None, 0, 8, 800},      // loop length 0 turns the loop off
      {0, true, 3, 2, LoopMode::None, 0, 8, 800},      // no loop: whole sample, guard = the last value
      {1, true, 6, 10, LoopMode::Forward, 6, 2, 700},  // loop past the end is cut at the end
      {1, true, 20, 4, LoopMode::None, 0, 8, 800},     // loop entirely past the end: off
      {1, false, 0, 8, LoopMode::Forward, 0, 8, 100},  // 8-bit data, loop over everything
  };
  for (const Case& c : cases) {
    xm::SamplePlan sample;
    sample.sixteenBit = c.sixteenBit;
    for (int i = 0; i < 8; ++i) sample.values.push_back(static_cast<int16_t>(c.sixteenBit ? 100 * (i + 1) : i + 1));
    sample.loopType = c.type;
    sample.loopStart = c.loopStart;
    sample.loopLength = c.loopLength;
    Song* song = Keep(LoadPlan(ModuleWithSample(sample)));
    ASSERT_NE(song, nullptr);
    const Sample& loaded = song->instruments[0].samples[0];
    SCOPED_TRACE(testing::Message() << "type " << int{c.type} << " loop " << c.loopStart << "+" << c.loopLength);
    EXPECT_EQ(loaded.length, 8u);
    EXPECT_EQ(loaded.loopMode, c.mode);
    EXPECT_EQ(loaded.loopStart, c.expectedStart);
    EXPECT_EQ(loaded.loopLength, c.expectedLength);
    const int16_t guard = loaded.data[loaded.loopStart + loaded.loopLength];
    if (c.sixteenBit) {
      EXPECT_EQ(guard, c.guard);
    } else {
      EXPECT_EQ(guard, static_cast<int16_t>((c.guard / 100) * 256));  // 8-bit value v becomes v * 256
    }
  }
}

TEST_F(LoaderTest, SixteenBitLengthsAreHalvedAndAZeroLoopIsDropped) {
  // 2000 bytes of 16-bit data asking for a forward loop from byte 100 of length 0.
  xm::SamplePlan sample;
  sample.sixteenBit = true;
  sample.values.assign(1000, 5);
  sample.loopType = 1;
  sample.loopStart = 50;
  sample.loopLength = 0;
  Song& song = Load(ModuleWithSample(sample));
  const Sample& loaded = song.instruments[0].samples[0];
  EXPECT_EQ(loaded.length, 1000u);
  EXPECT_EQ(loaded.loopMode, LoopMode::None);
  EXPECT_EQ(loaded.loopStart, 0u);
  EXPECT_EQ(loaded.loopLength, 1000u);
}

TEST_F(LoaderTest, InstrumentFieldsEnvelopesAndEmptySlots) {
  xm::ModulePlan plan = OnePatternModule();
  xm::InstrumentPlan& instrument = plan.instruments[0];
  instrument.samples.push_back(instrument.samples[0]);
  instrument.keyMap.assign(96, 1);
  instrument.keyMap[0] = 0;
  instrument.keyMap[1] = 40;
  instrument.fadeOut = 0x8123;
  instrument.volumeEnvelope = {{{0, 64}}, 1 | 2, 0, 0, 0};                     // one point: a constant level
  instrument.panningEnvelope = {{{0, 10}, {5, 50}, {9, 99}}, 1 | 4, 7, 0, 2};  // sustain 7 is past the points
  instrument.vibratoType = 2;
  instrument.vibratoSweep = 3;
  instrument.vibratoDepth = 4;
  instrument.vibratoRate = 5;
  plan.instruments.push_back(xm::InstrumentPlan{});  // no samples
  xm::InstrumentPlan pointless = plan.instruments[0];
  pointless.volumeEnvelope = {{}, 1, 0, 0, 0};          // no point at all: off
  pointless.panningEnvelope = {{{0, 10}}, 1, 0, 0, 0};  // a panning envelope needs two points
  plan.instruments.push_back(pointless);
  Song& song = Load(plan);
  ASSERT_EQ(song.instruments.size(), 3u);
  EXPECT_EQ(song.instruments[2].volumeEnvelope.type, 0);
  EXPECT_EQ(song.instruments[2].panningEnvelope.type, 0);
  Instrument& first = song.instruments[0];
  EXPECT_EQ(first.sampleCount, 2);
  EXPECT_EQ(first.fadeOut, 0x0246);             // doubled, kept to 16 bits
  EXPECT_EQ(first.volumeEnvelope.type, 1 | 2);  // one point stays on
  EXPECT_EQ(first.panningEnvelope.type, 1 | 4);
  EXPECT_EQ(first.panningEnvelope.count, 3);
  EXPECT_EQ(first.panningEnvelope.points[1].x, 5);
  EXPECT_EQ(first.panningEnvelope.points[1].y, 50);
  EXPECT_EQ(first.panningEnvelope.points[2].y, 64);  // envelope values are at most 64
  EXPECT_EQ(first.vibratoType, 2);
  EXPECT_EQ(first.vibratoRate, 5);
  EXPECT_EQ(InstrumentSample(first, 1), &first.samples[1]);
  EXPECT_EQ(InstrumentSample(first, 2), &EmptySample);
  EXPECT_EQ(InstrumentSample(first, first.keyMap[1]), &EmptySample);
  EXPECT_EQ(song.instruments[1].sampleCount, 0);
  EXPECT_EQ(InstrumentSample(song.instruments[1], 0), &EmptySample);
}

TEST_F(LoaderTest, MoreThanSixteenSamplesRejectsTheModule) {
  xm::ModulePlan plan = OnePatternModule();
  // A copy: assign(n, value) may not be given a value inside the vector it refills.
  const xm::SamplePlan sample = plan.instruments[0].samples[0];
  plan.instruments[0].samples.assign(17, sample);
  EXPECT_EQ(LoadPlan(plan), nullptr);
  EXPECT_EQ(CloseCount, 1);
  plan.instruments[0].samples.resize(16);
  EXPECT_NE(Keep(LoadPlan(plan)), nullptr);
}

TEST_F(LoaderTest, SampleReaderReplacesTheFileDataWithPlainValues) {
  static std::vector<int> calls;
  calls.clear();
  auto reader = [](void* buffer, int byteCount, int bits, int instrument, int sample) {
    calls.insert(calls.end(), {byteCount, bits, instrument, sample});
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (int i = 0; i < byteCount; ++i) bytes[i] = static_cast<uint8_t>(0x10 * (i + 1));
  };
  xm::SamplePlan sample;
  sample.values = {1, 2, 3};
  xm::ModulePlan plan = ModuleWithSample(sample);
  plan.instruments.push_back(plan.instruments[0]);
  ServedBytes = xm::BuildModule(plan);
  InstallServedCallbacks();
  Song* song = Keep(LoadSong("", reader));
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(calls, (std::vector<int>{3, 8, 0, 0, 3, 8, 1, 0}));
  const Sample& loaded = song->instruments[1].samples[0];
  EXPECT_EQ(loaded.data[0], 0x1000);  // plain values, no delta decoding
  EXPECT_EQ(loaded.data[1], 0x2000);
  EXPECT_EQ(loaded.data[2], 0x3000);
}

// Bytes that are not a sane module: each case must load safely (accepted and clamped, or
// rejected), and what is accepted must play a few seconds without reading outside its data.
struct Malformation {
  const char* name;
  bool accepted;
  void (*apply)(std::vector<uint8_t>& bytes);
};

void Put16At(std::vector<uint8_t>& bytes, std::size_t offset, unsigned value) {
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}
void Put32At(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value) {
  Put16At(bytes, offset, value & 0xFFFF);
  Put16At(bytes, offset + 2, value >> 16);
}
std::vector<uint8_t> MalformationBase() {
  xm::ModulePlan plan = OnePatternModule(4, 2);
  for (int row = 0; row < 4; ++row) CellOf(plan, 0, row, 0) = {static_cast<uint8_t>(49 + row), 1, 0, 0, 0};
  CellOf(plan, 0, 1, 1) = {50, 1, 0x40, 0x0A, 0x0F};
  plan.instruments[0].volumeEnvelope = {{{0, 64}, {4, 32}, {8, 0}}, 1 | 2 | 4, 1, 0, 2};
  return xm::BuildModule(plan);
}

std::size_t FindInstrument(const std::vector<uint8_t>& bytes) {
  // The first instrument follows the one pattern: its header size is 263.
  for (std::size_t i = FirstPatternData; i + 4 < bytes.size(); ++i) {
    if (bytes[i] == 7 && bytes[i + 1] == 1 && bytes[i + 2] == 0 && bytes[i + 3] == 0) return i;
  }
  return 0;
}

const Malformation Malformations[] = {
    {"truncated in the header", false, [](std::vector<uint8_t>& b) { b.resize(100); }},
    {"truncated in the patterns", true, [](std::vector<uint8_t>& b) { b.resize(FirstPatternData + 7); }},
    {"truncated in the sample data", true, [](std::vector<uint8_t>& b) { b.erase(b.end() - 20, b.end()); }},
    {"truncated in the instrument", true, [](std::vector<uint8_t>& b) { b.resize(FindInstrument(b) + 40); }},
    {"33 channels", false, [](std::vector<uint8_t>& b) { Put16At(b, 68, 33); }},
    // No channels: the pattern data goes unread and is taken for an instrument of 29000 samples.
    {"0 channels", false, [](std::vector<uint8_t>& b) { Put16At(b, 68, 0); }},
    {"song length 300", true, [](std::vector<uint8_t>& b) { Put16At(b, 64, 300); }},
    {"song length 0", true, [](std::vector<uint8_t>& b) { Put16At(b, 64, 0); }},
    {"restart beyond the song", true, [](std::vector<uint8_t>& b) { Put16At(b, 66, 200); }},
    {"tempo 0 speed 0", true, [](std::vector<uint8_t>& b) { Put16At(b, 76, 0), Put16At(b, 78, 0); }},
    {"tempo 65535", true, [](std::vector<uint8_t>& b) { Put16At(b, 78, 65535); }},
    {"pattern count 60000", false, [](std::vector<uint8_t>& b) { Put16At(b, 70, 60000); }},
    {"instrument count 60000", true, [](std::vector<uint8_t>& b) { Put16At(b, 72, 60000); }},
    {"header size huge", true, [](std::vector<uint8_t>& b) { Put32At(b, 60, 0xFFFFFFF0u); }},
    {"zero-row pattern", true,
     [](std::vector<uint8_t>& b) {
       const std::size_t packed = b[FirstPatternData - 2];
       Put16At(b, FirstPatternData - 4, 0);
       Put16At(b, FirstPatternData - 2, 0);
       b.erase(b.begin() + FirstPatternData, b.begin() + FirstPatternData + packed);
     }},
    {"60000-row pattern", false, [](std::vector<uint8_t>& b) { Put16At(b, FirstPatternData - 4, 60000); }},
    {"order names pattern 255", true, [](std::vector<uint8_t>& b) { b[80] = 255; }},
    {"notes 98 and 254", true,
     [](std::vector<uint8_t>& b) {
       b[FirstPatternData + 1] = 98;   // note of the first cell
       b[FirstPatternData + 5] = 254;  // note of the third cell
     }},
    {"envelope point count 200", true, [](std::vector<uint8_t>& b) { b[FindInstrument(b) + 225] = 200; }},
    {"envelope loop and sustain past the points", true,
     [](std::vector<uint8_t>& b) {
       const std::size_t at = FindInstrument(b) + 227;
       b[at] = 40, b[at + 1] = 90, b[at + 2] = 11;
     }},
    {"envelope points going backwards", true,
     [](std::vector<uint8_t>& b) {
       const std::size_t at = FindInstrument(b) + 129;
       Put16At(b, at + 4, 9000), Put16At(b, at + 8, 3);
     }},
    {"instrument header size 0", true, [](std::vector<uint8_t>& b) { Put32At(b, FindInstrument(b), 0); }},
    {"instrument header size 3", true, [](std::vector<uint8_t>& b) { Put32At(b, FindInstrument(b), 3); }},
    {"17 samples", false, [](std::vector<uint8_t>& b) { Put16At(b, FindInstrument(b) + 27, 17); }},
    {"huge sample length", true, [](std::vector<uint8_t>& b) { Put32At(b, FindInstrument(b) + 263, 0xFFFFFFFFu); }},
    {"loop beyond the sample", true,
     [](std::vector<uint8_t>& b) {
       Put32At(b, FindInstrument(b) + 263 + 4, 0x7FFFFFF0u);
       Put32At(b, FindInstrument(b) + 263 + 8, 0xFFFFFFF0u);
     }},
    {"key map slots beyond 16", true,
     [](std::vector<uint8_t>& b) {
       for (int i = 0; i < 96; ++i) b[FindInstrument(b) + 33 + i] = static_cast<uint8_t>(200 + i % 50);
     }},
};

class MalformedModuleTest : public MusicFixture, public ::testing::WithParamInterface<Malformation> {};

TEST_P(MalformedModuleTest, LoadsSafelyAndPlays) {
  std::vector<uint8_t> bytes = MalformationBase();
  ASSERT_NE(FindInstrument(bytes), 0u);
  GetParam().apply(bytes);
  Song* song = Keep(LoadBytes(bytes));
  EXPECT_EQ(song != nullptr, GetParam().accepted);
  EXPECT_EQ(OpenCount, CloseCount);
  if (song == nullptr) return;
  EXPECT_LE(song->channelCount, 32);
  EXPECT_LE(song->songLength, 256);
  EXPECT_LE(song->instrumentCount, 128);
  ASSERT_TRUE(PrepareOfflineRender(MusicOutput, song));
  std::vector<int16_t> audio(2 * 44100 * 3);
  RenderOfflineFrames(MusicOutput, audio.data(), 44100 * 3);
  FinishOfflineRender(MusicOutput);
  EXPECT_GE(song->currentOrder, 0);
  EXPECT_LT(song->currentOrder, 256);
}

INSTANTIATE_TEST_SUITE_P(Inputs, MalformedModuleTest, ::testing::ValuesIn(Malformations),
                         [](const testing::TestParamInfo<Malformation>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != '\0'; ++c) name += std::isalnum(*c) ? *c : '_';
                           return name;
                         });

}  // namespace
