// Tests of the replay engine: order and row flow, volume-column commands and effects per tick.
#include <gtest/gtest.h>

#include <utility>

#include "music/music_support.h"

namespace {

using namespace music_test;
using ReplayTest = MusicFixture;
using Position = std::pair<int, int>;  // order position, row

// The (order, row) of every row played in `ticks` ticks at speed 1.
std::vector<Position> RowsPlayed(Song& song, ChannelBank& channels, VoicePool& voices, int ticks) {
  std::vector<Position> rows;
  for (int tick = 0; tick < ticks; ++tick) {
    const bool rowTick = song.tickCounter == 0;
    SongTick(song, channels, voices);
    if (rowTick) rows.emplace_back(song.currentOrder, song.currentRow);
  }
  return rows;
}

xm::ModulePlan FlowModule(int patterns, int rows, int channels = 2) {
  xm::ModulePlan plan;
  plan.channels = static_cast<uint16_t>(channels);
  plan.speed = 1;
  plan.patterns.assign(patterns, xm::PatternPlan{rows, xm::EmptyCells(rows, channels)});
  plan.orders.clear();
  for (int i = 0; i < patterns; ++i) plan.orders.push_back(static_cast<uint8_t>(i));
  return plan;
}

TEST_F(ReplayTest, PatternLoopPlaysTheLoopedRowsThreeTimes) {
  xm::ModulePlan plan = FlowModule(1, 12);
  CellOf(plan, 0, 4, 1) = {0, 0, 0, 0x0E, 0x60};
  CellOf(plan, 0, 10, 1) = {0, 0, 0, 0x0E, 0x62};
  Song& song = Load(plan);
  StartTicking(song);
  std::vector<int> rows;
  for (const Position& position : RowsPlayed(song, channels, voices, 4 + 7 * 3 + 2)) rows.push_back(position.second);
  EXPECT_EQ(rows,
            (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 4, 5, 6, 7, 8, 9, 10, 4, 5, 6, 7, 8, 9, 10, 11, 0}));
}

TEST_F(ReplayTest, OrderFlowRulesForBreaksAndJumps) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, xm::Cell>> row1Effects;  // channel, cell on row 1 of order 0
    Position expected;                                  // the row after row 1
  };
  const Case cases[] = {
      {"break to row 64 goes to row 0", {{0, {0, 0, 0, 0x0D, 0x64}}}, {1, 0}},
      {"break to row 32", {{0, {0, 0, 0, 0x0D, 0x32}}}, {1, 32}},
      {"jump", {{0, {0, 0, 0, 0x0B, 2}}}, {2, 0}},
      {"jump beyond the song goes to 0", {{0, {0, 0, 0, 0x0B, 9}}}, {0, 0}},
      {"jump after a break keeps the break's row", {{0, {0, 0, 0, 0x0D, 0x05}}, {1, {0, 0, 0, 0x0B, 2}}}, {2, 0}},
      {"break after a jump keeps the jump's order", {{0, {0, 0, 0, 0x0B, 2}}, {1, {0, 0, 0, 0x0D, 0x07}}}, {2, 7}},
      {"break beyond a pattern's rows lands on row 0", {{0, {0, 0, 0, 0x0D, 0x50}}}, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xm::ModulePlan plan = FlowModule(3, 48);
    for (const auto& [channel, cell] : c.row1Effects) CellOf(plan, 0, 1, channel) = cell;
    Song* song = Keep(LoadPlan(plan));
    ASSERT_NE(song, nullptr);
    StartTicking(*song);
    const std::vector<Position> rows = RowsPlayed(*song, channels, voices, 3);
    EXPECT_EQ(rows[1], Position(0, 1));
    EXPECT_EQ(rows[2], c.expected);
  }
}

TEST_F(ReplayTest, RunningOffTheEndGoesToTheRestartPosition) {
  xm::ModulePlan plan = FlowModule(3, 2);
  plan.restart = 1;
  Song& song = Load(plan);
  StartTicking(song);
  const std::vector<Position> rows = RowsPlayed(song, channels, voices, 8);
  EXPECT_EQ(rows, (std::vector<Position>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {1, 0}, {1, 1}}));
}

TEST_F(ReplayTest, PatternDelayStretchesTheRowAndItsLaterTicksCount) {
  xm::ModulePlan plan = FlowModule(1, 4);
  plan.speed = 6;
  CellOf(plan, 0, 0, 0) = {0, 0, 0, 0x0E, 0xE2};   // 2 x 6 extra ticks
  CellOf(plan, 0, 0, 1) = {49, 1, 0, 0x0E, 0xCF};  // cut at tick 15, only reached through the delay
  plan.instruments = {LoopingInstrument()};
  Song& song = Load(plan);
  StartTicking(song);
  RunTicks(song, 15);
  EXPECT_EQ(song.currentRow, 0);
  EXPECT_EQ(channels[1].volume, 64);
  RunTicks(song, 1);  // tick counter 15
  EXPECT_EQ(channels[1].volume, 0);
  RunTicks(song, 2);
  EXPECT_EQ(song.tickCounter, 0);
  RunTicks(song, 1);
  EXPECT_EQ(song.currentRow, 1);
}

TEST_F(ReplayTest, ArpeggioOffsetsPerTickInBothModes) {
  for (bool linear : {true, false}) {
    SCOPED_TRACE(linear ? "linear" : "period");
    xm::ModulePlan plan = OnePatternModule();
    plan.flags = linear ? 1 : 0;
    CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x00, 0x37};
    Song* song = Keep(LoadPlan(plan));
    ASSERT_NE(song, nullptr);
    StartTicking(*song);
    std::vector<int> semitonesPerTick;
    uint64_t steps[6] = {};
    for (int tick = 0; tick < 6; ++tick) {
      Tick(*song);
      const int delta = channels[0].periodDelta;
      int semitones = -1;
      for (int s : {0, 3, 7}) {
        const int expected = linear ? s * 64 : NotePeriod(48 + s, 0, false) - NotePeriod(48, 0, false);
        if (delta == expected) semitones = s;
      }
      semitonesPerTick.push_back(semitones);
      const Voice& voice = VoiceOf(0);
      steps[tick] = (uint64_t(voice.stepInteger) << 32) | voice.stepFraction;
    }
    // Tick 0 the base note, then y before x: (speed - tick) mod 3 picks base, x, y.
    EXPECT_EQ(semitonesPerTick, (std::vector<int>{0, 7, 3, 0, 7, 3}));
    // Both modes raise the pitch: seven semitones is about 1.5 times the frequency.
    EXPECT_GT(steps[1], steps[0] * 14 / 10);
    EXPECT_LT(steps[1], steps[0] * 16 / 10);
  }
}

TEST_F(ReplayTest, ArpeggioOrderFollowsTheSpeed) {
  struct Case {
    int speed;
    std::vector<int> semitones;  // per tick of the row, arpeggio 0x37
  };
  const Case cases[] = {
      {3, {0, 7, 3}},          {4, {0, 0, 7, 3}},          {5, {0, 3, 0, 7, 3}},
      {6, {0, 7, 3, 0, 7, 3}}, {7, {0, 0, 7, 3, 0, 7, 3}}, {8, {0, 3, 0, 7, 3, 0, 7, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed);
    xm::ModulePlan plan = OnePatternModule();
    plan.speed = static_cast<uint16_t>(c.speed);
    CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x00, 0x37};
    Song* song = Keep(LoadPlan(plan));
    ASSERT_NE(song, nullptr);
    StartTicking(*song);
    std::vector<int> semitones;
    for (int tick = 0; tick < c.speed; ++tick) {
      Tick(*song);
      semitones.push_back(channels[0].periodDelta / 64);
    }
    EXPECT_EQ(semitones, c.semitones);
  }
}

TEST_F(ReplayTest, PortamentoLimits) {
  struct Case {
    const char* name;
    int startPeriod;
    xm::Cell cell;
    int expectedAfterRow;  // period after the row's 6 ticks
  };
  const Case cases[] = {
      {"portamento up stops at 56", 300, {0, 0, 0, 0x01, 0x20}, 56},
      {"portamento up by 4 x 2 x 5", 4000, {0, 0, 0, 0x01, 0x02}, 3960},
      {"portamento down has no limit", 7000, {0, 0, 0, 0x02, 0xFF}, 7000 + 4 * 255 * 5},
      {"fine portamento up is not limited", 20, {0, 0, 0, 0x0E, 0x1F}, 20 - 60},
      {"fine portamento down", 100, {0, 0, 0, 0x0E, 0x23}, 112},
      {"extra-fine portamento up is not limited", 10, {0, 0, 0, 0x21, 0x1F}, -5},
      {"extra-fine portamento down", 100, {0, 0, 0, 0x21, 0x24}, 104},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xm::ModulePlan plan = OnePatternModule();
    CellOf(plan, 0, 1, 0) = c.cell;
    Song* song = Keep(LoadPlan(plan));
    ASSERT_NE(song, nullptr);
    StartTicking(*song);
    RunTicks(*song, 6);
    channels[0].period = c.startPeriod;
    RunTicks(*song, 6);
    EXPECT_EQ(channels[0].period, c.expectedAfterRow);
  }
}

// A tone portamento cell, in the effect or in the volume column, keeps the sounding note and
// glides towards the new one instead of starting it.
TEST_F(ReplayTest, TonePortamentoCellsGlideWithoutRestarting) {
  struct Case {
    const char* name;
    xm::Cell cell;             // row 1, after C-4 on row 0
    std::vector<int> periods;  // per tick of row 1
  };
  const Case cases[] = {
      {"volume column F3: 3 x 16 x 4 a tick", {52, 1, 0xF3, 0, 0}, {4608, 4416, 4416, 4416, 4416, 4416}},
      {"effect 3 by 0x08 x 4 a tick", {52, 1, 0, 0x03, 0x08}, {4608, 4576, 4544, 4512, 4480, 4448}},
      {"effect 5 with no speed yet stays", {52, 1, 0, 0x05, 0x01}, {4608, 4608, 4608, 4608, 4608, 4608}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xm::ModulePlan plan = OnePatternModule();
    CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};  // C-4
    CellOf(plan, 0, 1, 0) = c.cell;            // D#4
    Song* song = Keep(LoadPlan(plan));
    ASSERT_NE(song, nullptr);
    StartTicking(*song);
    RunTicks(*song, 6);
    const int voiceBefore = channels[0].voice;
    voices[voiceBefore].position = 20;
    std::vector<int> periods;
    for (int tick = 0; tick < 6; ++tick) {
      Tick(*song);
      periods.push_back(channels[0].period);
    }
    EXPECT_EQ(periods, c.periods);
    EXPECT_EQ(channels[0].voice, voiceBefore);  // no new note
    EXPECT_EQ(voices[voiceBefore].position, 20u);
    EXPECT_EQ(channels[0].note, 48);  // the channel's note stays the old one
  }
}

TEST_F(ReplayTest, SampleOffsetStartsInsideTheSampleOrRestartsWhenBeyondIt) {
  xm::ModulePlan plan = OnePatternModule();
  plan.instruments = {LoopingInstrument(1024)};
  CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x09, 0x02};  // 512 samples in
  CellOf(plan, 0, 1, 0) = {49, 1, 0, 0x09, 0x08};  // 2048: beyond the loop end
  CellOf(plan, 0, 2, 0) = {49, 1, 0, 0x09, 0x01};  // 256 in, while the last note sounds
  CellOf(plan, 0, 3, 0) = {0, 0, 0, 0x0E, 0x93};   // a retrigger on tick 3 starts from 0
  Song& song = Load(plan);
  StartTicking(song);
  Tick(song);
  const Voice& first = VoiceOf(0);
  EXPECT_EQ(first.position, 512u);
  EXPECT_EQ(channels[0].startOffset, 0u);  // the note took it
  RunTicks(song, 5);
  VoiceOf(0).position = 700;
  const int voiceBefore = channels[0].voice;
  Tick(song);
  EXPECT_EQ(channels[0].voice, voiceBefore);    // not triggered
  EXPECT_EQ(voices[voiceBefore].position, 0u);  // restarted from the start instead
  RunTicks(song, 5);
  VoiceOf(0).position = 600;
  Tick(song);  // row 2: the new note moves to the twin and starts at its offset
  EXPECT_NE(channels[0].voice, voiceBefore);
  EXPECT_EQ(VoiceOf(0).position, 256u);
  EXPECT_EQ(voices[voiceBefore].position, 600u);  // the old note plays on while it fades
  RunTicks(song, 6 + 3);                          // row 3, tick 3
  EXPECT_EQ(channels[0].voice, voiceBefore);
  EXPECT_EQ(VoiceOf(0).position, 0u);
}

TEST_F(ReplayTest, MultiRetriggerVolumeTypes) {
  const int expected[16] = {40, 39, 38, 36, 32, 24, 26, 20, 40, 41, 42, 44, 48, 56, 60, 64};
  for (int type = 0; type < 16; ++type) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    xm::ModulePlan plan = OnePatternModule();
    CellOf(plan, 0, 0, 0) = {49, 1, 0x38, 0x1B, static_cast<uint8_t>(type << 4 | 3)};  // volume 40, every 3 ticks
    Song* song = Keep(LoadPlan(plan));
    ASSERT_NE(song, nullptr);
    StartTicking(*song);
    RunTicks(*song, 3);
    EXPECT_EQ(channels[0].volume, 40);
    const int voiceBefore = channels[0].voice;
    Tick(*song);  // tick counter 3
    EXPECT_EQ(channels[0].volume, expected[type]);
    EXPECT_NE(channels[0].voice, voiceBefore);  // retriggered in the twin
  }
}

TEST_F(ReplayTest, VolumeColumnCommandsOnTheRowTickAndLater) {
  struct Case {
    uint8_t volume;
    int afterRowTick;
    int afterRow;
  };
  // The note sets volume 64 (the sample's), then the column acts; 6 ticks per row. The slides
  // 6x and 7x wait for tick 1; the fine slides 8x and 9x act on tick 0 only.
  const Case cases[] = {
      {0x10, 0, 0},   {0x30, 32, 32}, {0x50, 64, 64}, {0x55, 64, 64},  // 0x51.. do nothing
      {0x62, 64, 54}, {0x72, 64, 64}, {0x83, 61, 61}, {0x93, 64, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.volume});
    xm::ModulePlan plan = OnePatternModule();
    CellOf(plan, 0, 0, 0) = {49, 1, c.volume, 0, 0};
    Song* song = Keep(LoadPlan(plan));
    ASSERT_NE(song, nullptr);
    StartTicking(*song);
    Tick(*song);
    EXPECT_EQ(channels[0].volume, c.afterRowTick);
    RunTicks(*song, 5);
    EXPECT_EQ(channels[0].volume, c.afterRow);
  }
}

TEST_F(ReplayTest, PanningSlidesOfTheVolumeColumnAreNotLimitedButTheVoiceIs) {
  xm::ModulePlan plan = OnePatternModule();
  // Effect 8 sets 240 on tick 0, where the column's slide waits; then +15 on each later tick.
  CellOf(plan, 0, 0, 0) = {49, 1, 0xEF, 0x08, 0xF0};
  Song& song = Load(plan);
  StartTicking(song);
  RunTicks(song, 6);
  EXPECT_EQ(channels[0].panning, 240 + 5 * 15);
  EXPECT_EQ(VoiceOf(0).panning, 255);
}

TEST_F(ReplayTest, SetVolumeSpeedTempoAndGlobalVolume) {
  xm::ModulePlan plan = OnePatternModule();
  CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x0C, 0x50};
  Song& song = Load(plan);
  StartTicking(song);
  Tick(song);
  EXPECT_EQ(channels[0].volume, 64);

  struct Case {
    uint8_t effect;
    uint8_t parameter;
    int speed;
    int tempo;
    int samplesPerTick;
    int globalVolume;
  };
  const Case cases[] = {
      {0x0F, 0x1F, 31, 125, 882, 64}, {0x0F, 0x20, 6, 32, 3445, 64}, {0x0F, 0xFF, 6, 255, 432, 64},
      {0x10, 0x20, 6, 125, 882, 32},  {0x10, 0x90, 6, 125, 882, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.effect} << " " << int{c.parameter});
    xm::ModulePlan each = OnePatternModule();
    CellOf(each, 0, 0, 0) = {0, 0, 0, c.effect, c.parameter};
    Song* other = Keep(LoadPlan(each));
    ASSERT_NE(other, nullptr);
    StartTicking(*other);
    Tick(*other);
    EXPECT_EQ(other->speed, c.speed);
    EXPECT_EQ(other->tempo, c.tempo);
    EXPECT_EQ(other->samplesPerTick, c.samplesPerTick);
    EXPECT_EQ(other->globalVolume, c.globalVolume);
  }
}

TEST_F(ReplayTest, NoteDelayStartsTheNoteOnItsTick) {
  xm::ModulePlan plan = OnePatternModule();
  CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
  CellOf(plan, 0, 1, 0) = {61, 1, 0x20, 0x0E, 0xD3};  // C-5 three ticks late, volume 16
  Song& song = Load(plan);
  StartTicking(song);
  RunTicks(song, 6);
  const int voiceBefore = channels[0].voice;
  RunTicks(song, 3);  // ticks 0..2 of row 1
  EXPECT_EQ(channels[0].voice, voiceBefore);
  EXPECT_EQ(channels[0].period, 4608);  // still the old note's pitch
  EXPECT_EQ(channels[0].volume, 64);
  Tick(song);  // tick 3
  EXPECT_NE(channels[0].voice, voiceBefore);
  EXPECT_EQ(channels[0].period, 4608 - 12 * 64);
  EXPECT_EQ(channels[0].volume, 16);
}

TEST_F(ReplayTest, VibratoAndTremoloShapes) {
  xm::ModulePlan plan = OnePatternModule();
  CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x04, 0x88};  // speed 8, depth 8: a quarter period per tick
  Song& song = Load(plan);
  StartTicking(song);
  std::vector<int> deltas;
  for (int tick = 0; tick < 6; ++tick) {
    Tick(song);
    deltas.push_back(channels[0].periodDelta);
  }
  // Positions 0, 0, 8, 16, 24, -32 (wrapped): sine 0, 0, 181, 256, 181, 0; x depth 8 / 32, low bits cleared.
  EXPECT_EQ(deltas, (std::vector<int>{0, 0, -44, -64, -44, 0}));

  xm::ModulePlan tremolo = OnePatternModule();
  CellOf(tremolo, 0, 0, 0) = {49, 1, 0x20, 0x07, 0x8F};  // volume 16, speed 8, depth 15
  Song& second = Load(tremolo);
  StartTicking(second);
  std::vector<int> volumeDeltas;
  for (int tick = 0; tick < 6; ++tick) {
    Tick(second);
    volumeDeltas.push_back(channels[0].volumeDelta);
  }
  // Tick 0 does nothing; positions 0, 8, 16, 24, -32 then give 15 x sine / 64, at most 64 - 16 up.
  EXPECT_EQ(volumeDeltas, (std::vector<int>{0, 0, 42, 48, 42, 0}));
}

}  // namespace

namespace {

using music_test::CellOf;

// The format's smaller effect rules, each as a tiny module, a number of ticks and what the
// channel or its voice shows after them (speed 6, linear mode unless the case says otherwise).
struct RuleCase {
  const char* name;
  void (*write)(xm::ModulePlan& plan);
  int ticks;
  bool (*holds)(const Channel& channel, const Voice& voice, const Song& song);
};

const RuleCase RuleCases[] = {
    {"E5x gives its row's note the finetune (x - 8) x 16 without changing the sample",
     [](xm::ModulePlan& plan) {
       CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x0E, 0x5C};  // (12 - 8) x 16 = 64: half a semitone up
       CellOf(plan, 0, 1, 0) = {49, 1, 0, 0, 0};
     },
     1,
     [](const Channel& c, const Voice&, const Song& song) {
       return c.period == 4608 - 32 && song.instruments[0].samples[0].finetune == 0;
     }},
    {"the next note plays at the sample's own finetune",
     [](xm::ModulePlan& plan) {
       CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x0E, 0x5C};
       CellOf(plan, 0, 1, 0) = {49, 1, 0, 0, 0};
     },
     7, [](const Channel& c, const Voice&, const Song&) { return c.period == 4608; }},
    {"ED0 plays the note on tick 0",
     [](xm::ModulePlan& plan) {
       CellOf(plan, 0, 0, 0) = {49, 1, 0x30, 0x0E, 0xD0};
     },
     1, [](const Channel& c, const Voice& v, const Song&) { return v.sample != nullptr && c.volume == 32; }},
    {"EC0 cuts on tick 0",
     [](xm::ModulePlan& plan) {
       CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x0E, 0xC0};
     },
     1, [](const Channel& c, const Voice& v, const Song&) { return c.volume == 0 && v.targetGainLeft == 0; }},
    {"tremolo leaves the channel's volume as it was",
     [](xm::ModulePlan& plan) {
       CellOf(plan, 0, 0, 0) = {49, 1, 0x30, 0x07, 0x4F};
       CellOf(plan, 0, 1, 0) = {0, 0, 0, 0x00, 0x00};
     },
     6 + 1, [](const Channel& c, const Voice&, const Song&) { return c.volume == 32 && c.volumeDelta == 0; }},
    {"a global volume slide on a later channel is heard on an earlier one in the same tick",
     [](xm::ModulePlan& plan) {
       plan.channels = 2;
       plan.patterns = {xm::PatternPlan{16, xm::EmptyCells(16, 2)}};
       CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
       CellOf(plan, 0, 0, 1) = {0, 0, 0, 0x11, 0x08};  // H08: down by 8 a tick
     },
     2,
     [](const Channel&, const Voice& v, const Song& song) {
       return song.globalVolume == 56 && v.volume == 56.0f / 64;
     }},
    {"EA and EB keep memories of their own",
     [](xm::ModulePlan& plan) {
       CellOf(plan, 0, 0, 0) = {49, 1, 0x30, 0x0E, 0xA8};  // 32 + 8
       CellOf(plan, 0, 1, 0) = {0, 0, 0, 0x0E, 0xB2};      // - 2
       CellOf(plan, 0, 2, 0) = {0, 0, 0, 0x0E, 0xA0};      // + 8 again
       CellOf(plan, 0, 3, 0) = {0, 0, 0, 0x0E, 0xB0};      // - 2 again
     },
     19, [](const Channel& c, const Voice&, const Song&) { return c.volume == 32 + 8 - 2 + 8 - 2; }},
    {"volume-column vibrato keeps the remembered depth",
     [](xm::ModulePlan& plan) {
       CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x04, 0x88};
       CellOf(plan, 0, 1, 0) = {49, 1, 0xB0, 0, 0};
     },
     6 + 3, [](const Channel& c, const Voice&, const Song&) { return c.vibratoDepth == 8 && c.periodDelta != 0; }},
    {"a new note starts its vibrato from the beginning",
     [](xm::ModulePlan& plan) {
       CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x04, 0x38};
       CellOf(plan, 0, 1, 0) = {49, 0, 0, 0x04, 0x00};
     },
     6 + 1, [](const Channel& c, const Voice&, const Song&) { return c.vibratoPosition == 0; }},
    {"vibrato bends down first in period mode as in linear mode",
     [](xm::ModulePlan& plan) {
       plan.flags = 0;
       CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x04, 0x88};
     },
     3, [](const Channel& c, const Voice&, const Song&) { return c.periodDelta > 0; }},
    {"9xx without a note only remembers its offset",
     [](xm::ModulePlan& plan) {
       CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
       CellOf(plan, 0, 1, 0) = {0, 0, 0, 0x09, 0x01};
       CellOf(plan, 0, 2, 0) = {49, 1, 0, 0, 0};
     },
     12 + 1,
     [](const Channel& c, const Voice& v, const Song&) {
       return c.sampleOffsetMemory == 1 && v.position < 8 && c.startOffset == 0;
     }},
    {"volume-column slides leave tick 0 alone",
     [](xm::ModulePlan& plan) {
       CellOf(plan, 0, 0, 0) = {49, 1, 0x68, 0, 0};
     },
     1, [](const Channel& c, const Voice&, const Song&) { return c.volume == 64; }},
    {"volume-column panning slides leave tick 0 alone",
     [](xm::ModulePlan& plan) {
       CellOf(plan, 0, 0, 0) = {49, 1, 0xD4, 0, 0};
     },
     1, [](const Channel& c, const Voice&, const Song&) { return c.panning == 128; }},
};

void PrintTo(const RuleCase& rule, std::ostream* out) {
  *out << rule.name;
}

class EffectRuleTest : public music_test::MusicFixture, public testing::WithParamInterface<RuleCase> {};

TEST_P(EffectRuleTest, Holds) {
  xm::ModulePlan plan = music_test::OnePatternModule();
  plan.instruments = {music_test::LoopingInstrument(1024)};
  GetParam().write(plan);
  Song& song = Load(plan);
  StartTicking(song);
  RunTicks(song, GetParam().ticks);
  const Channel& channel = channels[0];
  EXPECT_TRUE(GetParam().holds(channel, voices[channel.voice], song)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Rules, EffectRuleTest, testing::ValuesIn(RuleCases));

}  // namespace
