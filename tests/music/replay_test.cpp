// Tests of the replay engine: order and row flow, volume-column commands and effects per tick.
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "music/music_support.h"

namespace {

using namespace music_test;
using ReplayTest = MusicFixture;
using Position = std::pair<int, int>;  // order position, row

// The (order, row) of every row played in `ticks` ticks at speed 1.
std::vector<Position> RowsPlayed(Song& song, ChannelBank& channels, VoicePool& voices, int ticks) {
  // Works for speed 1, where each row lasts one tick unless a pattern delay stretches it. The
  // later ticks of a stretched row add nothing to the list.
  std::vector<Position> rows;
  for (int tick = 0; tick < ticks; ++tick) {
    // The counter must be read before SongTick, which moves it on. The order and row are read
    // after it, because the song steps to the next row at the start of a row tick, not at the end
    // of the last one.
    const bool rowTick = song.tickCounter == 0;
    SongTick(song, channels, voices);
    if (rowTick) rows.emplace_back(song.currentOrder, song.currentRow);
  }
  return rows;
}

// All patterns are empty and of equal size, and order i plays pattern i, so an order number in an
// expected position is also a pattern number. There are no instruments: a test that needs a note
// to sound must add its own.
xm::ModulePlan FlowModule(int patterns, int rows, int channels = 2) {
  xm::ModulePlan plan;
  plan.channels = static_cast<uint16_t>(channels);
  plan.speed = 1;
  plan.patterns.assign(patterns, xm::PatternPlan{rows, xm::EmptyCells(rows, channels)});
  // The loop appends, so whatever order list a fresh plan brings must go first, or the orders
  // would no longer match the pattern numbers.
  plan.orders.clear();
  for (int i = 0; i < patterns; ++i) plan.orders.push_back(static_cast<uint8_t>(i));
  return plan;
}

// The loop commands sit on channel 1, so the loop has to act on the whole song and not just on one
// channel.
TEST_F(ReplayTest, PatternLoopPlaysTheLoopedRowsThreeTimes) {
  xm::ModulePlan plan = FlowModule(1, 12);
  // E60 marks row 4 as the start of the loop.
  CellOf(plan, 0, 4, 1) = {0, 0, 0, 0x0E, 0x60};
  // E62 goes back twice. With the first pass that makes three runs of rows 4 to 10.
  CellOf(plan, 0, 10, 1) = {0, 0, 0, 0x0E, 0x62};
  Song& song = Load(plan);
  StartTicking(song);
  std::vector<int> rows;
  // The tick count is also the row count at speed 1: 4 rows before the loop, 3 passes of 7 rows,
  // then row 11 and row 0 of the song starting over, 27 in all.
  for (const Position& position : RowsPlayed(song, channels, voices, 4 + 7 * 3 + 2)) rows.push_back(position.second);
  EXPECT_EQ(rows,
            (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 4, 5, 6, 7, 8, 9, 10, 4, 5, 6, 7, 8, 9, 10, 11, 0}));
}

// Each case puts effects on row 1 of order 0 and looks at where the song goes next. Channels run
// in rising order, so with two effects the one on channel 1 acts second.
TEST_F(ReplayTest, OrderFlowRulesForBreaksAndJumps) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, xm::Cell>> row1Effects;  // channel, cell on row 1 of order 0
    Position expected;                                  // the row after row 1
  };
  // A break's parameter is read as two decimal digits: 0x32 is row 32 and 0x64 is row 64. A row
  // that the target cannot have becomes row 0, as with row 50 of 48. A break sets the row and
  // leaves an order already chosen by a jump, giving (2, 7); a jump that comes second sends the
  // song to row 0 of its order, giving (2, 0).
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
    // Three ticks play row 0, row 1 and the row landed on. Checking rows[1] as well shows that the
    // row holding the effect is itself played before the song leaves it.
    const std::vector<Position> rows = RowsPlayed(*song, channels, voices, 3);
    EXPECT_EQ(rows[1], Position(0, 1));
    EXPECT_EQ(rows[2], c.expected);
  }
}

// Breaks and jumps anywhere in a song of three 4-row patterns at speed 1: the rows it plays.
TEST_F(ReplayTest, OrderFlowAcrossPatterns) {
  // A cell goes to channel 0 of the given pattern; as FlowModule plays pattern i at order i, the
  // pattern is also the order where it takes effect.
  struct Placed {
    int pattern;
    int row;
    xm::Cell cell;
  };
  struct Case {
    const char* name;
    std::vector<Placed> cells;
    std::vector<Position> rows;  // the first rows played
  };
  // A break goes to the order after the current one, and from the last order that is order 0: D02
  // on order 2 lands on (0, 2). In the third case the jump to order 2 must be used up when it is
  // taken. If it were still pending, D01 there would play order 2 again instead of wrapping to (0,
  // 1).
  const Case cases[] = {
      {"a break on the last order goes to order 0",
       {{2, 1, {0, 0, 0, 0x0D, 0x02}}},
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {0, 2}}},
      {"a jump to order 0 goes there",
       {{1, 0, {0, 0, 0, 0x0B, 0x00}}},
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {0, 0}}},
      {"a jump on one row holds no later break back",
       {{0, 1, {0, 0, 0, 0x0B, 0x02}}, {2, 0, {0, 0, 0, 0x0D, 0x01}}},
       {{0, 0}, {0, 1}, {2, 0}, {0, 1}}},
      {"a break to the next pattern's row count lands on row 0",
       {{0, 0, {0, 0, 0, 0x0D, 0x04}}},
       {{0, 0}, {1, 0}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xm::ModulePlan plan = FlowModule(3, 4);
    for (const Placed& placed : c.cells) CellOf(plan, placed.pattern, placed.row, 0) = placed.cell;
    Song* song = Keep(LoadPlan(plan));
    ASSERT_NE(song, nullptr);
    StartTicking(*song);
    // One tick per row, so the expected list's own length sets how long the song runs.
    EXPECT_EQ(RowsPlayed(*song, channels, voices, static_cast<int>(c.rows.size())), c.rows);
  }
}

// In a pattern longer than 64 rows, a break names rows 0 to 63 only: D63 plays row 63, D64
// goes to row 0.
TEST_F(ReplayTest, BreaksInALongPatternNameRowsUpTo63) {
  // Row 64 exists in these 128-row patterns, so D64 landing on row 0 comes from the limit on the
  // parameter and not from the pattern's length.
  for (const auto& [parameter, row] : {std::pair{0x63, 63}, std::pair{0x64, 0}}) {
    SCOPED_TRACE(testing::Message() << "D" << std::hex << parameter);
    xm::ModulePlan plan = FlowModule(2, 128);
    CellOf(plan, 0, 0, 0) = {0, 0, 0, 0x0D, static_cast<uint8_t>(parameter)};
    Song* song = Keep(LoadPlan(plan));
    ASSERT_NE(song, nullptr);
    StartTicking(*song);
    EXPECT_EQ(RowsPlayed(*song, channels, voices, 2)[1], Position(1, row));
  }
}

// The header's tempo gives every tick its length until an F effect changes it; a tempo of 0
// would stop time and plays at 125 instead, while 1 is taken as it is, the slowest there is.
TEST_F(ReplayTest, TheHeadersTempoSetsTheTickLength) {
  // The tick length is 110250 / tempo samples, which is 2.5 x 44100 / tempo, with the fraction
  // dropped: 110250 / 150 = 735, and 110250 / 1000 = 110.25 gives 110.
  struct Case {
    uint16_t header;
    int tempo;
    int samplesPerTick;
  };
  for (const Case& c : {Case{150, 150, 735}, Case{0, 125, 882}, Case{1, 1, 110250}, Case{1000, 1000, 110}}) {
    SCOPED_TRACE(testing::Message() << "header tempo " << c.header);
    xm::ModulePlan plan = OnePatternModule();
    plan.tempo = c.header;
    Song* song = Keep(LoadPlan(plan));
    ASSERT_NE(song, nullptr);
    StartTicking(*song);
    // Checked before the test runs a tick: the length must already be right for the first tick,
    // not only after a tempo effect has worked it out.
    EXPECT_EQ(song->tempo, c.tempo);
    EXPECT_EQ(song->samplesPerTick, c.samplesPerTick);
  }
}

// Three orders of two rows fill six ticks. The seventh tick has to show order 1, the restart
// position, where a plain wrap would show order 0.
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
  // FlowModule has no instruments, and without one the note on channel 1 would have no sample to
  // take its volume of 64 from.
  plan.instruments = {LoopingInstrument()};
  Song& song = Load(plan);
  StartTicking(song);
  // Fifteen ticks are counter values 0 to 14, so the cut at 15 is still one tick away, while a row
  // without the delay would have ended after six.
  RunTicks(song, 15);
  EXPECT_EQ(song.currentRow, 0);
  EXPECT_EQ(channels[1].volume, 64);
  RunTicks(song, 1);  // tick counter 15
  EXPECT_EQ(channels[1].volume, 0);
  RunTicks(song, 2);
  // The row lasts 6 + 12 = 18 ticks. The counter is back at 0 after the last of them, yet
  // currentRow changes only on the tick after that.
  EXPECT_EQ(song.tickCounter, 0);
  RunTicks(song, 1);
  EXPECT_EQ(song.currentRow, 1);
  // Five ticks finish row 1 and the sixth is the first of row 2. If the delay had leaked into row
  // 1, the song would still be there.
  RunTicks(song, 6);  // the next row has its own six ticks again
  EXPECT_EQ(song.currentRow, 2);
}

// A song started again from its last row of a pattern, with the next order position already
// chosen, starts from order 0, row 0.
TEST_F(ReplayTest, StartingAgainBeginsAtTheFirstOrder) {
  xm::ModulePlan plan = FlowModule(3, 4);
  Song& song = Load(plan);
  StartTicking(song);
  RunTicks(song, 4 + 4);  // orders 0 and 1 to their last rows; order 2 is next
  ASSERT_EQ(song.currentOrder, 1);
  // On a pattern's last row the next order is already chosen while currentOrder still names the
  // playing one. A restart that reset only the current position would go on to order 2.
  ASSERT_EQ(song.nextOrder, 2);
  StartTicking(song);
  EXPECT_EQ(RowsPlayed(song, channels, voices, 2), (std::vector<Position>{{0, 0}, {0, 1}}));
}

// A song started again from inside a stretched row starts with rows of their own length.
TEST_F(ReplayTest, StartingAgainForgetsAPatternDelay) {
  xm::ModulePlan plan = FlowModule(1, 4);
  plan.speed = 6;
  CellOf(plan, 0, 1, 0) = {0, 0, 0, 0x0E, 0xE2};
  Song& song = Load(plan);
  StartTicking(song);
  RunTicks(song, 6 + 3);
  ASSERT_EQ(song.currentRow, 1);
  // The delay is kept as extra ticks, 2 x 6 = 12, and it is still set here because tick 2 of the
  // stretched row was the last one played.
  ASSERT_EQ(song.patternDelay, 12);
  StartTicking(song);
  // Six ticks play row 0 and the seventh begins row 1. With the old delay left in place, row 0
  // would last 18 ticks and currentRow would still be 0.
  RunTicks(song, 7);
  EXPECT_EQ(song.currentRow, 1);
}

TEST_F(ReplayTest, ArpeggioOffsetsPerTickInBothModes) {
  for (bool linear : {true, false}) {
    SCOPED_TRACE(linear ? "linear" : "period");
    xm::ModulePlan plan = OnePatternModule();
    // Bit 0 of the flags chooses linear mode. The two modes use the delta with opposite signs: a
    // positive one raises the pitch in linear mode, but lengthens the period, and so lowers the
    // pitch, in the other.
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
      // Stays -1 when the delta matches none of the three offsets, so a wrong delta shows up in
      // the list below instead of passing for the base note.
      int semitones = -1;
      for (int s : {0, 3, 7}) {
        // Linear mode has 64 units to the semitone at every pitch. In period mode the size of a
        // semitone depends on the note, so the offset is the difference of the two notes' periods.
        const int expected = linear ? s * 64 : NotePeriod(48 + s, 0, false) - NotePeriod(48, 0, false);
        if (delta == expected) semitones = s;
      }
      semitonesPerTick.push_back(semitones);
      const Voice& voice = VoiceOf(0);
      // The step is a whole part and a 32-bit fraction. Joined into one 64-bit number, steps can
      // be compared directly in both modes.
      steps[tick] = (uint64_t(voice.stepInteger) << 32) | voice.stepFraction;
    }
    // Tick 0 the base note, then y before x: (speed - tick) mod 3 picks base, x, y.
    EXPECT_EQ(semitonesPerTick, (std::vector<int>{0, 7, 3, 0, 7, 3}));
    // Both modes raise the pitch: seven semitones is about 1.5 times the frequency.
    EXPECT_GT(steps[1], steps[0] * 14 / 10);
    // Seven semitones are a factor of 2^(7/12), about 1.498. Bounds of 1.4 and 1.6 leave room for
    // rounding but would catch a delta of the wrong sign or of 3 semitones.
    EXPECT_LT(steps[1], steps[0] * 16 / 10);
  }
}

TEST_F(ReplayTest, ArpeggioOrderFollowsTheSpeed) {
  struct Case {
    int speed;
    std::vector<int> semitones;  // per tick of the row, arpeggio 0x37
  };
  // Tick 0 plays the base note whatever the speed. Later ticks take (speed - tick) mod 3, where 0
  // is the base, 1 is x and 2 is y. At speed 5, ticks 1 to 4 give 4, 3, 2, 1, which is x, base, y,
  // x: 3, 0, 7, 3.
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
      // The delta is 64 per semitone in linear mode, so the division turns it straight into
      // semitones.
      semitones.push_back(channels[0].periodDelta / 64);
    }
    EXPECT_EQ(semitones, c.semitones);
  }
}

// At speed 1 only a pattern delay gives an arpeggio later ticks; they follow the same rule.
TEST_F(ReplayTest, ArpeggioAtSpeedOneThroughAPatternDelay) {
  xm::ModulePlan plan = OnePatternModule(16, 2);
  plan.speed = 1;
  CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x00, 0x37};
  CellOf(plan, 0, 0, 1) = {0, 0, 0, 0x0E, 0xE2};  // two extra ticks
  Song& song = Load(plan);
  StartTicking(song);
  std::vector<int> semitones;
  // Here speed - tick runs down to below zero: tick 1 gives 0, the base, and tick 2 gives -1,
  // which counts as 2 modulo 3 and picks y, the 7. A remainder that kept its sign and was not
  // handled would miss it.
  for (int tick = 0; tick < 3; ++tick) {
    Tick(song);
    semitones.push_back(channels[0].periodDelta / 64);
  }
  EXPECT_EQ(semitones, (std::vector<int>{0, 0, 7}));
}

TEST_F(ReplayTest, PortamentoLimits) {
  struct Case {
    const char* name;
    int startPeriod;
    xm::Cell cell;
    int expectedAfterRow;  // period after the row's 6 ticks
  };
  // The plain slides act on the five ticks after the first, by 4 x the parameter: 300 - 4 x 32 x 5
  // would be -340 and is held at 56. The fine ones act once, on tick 0, by 4 x the low digit, and
  // the extra-fine ones once by the digit itself. Those have no lower limit, so the period may go
  // below 0.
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
    // The period is planted between the rows. Row 1 holds no note, so nothing replaces the value
    // before the effect slides it.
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
  // D#4 is three semitones above C-4, so the target is 4608 - 3 x 64 = 4416. F3 moves 192 a tick
  // and arrives on tick 1; 0x08 moves 32 a tick and is still on its way at 4448 when the row ends.
  // Tick 0 never glides.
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
    // A marker: ticking alone does not advance a voice's position, so it can only change if the
    // note is started again. An unchanged voice number would not prove that by itself.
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
  // The pending offset is used up by the note that takes it. Left set, it would also shift later
  // starts, such as the retrigger on row 3.
  EXPECT_EQ(channels[0].startOffset, 0u);  // the note took it
  RunTicks(song, 5);
  // An arbitrary place inside the sample, set so that the jump back to 0 on the next tick can be
  // seen.
  VoiceOf(0).position = 700;
  const int voiceBefore = channels[0].voice;
  Tick(song);
  EXPECT_EQ(channels[0].voice, voiceBefore);    // not triggered
  EXPECT_EQ(voices[voiceBefore].position, 0u);  // restarted from the start instead
  RunTicks(song, 5);
  VoiceOf(0).position = 600;
  // Each new note goes to the other voice of the channel's pair, so that the old one can fade out
  // under it. Row 1 did not switch, because its offset lay beyond the sample and no new note
  // began.
  Tick(song);  // row 2: the new note moves to the twin and starts at its offset
  EXPECT_NE(channels[0].voice, voiceBefore);
  EXPECT_EQ(VoiceOf(0).position, 256u);
  EXPECT_EQ(voices[voiceBefore].position, 600u);  // the old note plays on while it fades
  // Five ticks finish row 2 and four more reach tick 3 of row 3. The retrigger switches voices
  // once more, back to the first of the pair.
  RunTicks(song, 6 + 3);                          // row 3, tick 3
  EXPECT_EQ(channels[0].voice, voiceBefore);
  EXPECT_EQ(VoiceOf(0).position, 0u);
}

TEST_F(ReplayTest, MultiRetriggerVolumeTypes) {
  struct Start {
    int volume;
    std::array<int, 16> expected;  // by volume type
  };
  // Types 1 to 5 take away 1, 2, 4, 8 and 16, and 9 to 13 add the same amounts. Type 6 is x 2/3, 7
  // is half, 14 is x 3/2 and 15 is double; 0 and 8 change nothing. From 40, type 6 gives 26 with
  // the fraction dropped, and type 15 would give 80 but is held at 64.
  const Start starts[] = {
      {40, {40, 39, 38, 36, 32, 24, 26, 20, 40, 41, 42, 44, 48, 56, 60, 64}},
      {20, {20, 19, 18, 16, 12, 4, 13, 10, 20, 21, 22, 24, 28, 36, 30, 40}},
      {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 0, 0}},  // never below 0
  };
  for (const Start& start : starts) {
    for (int type = 0; type < 16; ++type) {
      SCOPED_TRACE(testing::Message() << "volume " << start.volume << " type " << type);
      xm::ModulePlan plan = OnePatternModule();
      // Every 3 ticks, from the volume the column sets.
      CellOf(plan, 0, 0, 0) = {49, 1, static_cast<uint8_t>(0x10 + start.volume), 0x1B,
                               static_cast<uint8_t>(type << 4 | 3)};
      Song* song = Keep(LoadPlan(plan));
      ASSERT_NE(song, nullptr);
      StartTicking(*song);
      // Ticks 0 to 2 must leave the volume alone: the interval of 3 first comes round on tick 3,
      // and the start of the note itself changes nothing.
      RunTicks(*song, 3);
      EXPECT_EQ(channels[0].volume, start.volume);
      const int voiceBefore = channels[0].voice;
      Tick(*song);  // tick counter 3
      EXPECT_EQ(channels[0].volume, start.expected[type]);
      EXPECT_NE(channels[0].voice, voiceBefore);  // retriggered in the twin
    }
  }
}

// E9y restarts the note on every later tick that y divides; E90 never.
TEST_F(ReplayTest, RetriggerNoteOnTheTicksItsIntervalDivides) {
  struct Case {
    uint8_t parameter;
    std::vector<int> ticks;  // the later ticks of the row that start the note again
  };
  // Tick 0 is not listed, since the note starts there anyway. An interval of 0 divides nothing and
  // has to be treated apart, or it would be a division by zero.
  const Case cases[] = {{0x90, {}}, {0x91, {1, 2, 3, 4, 5}}, {0x92, {2, 4}}, {0x93, {3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "E" << std::hex << int{c.parameter});
    xm::ModulePlan plan = OnePatternModule();
    CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x0E, c.parameter};
    Song* song = Keep(LoadPlan(plan));
    ASSERT_NE(song, nullptr);
    StartTicking(*song);
    Tick(*song);
    std::vector<int> restarted;
    for (int tick = 1; tick < 6; ++tick) {
      // Every restart moves the note to the other voice of the pair, so a changed voice number is
      // the sign of one.
      const int voiceBefore = channels[0].voice;
      Tick(*song);
      if (channels[0].voice != voiceBefore) restarted.push_back(tick);
    }
    EXPECT_EQ(restarted, c.ticks);
  }
}

// Txy: x + 1 ticks on and y + 1 off, round and round across the rows that go on with T00; a new
// instrument starts the count again. The voice is silent on the off ticks.
TEST_F(ReplayTest, TremorCountsItsOnAndOffTicks) {
  xm::ModulePlan plan = OnePatternModule();
  // T12 makes a cycle of five ticks. Row 1 begins at tick 6, in the middle of the second cycle,
  // and the count goes on. Row 2 brings an instrument, so ticks 12 and 13 are on again, where the
  // old count would have turned off at 12.
  CellOf(plan, 0, 0, 0) = {49, 1, 0x30, 0x1D, 0x12};  // volume 32: 2 on, 3 off
  CellOf(plan, 0, 1, 0) = {0, 0, 0, 0x1D, 0x00};
  CellOf(plan, 0, 2, 0) = {49, 1, 0, 0x1D, 0x00};  // volume 64 again, counting from the start
  Song& song = Load(plan);
  StartTicking(song);
  std::vector<int> deltas;
  std::vector<float> voiceVolumes;
  for (int tick = 0; tick < 18; ++tick) {
    Tick(song);
    // Tremor silences through the delta, which on off ticks is minus the whole volume. The
    // channel's own volume is untouched, so the note comes back at full strength.
    deltas.push_back(channels[0].volumeDelta);
    voiceVolumes.push_back(VoiceOf(0).volume);
  }
  EXPECT_EQ(deltas, (std::vector<int>{0, 0, -32, -32, -32, 0, 0, -32, -32, -32, 0, 0, 0, 0, -64, -64, -64, 0}));
  EXPECT_EQ(voiceVolumes, (std::vector<float>{0.5f, 0.5f, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0, 0.5f, 0.5f, 1, 1, 0, 0, 0, 1}));
}

TEST_F(ReplayTest, VolumeColumnCommandsOnTheRowTickAndLater) {
  // Over the five later ticks, 0x62 takes 2 each time: 64 - 10 = 54. 0x72 would add as much but is
  // held at 64. 0x83 takes 3 once, on tick 0, so both checks see 61. The setters count from 0x10,
  // which makes 0x30 a volume of 32.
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
  // The channel runs on to 315 while its voice is held at 255. The limit belongs where the value
  // is handed over; a later slide starts from the larger number.
  EXPECT_EQ(channels[0].panning, 240 + 5 * 15);
  EXPECT_EQ(VoiceOf(0).panning, 255);
}

TEST_F(ReplayTest, SetVolumeSpeedTempoAndGlobalVolume) {
  xm::ModulePlan plan = OnePatternModule();
  // 0x50 is 80, above the highest volume, and is taken as 64.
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
  // For effect F the parameter decides the meaning: up to 0x1F it is the speed, from 0x20 on the
  // tempo. The tick length follows within the same tick: 110250 / 32 gives 3445. A global volume
  // of 0x90 is 144 and is held at 64.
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
  // The whole cell waits, not just the pitch: until tick 3 the old voice, the old period and the
  // old volume of 64 all stay.
  RunTicks(song, 3);  // ticks 0..2 of row 1
  EXPECT_EQ(channels[0].voice, voiceBefore);
  EXPECT_EQ(channels[0].period, 4608);  // still the old note's pitch
  EXPECT_EQ(channels[0].volume, 64);
  Tick(song);  // tick 3
  EXPECT_NE(channels[0].voice, voiceBefore);
  // C-5 is 12 semitones above C-4, so the period drops by 12 x 64 = 768, to 3840.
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
  // Depth 15 would give 15 x 256 / 64 = 60 at the top of the sine. From volume 16 there are only
  // 48 left up to 64, which is why the peak reads 48.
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

// Every waveform of vibrato (E4x) and tremolo (E7x) over a whole period, at speed 8: the wave's
// value at positions 0, 8, 16, 24, -32, -24, -16, -8 on ticks 1 to 8 of the row. Vibrato at
// depth 8 bends the pitch down in the first half (a negative delta in linear mode) and up in
// the second; tremolo at depth 8 around volume 32 swings the volume up, then down.
TEST_F(ReplayTest, EveryWaveformOfVibratoAndTremoloOverAPeriod) {
  struct Case {
    const char* name;
    uint8_t waveform;  // the E4x or E7x parameter
    uint8_t effect;
    std::vector<int> deltas;
  };
  // The low two bits of the parameter choose the shape and bit 2 does not change it, so 5 looks
  // like 1. Shape 3 differs between the two effects: vibrato plays it as the square, tremolo as
  // the sine.
  const Case cases[] = {
      {"vibrato sine", 0x40, 0x04, {0, -44, -64, -44, 0, 44, 64, 44}},
      {"vibrato ramp", 0x41, 0x04, {0, -16, -32, -48, 60, 44, 28, 12}},
      {"vibrato square", 0x42, 0x04, {-60, -60, -60, -60, 60, 60, 60, 60}},
      {"vibrato 3 is the square", 0x43, 0x04, {-60, -60, -60, -60, 60, 60, 60, 60}},
      {"vibrato 5 is the ramp", 0x45, 0x04, {0, -16, -32, -48, 60, 44, 28, 12}},
      {"tremolo sine", 0x70, 0x07, {0, 22, 32, 22, 0, -22, -32, -22}},
      {"tremolo ramp", 0x71, 0x07, {0, 8, 16, 24, -31, -23, -15, -7}},
      {"tremolo square", 0x72, 0x07, {31, 31, 31, 31, -31, -31, -31, -31}},
      {"tremolo 3 is the sine", 0x73, 0x07, {0, 22, 32, 22, 0, -22, -32, -22}},
      {"tremolo 5 is the ramp", 0x75, 0x07, {0, 8, 16, 24, -31, -23, -15, -7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xm::ModulePlan plan = OnePatternModule();
    // Nine ticks leave eight after the first, and eight steps of 8 cover the 64 positions of a
    // period within one row.
    plan.speed = 9;
    CellOf(plan, 0, 0, 0) = {49, 1, 0x30, 0x0E, c.waveform};
    CellOf(plan, 0, 1, 0) = {0, 0, 0, c.effect, 0x88};
    Song* song = Keep(LoadPlan(plan));
    ASSERT_NE(song, nullptr);
    StartTicking(*song);
    // Plays row 0, which chooses the waveform, and tick 0 of row 1, which does not move the wave.
    // The loop then starts at position 0.
    RunTicks(*song, 9 + 1);
    std::vector<int> deltas;
    for (int tick = 1; tick <= 8; ++tick) {
      Tick(*song);
      deltas.push_back(c.effect == 0x04 ? channels[0].periodDelta : channels[0].volumeDelta);
    }
    EXPECT_EQ(deltas, c.deltas);
  }
}

// Each way of setting the panning, as the voice gets it: 8xx takes xx, E8y and the volume
// column's Cy take y x 16.
TEST_F(ReplayTest, PanningSettersAsTheVoiceHearsThem) {
  struct Case {
    uint8_t volume;
    uint8_t effect;
    uint8_t parameter;
    int panning;
  };
  // The full-byte setter takes 0xB3 as 179. The one-digit setters multiply by 16, so their highest
  // value is 15 x 16 = 240 and they cannot reach 255.
  const Case cases[] = {
      {0, 0x08, 0xB3, 179}, {0, 0x0E, 0x80, 0},     {0, 0x0E, 0x81, 16},     {0, 0x0E, 0x8C, 192},
      {0, 0x0E, 0x8F, 240}, {0xC5, 0x00, 0x00, 80}, {0xCF, 0x00, 0x00, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.volume} << " " << int{c.effect} << " " << int{c.parameter});
    xm::ModulePlan plan = OnePatternModule();
    CellOf(plan, 0, 0, 0) = {49, 1, c.volume, c.effect, c.parameter};
    Song* song = Keep(LoadPlan(plan));
    ASSERT_NE(song, nullptr);
    StartTicking(*song);
    RunTicks(*song, 3);
    EXPECT_EQ(channels[0].panning, c.panning);
    EXPECT_EQ(VoiceOf(0).panning, static_cast<float>(c.panning));
  }
}

}  // namespace

namespace {

using music_test::CellOf;

// The format's smaller effect rules, each as a tiny module, a number of ticks and what the
// channel or its voice shows after them (speed 6, linear mode unless the case says otherwise).
struct RuleCase {
  // The lambdas capture nothing, so they convert to plain function pointers and the table can be a
  // constant array. `holds` gets the voice that channel 0 uses after the last tick, which may not
  // be the one its first note started in.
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
       // A finetune of 128 is a whole semitone, so 64 is half of one, or 32 period units. The
       // check on the sample makes sure that the effect's finetune is used for this note and not
       // stored.
       return c.period == 4608 - 32 && song.instruments[0].samples[0].finetune == 0;
     }},
    {"the next note plays at the sample's own finetune",
     [](xm::ModulePlan& plan) {
       // The seventh tick is the first of row 1, where the plain note must be back at 4608.
       CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x0E, 0x5C};
       CellOf(plan, 0, 1, 0) = {49, 1, 0, 0, 0};
     },
     7, [](const Channel& c, const Voice&, const Song&) { return c.period == 4608; }},
    {"ED0 plays the note on tick 0",
     [](xm::ModulePlan& plan) {
       // A delay of 0 must not be taken as a tick still to come, or the note would be left out.
       CellOf(plan, 0, 0, 0) = {49, 1, 0x30, 0x0E, 0xD0};
     },
     1, [](const Channel& c, const Voice& v, const Song&) { return v.sample != nullptr && c.volume == 32; }},
    {"EC0 cuts on tick 0",
     [](xm::ModulePlan& plan) {
       // The check is on the gain the voice is heading for, since the cut takes effect by way of
       // the target.
       CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x0E, 0xC0};
     },
     1, [](const Channel& c, const Voice& v, const Song&) { return c.volume == 0 && v.targetGainLeft == 0; }},
    {"tremolo leaves the channel's volume as it was",
     [](xm::ModulePlan& plan) {
       // Tremolo swings a delta beside the volume. On the first tick of row 1, which has no
       // effect, the delta must be back at 0 and the volume still 32.
       CellOf(plan, 0, 0, 0) = {49, 1, 0x30, 0x07, 0x4F};
       CellOf(plan, 0, 1, 0) = {0, 0, 0, 0x00, 0x00};
     },
     6 + 1, [](const Channel& c, const Voice&, const Song&) { return c.volume == 32 && c.volumeDelta == 0; }},
    {"a global volume slide on a later channel is heard on an earlier one in the same tick",
     [](xm::ModulePlan& plan) {
       plan.channels = 2;
       // The cells have to be built again for two channels. Changing plan.channels alone would
       // leave a pattern of the old width.
       plan.patterns = {xm::PatternPlan{16, xm::EmptyCells(16, 2)}};
       CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
       CellOf(plan, 0, 0, 1) = {0, 0, 0, 0x11, 0x08};  // H08: down by 8 a tick
     },
     2,
     [](const Channel&, const Voice& v, const Song& song) {
       // The slide starts on tick 1, so two ticks take 64 to 56. Channel 0 comes before the
       // channel that slides, so its voice can show 56 / 64 only if volumes are handed to the
       // voices after every channel's effects have run.
       return song.globalVolume == 56 && v.volume == 56.0f / 64;
     }},
    {"EA and EB keep memories of their own",
     [](xm::ModulePlan& plan) {
       // Each of these acts once, on its row's first tick, so 19 ticks take in all four rows: 32,
       // 40, 38, 46, 44. With a shared memory, EA0 on row 2 would add 2 instead of 8.
       CellOf(plan, 0, 0, 0) = {49, 1, 0x30, 0x0E, 0xA8};  // 32 + 8
       CellOf(plan, 0, 1, 0) = {0, 0, 0, 0x0E, 0xB2};      // - 2
       CellOf(plan, 0, 2, 0) = {0, 0, 0, 0x0E, 0xA0};      // + 8 again
       CellOf(plan, 0, 3, 0) = {0, 0, 0, 0x0E, 0xB0};      // - 2 again
     },
     19, [](const Channel& c, const Voice&, const Song&) { return c.volume == 32 + 8 - 2 + 8 - 2; }},
    {"volume-column vibrato keeps the remembered depth",
     [](xm::ModulePlan& plan) {
       // B0 carries a depth of 0, which must not overwrite the 8 from row 0. Three ticks of row 1
       // are needed because the new note sets the wave back to 0, where a sine bends nothing.
       CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x04, 0x88};
       CellOf(plan, 0, 1, 0) = {49, 1, 0xB0, 0, 0};
     },
     6 + 3, [](const Channel& c, const Voice&, const Song&) { return c.vibratoDepth == 8 && c.periodDelta != 0; }},
    {"a new note starts its vibrato from the beginning",
     [](xm::ModulePlan& plan) {
       // Row 0 leaves the wave at 5 x 3 = 15. The note on row 1 has no instrument, so the note
       // alone must put the wave back, and tick 0 does not move it on.
       CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x04, 0x38};
       CellOf(plan, 0, 1, 0) = {49, 0, 0, 0x04, 0x00};
     },
     6 + 1, [](const Channel& c, const Voice&, const Song&) { return c.vibratoPosition == 0; }},
    {"vibrato bends down first in period mode as in linear mode",
     [](xm::ModulePlan& plan) {
       // The first half of the wave lowers the pitch. In period mode that is a longer period and
       // so a positive delta, where linear mode shows a negative one.
       plan.flags = 0;
       CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x04, 0x88};
     },
     3, [](const Channel& c, const Voice&, const Song&) { return c.periodDelta > 0; }},
    {"9xx without a note only remembers its offset",
     [](xm::ModulePlan& plan) {
       // Row 1 has an offset but no note. Row 2 has a note but no offset effect, so it must start
       // at the beginning; taking up the remembered offset would put it at 256.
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
    {"a sample offset at the loop's very end starts no note",
     [](xm::ModulePlan& plan) {
       // The end is one past the last sample of the loop, so an offset equal to it already counts
       // as beyond. Nothing was sounding that could be restarted, which leaves the voice without a
       // sample.
       CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x09, 0x04};  // 1024, the end of the 1024-sample loop
     },
     1, [](const Channel&, const Voice& v, const Song&) { return v.sample == nullptr; }},
    {"effect numbers past the last one do nothing",
     [](xm::ModulePlan& plan) {
       // Effects are numbered 0 to 9 and then A to Z, so 35 is the last and 36 the first past it;
       // 0xFF is the largest a cell can hold. Volume, pitch, panning and speed must all stay as
       // they were.
       CellOf(plan, 0, 0, 0) = {49, 1, 0x30, 36, 0x12};
       CellOf(plan, 0, 1, 0) = {0, 0, 0, 0xFF, 0xFF};
     },
     12,
     [](const Channel& c, const Voice& v, const Song& song) {
       return c.volume == 32 && c.period == 4608 && c.panning == 128 && v.sample != nullptr && song.speed == 6;
     }},
    {"global volume 0 silences the voices",
     [](xm::ModulePlan& plan) {
       // The voice keeps its sample: the note plays on in silence, so a later global volume can
       // bring it back.
       CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x10, 0x00};
     },
     1, [](const Channel&, const Voice& v, const Song&) { return v.sample != nullptr && v.volume == 0.0f; }},
};

// googletest finds this by the argument's type, so it must stay in the same namespace as RuleCase.
// Without it, a failing case would be printed as raw bytes.
void PrintTo(const RuleCase& rule, std::ostream* out) {
  *out << rule.name;
}

// The parameter is added to the shared fixture through WithParamInterface. TestWithParam would
// bring in a second testing::Test base.
class EffectRuleTest : public music_test::MusicFixture, public testing::WithParamInterface<RuleCase> {};

TEST_P(EffectRuleTest, Holds) {
  xm::ModulePlan plan = music_test::OnePatternModule();
  // Set before the case writes its plan, so a case may change the instrument. The length of 1024
  // matters: the case with the offset at the loop's end counts on it.
  plan.instruments = {music_test::LoopingInstrument(1024)};
  GetParam().write(plan);
  Song& song = Load(plan);
  StartTicking(song);
  RunTicks(song, GetParam().ticks);
  const Channel& channel = channels[0];
  // The voice is looked up only after the ticks, because each new note moves the channel to the
  // other voice of its pair.
  EXPECT_TRUE(GetParam().holds(channel, voices[channel.voice], song)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Rules, EffectRuleTest, testing::ValuesIn(RuleCases));

// What the effects leave on the channel or the song after a number of ticks, each as a tiny
// module (speed 6, linear mode; C-4 on row 0 has period 4608, volume 64 from the sample
// unless the volume column sets another, panning 128). Ticks counts every tick run, so 12 is
// two whole rows.
struct ValueCase {
  // Unlike RuleCase, this compares one number, so a failure shows the value found beside the one
  // expected. The expected values are written as sums to show the start, the ticks and the step.
  const char* name;
  void (*write)(xm::ModulePlan& plan);
  int ticks;
  int (*observe)(const Channel& channel, const Song& song);
  int expected;
};

// This function and those after it each read one value and share a signature, so that a table row
// can name what it observes.
int Period(const Channel& c, const Song&) {
  return c.period;
}
int Volume(const Channel& c, const Song&) {
  return c.volume;
}
int Panning(const Channel& c, const Song&) {
  return c.panning;
}
int GlobalVolume(const Channel&, const Song& song) {
  return song.globalVolume;
}
int PeriodDelta(const Channel& c, const Song&) {
  return c.periodDelta;
}
int VibratoPosition(const Channel& c, const Song&) {
  return c.vibratoPosition;
}
int VolumeDelta(const Channel& c, const Song&) {
  return c.volumeDelta;
}
int VolumeEnvelope(const Channel& c, const Song&) {
  // The cast drops the fraction of the envelope's output, so expected values should fall on whole
  // numbers.
  return static_cast<int>(c.volumeEnvelope.output);
}
int Instrument(const Channel& c, const Song&) {
  // Counts from 0, while a pattern cell counts from 1 and uses 0 for no instrument: instrument 2
  // of a cell reads as 1 here.
  return c.instrument;
}
int TremoloPosition(const Channel& c, const Song&) {
  return c.tremoloPosition;
}
int Waveforms(const Channel& c, const Song&) {
  // Both waveforms share one byte, vibrato in the low four bits and tremolo in the high four.
  return c.waveforms;
}

// Row `row` of the one pattern, channel 0.
xm::Cell& Row(xm::ModulePlan& plan, int row) {
  return CellOf(plan, 0, row, 0);
}

// A slide skips its row's first tick, so a row of six ticks slides five times; fine slides act
// once per row. Two rows of 1xx by 1 give 4608 - 2 x 5 x 4 = 4568. In the cases that run from
// memory, a parameter of 0 wrongly taken as a slide by 0 would stop halfway.
const ValueCase ValueCases[] = {
    // An effect with a parameter of 1, and on the next row with 0: the remembered one again.
    {"1xx by 1, then from memory",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0x01, 0x01}, Row(p, 1) = {0, 0, 0, 0x01, 0};
     },
     12, Period, 4608 - 2 * 5 * 4},
    {"2xx by 1, then from memory",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0x02, 0x01}, Row(p, 1) = {0, 0, 0, 0x02, 0};
     },
     12, Period, 4608 + 2 * 5 * 4},
    {"E1y by 1, then from memory",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0x0E, 0x11}, Row(p, 1) = {0, 0, 0, 0x0E, 0x10};
     },
     12, Period, 4608 - 2 * 4},
    {"E2y by 1, then from memory",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0x0E, 0x21}, Row(p, 1) = {0, 0, 0, 0x0E, 0x20};
     },
     12, Period, 4608 + 2 * 4},
    {"X1y by 1, then from memory",
     [](xm::ModulePlan& p) {
       // Extra-fine slides move by single period units, a quarter of the fine step, so two rows
       // change the period by 2 and not by 8.
       Row(p, 0) = {49, 1, 0, 0x21, 0x11}, Row(p, 1) = {0, 0, 0, 0x21, 0x10};
     },
     12, Period, 4608 - 2},
    {"X2y by 1, then from memory",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0x21, 0x21}, Row(p, 1) = {0, 0, 0, 0x21, 0x20};
     },
     12, Period, 4608 + 2},
    {"3xx by 1 glides 4 a tick",
     [](xm::ModulePlan& p) {
       // The target is four semitones up, at 4352. Five steps of 4 end at 4588, well short of it,
       // so the speed is measured and not the stop.
       Row(p, 0) = {49, 1, 0, 0, 0}, Row(p, 1) = {53, 0, 0, 0x03, 0x01};
     },
     12, Period, 4608 - 5 * 4},
    {"Axy down by 1, then from memory",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0x30, 0x0A, 0x01}, Row(p, 1) = {0, 0, 0, 0x0A, 0};
     },
     12, Volume, 32 - 2 * 5},
    {"Axy up by 1, then from memory",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0x30, 0x0A, 0x10}, Row(p, 1) = {0, 0, 0, 0x0A, 0};
     },
     12, Volume, 32 + 2 * 5},
    {"Axy up by x even where y is set too",
     [](xm::ModulePlan& p) {
       // When both digits are set, the upper one wins: + 2 on each of five ticks gives 42, and the
       // 13 below it is ignored.
       Row(p, 0) = {49, 1, 0x30, 0x0A, 0x2D};
     },
     6, Volume, 32 + 5 * 2},
    {"Axy down by a y above 7",
     [](xm::ModulePlan& p) {
       // Nine has the top bit of its digit set and must still count as 9 down: 48 - 45 = 3. Read
       // as a signed digit it would be -7.
       Row(p, 0) = {49, 1, 0x40, 0x0A, 0x09};
     },
     6, Volume, 48 - 5 * 9},
    {"5xy by 1, then from memory",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0x30, 0x05, 0x01}, Row(p, 1) = {0, 0, 0, 0x05, 0};
     },
     12, Volume, 32 - 2 * 5},
    {"6xy by 1, then from memory",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0x30, 0x06, 0x01}, Row(p, 1) = {0, 0, 0, 0x06, 0};
     },
     12, Volume, 32 - 2 * 5},
    {"5xy and 6xy slide by what A remembers",
     [](xm::ModulePlan& p) {
       // Effects A, 5 and 6 share one slide memory, so all three rows slide by 2: 32 - 30 = 2.
       Row(p, 0) = {49, 1, 0x30, 0x0A, 0x02}, Row(p, 1) = {0, 0, 0, 0x05, 0}, Row(p, 2) = {0, 0, 0, 0x06, 0};
     },
     18, Volume, 32 - 3 * 5 * 2},
    {"Hxy down by 1, then from memory",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0x11, 0x01}, Row(p, 1) = {0, 0, 0, 0x11, 0};
     },
     12, GlobalVolume, 64 - 2 * 5},
    {"Hxy up by 1",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0x10, 0x20}, Row(p, 1) = {0, 0, 0, 0x11, 0x10};
     },
     12, GlobalVolume, 32 + 5},
    {"Pxy left by 1, then from memory",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0x19, 0x01}, Row(p, 1) = {0, 0, 0, 0x19, 0};
     },
     12, Panning, 128 - 2 * 5},
    {"Pxy right by 1",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0x19, 0x10};
     },
     6, Panning, 128 + 5},

    {"Rxy keeps its interval and type through R00",
     [](xm::ModulePlan& p) {
       // Interval 2 restarts the note on ticks 2 and 4 of each row, and type 1 takes 1 each time.
       // Four restarts over two rows leave 28.
       Row(p, 0) = {49, 1, 0x30, 0x1B, 0x12}, Row(p, 1) = {0, 0, 0, 0x1B, 0x00};
     },
     12, Volume, 32 - 4},
    {"7xy with a depth of 1",
     [](xm::ModulePlan& p) {
       // On tick 2 the wave stands at position 8, where the sine is 181: 181 x 1 / 64 is 2.8, and
       // the fraction is dropped.
       Row(p, 0) = {49, 1, 0x30, 0x07, 0x81};
     },
     3, VolumeDelta, 2},
    {"1xx leaves no pitch delta",
     [](xm::ModulePlan& p) {
       // A slide changes the period itself. The delta is for passing bends such as arpeggio and
       // vibrato; a slide that also wrote it would be heard twice.
       Row(p, 0) = {49, 1, 0, 0x01, 0x04};
     },
     2, PeriodDelta, 0},
    {"2xx leaves no pitch delta",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0x02, 0x04};
     },
     2, PeriodDelta, 0},
    {"3xx leaves no pitch delta",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0, 0}, Row(p, 1) = {53, 0, 0, 0x03, 0x04};
     },
     8, PeriodDelta, 0},

    // The limits of the slides.
    {"a volume slide stops at 0",
     [](xm::ModulePlan& p) {
       // 0x14 sets the volume to 4, so the very first step of 15 already goes past 0 and has to be
       // held there.
       Row(p, 0) = {49, 1, 0x14, 0x0A, 0x0F};
     },
     6, Volume, 0},
    {"a volume slide stops at 64",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0x40, 0x0A, 0xF0};
     },
     6, Volume, 64},
    {"a global volume slide stops at 64",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0x10, 0x3C}, Row(p, 1) = {0, 0, 0, 0x11, 0xF0};
     },
     12, GlobalVolume, 64},
    {"a global volume slide stops at 0",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0x10, 0x20}, Row(p, 1) = {0, 0, 0, 0x11, 0x0F};
     },
     12, GlobalVolume, 0},
    {"a panning slide stops at 255",
     [](xm::ModulePlan& p) {
       // 240 + 75 is held at 255 on the channel itself, unlike the volume column's panning slide,
       // which lets the channel's value run past it.
       Row(p, 0) = {49, 1, 0, 0x08, 0xF0}, Row(p, 1) = {0, 0, 0, 0x19, 0xF0};
     },
     12, Panning, 255},
    {"a panning slide stops at 0",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0x08, 0x10}, Row(p, 1) = {0, 0, 0, 0x19, 0x0F};
     },
     12, Panning, 0},
    {"the volume column's Dy slides left on the later ticks",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0xD4, 0, 0};
     },
     6, Panning, 128 - 5 * 4},
    {"the volume column's 50 sets 64 over another volume",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0x20, 0, 0}, Row(p, 1) = {0, 0, 0x50, 0, 0};
     },
     7, Volume, 64},
    {"the volume column's 51 sets nothing",
     [](xm::ModulePlan& p) {
       // 0x51 would be volume 65 if the setters went on counting. Volume 16 from row 0 must
       // remain.
       Row(p, 0) = {49, 1, 0x20, 0, 0}, Row(p, 1) = {0, 0, 0x51, 0, 0};
     },
     7, Volume, 16},
    {"Cxx sets the volume",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0x20, 0x0C, 0x30};
     },
     1, Volume, 48},

    // Tone portamento.
    {"3xx glides up to a lower note",
     [](xm::ModulePlan& p) {
       // A lower note has a longer period, so this glide counts upwards: the target is 4608 + 4 x
       // 64 = 4864, and five steps of 16 reach 4688.
       Row(p, 0) = {49, 1, 0, 0, 0}, Row(p, 1) = {45, 0, 0, 0x03, 0x04};
     },
     12, Period, 4608 + 5 * 16},
    {"3xx stops on its note",
     [](xm::ModulePlan& p) {
       // 0x40 moves 256 a tick, but the note is only 64 away. The glide has to end exactly on 4544
       // and not swing past it.
       Row(p, 0) = {49, 1, 0, 0, 0}, Row(p, 1) = {50, 0, 0, 0x03, 0x40};
     },
     12, Period, 4608 - 64},
    {"5xy glides on at the remembered speed towards its own note",
     [](xm::ModulePlan& p) {
       // Row 1 glides down by 80 to 4528. On row 2 effect 5 takes a new target on the other side
       // and uses the speed of row 1, since its own parameter is for the volume, and so comes back
       // by 80.
       Row(p, 0) = {49, 1, 0x30, 0, 0}, Row(p, 1) = {53, 0, 0, 0x03, 0x04}, Row(p, 2) = {45, 0, 0, 0x05, 0x02};
     },
     18, Period, 4608 - 5 * 16 + 5 * 16},
    {"5xy slides the volume as it glides",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0x30, 0, 0}, Row(p, 1) = {53, 0, 0, 0x03, 0x04}, Row(p, 2) = {45, 0, 0, 0x05, 0x02};
     },
     18, Volume, 32 - 5 * 2},
    {"the volume column's F1 glides 16 x 4 a tick",
     [](xm::ModulePlan& p) {
       // Stopped after ticks 1 and 2, while the glide is still under way: the target of 4352 would
       // be reached two ticks later.
       Row(p, 0) = {49, 1, 0, 0, 0}, Row(p, 1) = {53, 0, 0xF1, 0, 0};
     },
     6 + 3, Period, 4608 - 2 * 64},

    // Vibrato and the wave positions.
    {"4xy bends on tick 0 where the wave stands, without moving it",
     [](xm::ModulePlan& p) {
       // Row 0 moves the wave five times by 8, and 40 wraps to -24. There the sine is -181, which
       // gives a bend of + 44. Tick 0 of row 1 has to show it without a step first.
       Row(p, 0) = {49, 1, 0, 0x04, 0x88}, Row(p, 1) = {0, 0, 0, 0x04, 0};
     },
     7, PeriodDelta, 44},
    {"the bend ends on the next row without vibrato",
     [](xm::ModulePlan& p) {
       // Row 0 leaves the wave at 20, away from zero, so a delta of 0 can only mean that the bend
       // was cleared.
       Row(p, 0) = {49, 1, 0, 0x04, 0x48}, Row(p, 1) = {0, 0, 0, 0, 0};
     },
     7, PeriodDelta, 0},
    {"6xy bends on tick 0 as 4 does",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0x04, 0x88}, Row(p, 1) = {0, 0, 0, 0x06, 0x01};
     },
     7, PeriodDelta, 44},
    {"6xy moves the wave on as 4 does",
     [](xm::ModulePlan& p) {
       // Ten steps of 8 make 80, and less one period of 64 that is 16.
       Row(p, 0) = {49, 1, 0, 0x04, 0x88}, Row(p, 1) = {0, 0, 0, 0x06, 0x01};
     },
     12, VibratoPosition, 16},
    {"a wave at speed 1 reaches 31",
     [](xm::ModulePlan& p) {
       // Each row moves the wave five times. Six rows give 30, and tick 1 of the seventh gives 31,
       // the last position before the wrap.
       Row(p, 0) = {49, 1, 0, 0x04, 0x1F};
       for (int row = 1; row < 7; ++row) Row(p, row) = {0, 0, 0, 0x04, 0};
     },
     38, VibratoPosition, 31},
    {"and wraps from 31 to -32",
     [](xm::ModulePlan& p) {
       // One tick more than the case before. Positions run from -32 to 31, so the next step goes
       // to -32 and not to 32.
       Row(p, 0) = {49, 1, 0, 0x04, 0x1F};
       for (int row = 1; row < 7; ++row) Row(p, row) = {0, 0, 0, 0x04, 0};
     },
     39, VibratoPosition, -32},
    {"a note keeps the vibrato's place with waveform 4",
     [](xm::ModulePlan& p) {
       // Bit 2 of the waveform tells a new note to leave the wave where it is. Row 1 brings it to
       // -24, and it is read on the first tick of row 2.
       Row(p, 0) = {49, 1, 0, 0x0E, 0x44}, Row(p, 1) = {0, 0, 0, 0x04, 0x88}, Row(p, 2) = {49, 0, 0, 0, 0};
     },
     13, VibratoPosition, -24},
    {"a note restarts the vibrato with waveform 2",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0x0E, 0x42}, Row(p, 1) = {0, 0, 0, 0x04, 0x88}, Row(p, 2) = {49, 0, 0, 0, 0};
     },
     13, VibratoPosition, 0},
    {"an instrument keeps the vibrato's place with waveform 4",
     [](xm::ModulePlan& p) {
       // The same rule for an instrument number that comes without a note.
       Row(p, 0) = {49, 1, 0, 0x0E, 0x44}, Row(p, 1) = {0, 0, 0, 0x04, 0x88}, Row(p, 2) = {0, 1, 0, 0, 0};
     },
     13, VibratoPosition, -24},
    {"an instrument restarts the vibrato with waveform 2",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0x0E, 0x42}, Row(p, 1) = {0, 0, 0, 0x04, 0x88}, Row(p, 2) = {0, 1, 0, 0, 0};
     },
     13, VibratoPosition, 0},
    {"an instrument keeps the tremolo's place with waveform 4",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0x0E, 0x74}, Row(p, 1) = {0, 0, 0, 0x07, 0x88}, Row(p, 2) = {0, 1, 0, 0, 0};
     },
     13, TremoloPosition, -24},
    {"an instrument restarts the tremolo with waveform 2",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0x0E, 0x72}, Row(p, 1) = {0, 0, 0, 0x07, 0x88}, Row(p, 2) = {0, 1, 0, 0, 0};
     },
     13, TremoloPosition, 0},
    {"7xy with a speed of 1",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0x07, 0x1F};
     },
     6, TremoloPosition, 5},
    {"E4y keeps the tremolo's waveform",
     [](xm::ModulePlan& p) {
       // The byte goes from 0x01 to 0x91 and then to 0x92: each effect replaces its own four bits
       // and keeps the other's.
       Row(p, 0) = {49, 1, 0, 0x0E, 0x41}, Row(p, 1) = {0, 0, 0, 0x0E, 0x79}, Row(p, 2) = {0, 0, 0, 0x0E, 0x42};
     },
     13, Waveforms, 0x92},
    {"E7y keeps the vibrato's waveform",
     [](xm::ModulePlan& p) {
       // All four bits of the parameter are kept, even those that do not choose a shape, so D
       // stays D.
       Row(p, 0) = {49, 1, 0, 0x0E, 0x4D}, Row(p, 1) = {0, 0, 0, 0x0E, 0x79};
     },
     7, Waveforms, 0x9D},

    // The note and its instrument.
    {"a note with another instrument takes that instrument",
     [](xm::ModulePlan& p) {
       // The second instrument differs in its sample's volume, so 20 instead of 64 shows which one
       // the note took.
       p.instruments.push_back(music_test::LoopingInstrument(1024));
       p.instruments[1].samples[0].volume = 20;
       Row(p, 0) = {49, 1, 0, 0, 0}, Row(p, 1) = {49, 2, 0, 0, 0};
     },
     7, Volume, 20},
    {"and plays on it",
     [](xm::ModulePlan& p) {
       p.instruments.push_back(music_test::LoopingInstrument(1024));
       Row(p, 0) = {49, 1, 0, 0, 0}, Row(p, 1) = {49, 2, 0, 0, 0};
     },
     7, Instrument, 1},
    {"a sample's relative note raises the note",
     [](xm::ModulePlan& p) {
       p.instruments[0].samples[0].relativeNote = 12;
       Row(p, 0) = {49, 1, 0, 0, 0};
     },
     1, Period, 4608 - 12 * 64},
    {"Lxx moves the volume envelope",
     [](xm::ModulePlan& p) {
       // The envelope rises from 0 to 40 over 20 ticks. Moved to 10, it is halfway and gives 20;
       // left to run, it would not be that far by the seventh tick.
       p.instruments[0].volumeEnvelope = {{{0, 0}, {20, 40}}, EnvelopeOn, 0, 0, 0};
       Row(p, 0) = {49, 1, 0, 0, 0}, Row(p, 1) = {0, 0, 0, 0x15, 0x0A};
     },
     7, VolumeEnvelope, 20},

    // Note delay.
    {"ED8 at speed 9 holds the note back until tick 8",
     [](xm::ModulePlan& p) {
       // A delay of 8 needs a row longer than 8 ticks, hence speed 9. Seventeen ticks end with
       // tick 7 of row 1, the last before the note.
       p.speed = 9;
       Row(p, 0) = {49, 1, 0, 0, 0}, Row(p, 1) = {61, 1, 0, 0x0E, 0xD8};
     },
     9 + 8, Period, 4608},
    {"ED1 holds the note back on tick 0",
     [](xm::ModulePlan& p) {
       Row(p, 0) = {49, 1, 0, 0, 0}, Row(p, 1) = {61, 1, 0, 0x0E, 0xD1};
     },
     6 + 1, Period, 4608},
    {"EDy starts the instrument afresh on its tick",
     [](xm::ModulePlan& p) {
       // Row 0 lowers the volume to 16. The delayed cell names the instrument again, so on tick 3
       // the volume returns to the sample's 64.
       Row(p, 0) = {49, 1, 0x20, 0, 0}, Row(p, 1) = {49, 1, 0, 0x0E, 0xD3};
     },
     6 + 4, Volume, 64},
    {"ED1 starts the note on tick 1",
     [](xm::ModulePlan& p) {
       // Two ticks into row 1, one more than the case that checks tick 0: together they pin the
       // start to tick 1.
       Row(p, 0) = {49, 1, 0, 0, 0}, Row(p, 1) = {61, 1, 0, 0x0E, 0xD1};
     },
     6 + 2, Period, 4608 - 12 * 64},
};

// An overload for the second table; without one of its own, ValueCase would fall back to a dump of
// its bytes.
void PrintTo(const ValueCase& value, std::ostream* out) {
  *out << value.name;
}

class EffectValueTest : public music_test::MusicFixture, public testing::WithParamInterface<ValueCase> {};

TEST_P(EffectValueTest, Holds) {
  xm::ModulePlan plan = music_test::OnePatternModule();
  plan.instruments = {music_test::LoopingInstrument(1024)};
  // Runs after the instrument is replaced, because some cases change that instrument or add a
  // second one behind it.
  GetParam().write(plan);
  Song& song = Load(plan);
  StartTicking(song);
  RunTicks(song, GetParam().ticks);
  // Always observes channel 0, so a case that needs effects on another channel can only show them
  // through the song.
  EXPECT_EQ(GetParam().observe(channels[0], song), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Values, EffectValueTest, testing::ValuesIn(ValueCases));

}  // namespace
