// Our player beside two independent players (libxmp and libopenmpt): tiny modules that each
// show one rule of the format, rendered by all three and measured as a listener would hear
// them. A case counts only when the two peers agree on it; ours must then agree with both.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "music/music_support.h"
#include "music/oracle_support.h"

namespace {

using namespace oracle;
using music_test::CellOf;
using Cell = xm::Cell;

// Builds tiny modules in memory, renders each with three players and compares numbers measured
// from the sound. Cases() pairs a function that builds a module with the Measures to take from its
// rendering. The test turns each module into bytes once, hands the same bytes to the three players
// and applies each Measure to the three renderings. A Measure yields one double, mostly relative
// to a window of the same rendering, so a player's own loudness or tuning drops out. Windows are
// given in seconds, and At() converts rows and ticks to them.
constexpr double Tick = 882.0 / 44100.0;  // 20 ms at tempo 125

// Seconds from the song's start to tick `tick` of row `row` at `speed` ticks a row.
double At(int row, int tick = 0, int speed = 6) {
  // The tick may run past the row's end, which lets a window be counted from an event: At(2, 30)
  // is 42 ticks, 0.84 s. The speed must be the module's own, or the windows fall on the wrong
  // ticks.
  return (row * speed + tick) * Tick;
}

// One channel (or more) with a 64-value sine on instrument 1, speed 6, linear mode.
xm::ModulePlan SineModule(int rows = 16, int channels = 1, int cycle = 64) {
  // The cells start out empty and hold no note, so a case stays silent until it writes one through
  // CellOf.
  xm::ModulePlan plan;
  plan.channels = static_cast<uint16_t>(channels);
  plan.patterns = {xm::PatternPlan{rows, xm::EmptyCells(rows, channels)}};
  xm::InstrumentPlan instrument;
  instrument.samples.push_back(SineCycle(cycle));
  plan.instruments = {instrument};
  return plan;
}

// A measurement of a rendering and how far two players may differ on it.
struct Measure {
  // The name goes into the failure trace next to the three values. The tolerance is in the unit
  // that the function returns: dB, semitones, hertz or seconds.
  std::string name;
  std::function<double(const Audio&)> of;
  double tolerance;
};

// The module is kept as a function and built when the test reaches the case. The seconds are the
// length rendered by each player.
struct OracleCase {
  std::string name;
  std::function<xm::ModulePlan()> module;
  double seconds;
  std::vector<Measure> measures;
};

// Level of a window against a reference window of the same rendering, in dB, floored at -100
// so that silence compares as silence whatever the players' noise floor.
Measure Relative(std::string name, double from, double to, double referenceFrom, double referenceTo,
                 double tolerance = 1.0, Side side = Side::Both) {
  // The lambda copies its arguments because it runs long after this call has returned. This
  // function has to stay above the function Side: from there on the plain name Side means that
  // function and hides the type used for the last parameter.
  return {std::move(name),
          [=](const Audio& a) {
            // The floor applies to the difference, not to either level: readings of -130 and -115
            // both become -100 and so agree.
            return std::max(LevelDb(a, from, to, side) - LevelDb(a, referenceFrom, referenceTo, side), -100.0);
          },
          tolerance};
}

// Which side the sound is on: 1 left, -1 right, 0 the centre (within 1 dB). The peers pan
// with different laws (linear and square-root gains), so only the side is compared.
Measure Side(std::string name, double from, double to) {
  // The tolerance is 0, so the three players must give the very same side.
  return {std::move(name),
          [=](const Audio& a) {
            const double balance = BalanceDb(a, from, to);
            return balance > 1.0 ? 1.0 : balance < -1.0 ? -1.0 : 0.0;
          },
          0.0};
}

// Semitones of a window's pitch above a reference window's.
Measure Semitones(std::string name, double from, double to, double referenceFrom, double referenceTo,
                  double tolerance = 0.1) {
  // A window with no measurable pitch gives -99, far from a real interval, so a player that is
  // silent cannot pass beside two that sound. An octave, 880 Hz over 440 Hz, gives 12.
  return {std::move(name),
          [=](const Audio& a) {
            const double pitch = PitchHz(a, from, to), reference = PitchHz(a, referenceFrom, referenceTo);
            return pitch > 0 && reference > 0 ? 12.0 * std::log2(pitch / reference) : -99.0;
          },
          tolerance};
}

Measure Pitch(std::string name, double from, double to, double tolerance) {
  // This one is absolute: no reference window cancels a tuning error, and the tolerance is in
  // hertz.
  return {std::move(name), [=](const Audio& a) { return PitchHz(a, from, to); }, tolerance};
}

// The default tolerance of 6 ms is under a third of a 20 ms tick, so a note that stops one tick
// early or late fails.
Measure Stop(std::string name, double from, double to, double tolerance = 0.006) {
  return {std::move(name), [=](const Audio& a) { return StopTime(a, from, to); }, tolerance};
}

std::vector<OracleCase> Cases() {
  // CellOf takes the pattern, row and channel. A cell is note, instrument, volume column, effect
  // and parameter: note 49 is C-4, 97 is a key off, and volume column 0x10 to 0x50 sets volume 0
  // to 64.
  std::vector<OracleCase> cases;

  // 1. Panning: 0 is left, 128 the centre, 255 right.
  for (int pan : {0, 64, 128, 192, 255}) {
    // The value is captured by copy, as the module is built after this loop has ended.
    cases.push_back({"effect 8 panning " + std::to_string(pan),
                     [pan] {
                       xm::ModulePlan plan = SineModule(4);
                       CellOf(plan, 0, 0, 0) = {49, 1, 0, 0x08, static_cast<uint8_t>(pan)};
                       return plan;
                     },
                     0.4,
                     {Side("side", 0.05, 0.35)}});
  }
  cases.push_back({"sample panning and volume-column panning",
                   [] {
                     xm::ModulePlan plan = SineModule(8);
                     plan.instruments[0].samples[0].panning = 32;
                     CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
                     // There is no note here, so the volume column has to move the note that is
                     // already sounding from the left to the right.
                     CellOf(plan, 0, 4, 0) = {0, 0, 0xCE, 0, 0};
                     return plan;
                   },
                   0.8,
                   {Side("sample panning 32", 0.05, At(4)), Side("volume column CE", At(4, 1), 0.75)}});
  cases.push_back({"panning envelope sweeps from left to right",
                   [] {
                     xm::ModulePlan plan = SineModule(16);
                     // The value rises from 0 to 64 over 48 ticks and passes the centre, 32, at
                     // tick 24, which is At(4). The end window starts at 1.0 s, tick 50, when the
                     // last point is held.
                     plan.instruments[0].panningEnvelope = {{{0, 0}, {48, 64}}, 1, 0, 0, 0};
                     CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
                     return plan;
                   },
                   1.2,
                   {Side("start", 0.01, 0.06), Side("middle", At(4) - 0.01, At(4) + 0.01), Side("end", 1.0, 1.1)}});

  // 2. Gains at full precision: quiet volumes, fade-outs and envelope tails keep their level.
  for (int volume : {1, 2, 5}) {
    cases.push_back({"volume " + std::to_string(volume) + " against 64",
                     [volume] {
                       xm::ModulePlan plan = SineModule(8);
                       CellOf(plan, 0, 0, 0) = {49, 1, 0x50, 0, 0};
                       // Volume 1 against 64 is -36.1 dB, 2 is -30.1 dB and 5 is -22.1 dB. Gains
                       // rounded to coarse steps would miss these levels by more than the 1 dB
                       // allowed.
                       CellOf(plan, 0, 4, 0) = {0, 0, static_cast<uint8_t>(0x10 + volume), 0, 0};
                       return plan;
                     },
                     0.8,
                     {Relative("level", At(4, 1), At(8), 0.02, At(4))}});
  }
  cases.push_back({"fade-out tail",
                   [] {
                     xm::ModulePlan plan = SineModule(32);
                     // The envelope is flat and sustained, so it does not shape the sound, but it
                     // must be on: without a volume envelope the key off would silence the note at
                     // once and leave no fade to measure.
                     plan.instruments[0].volumeEnvelope = {{{0, 64}, {10, 64}}, 1 | 2, 0, 0, 0};
                     plan.instruments[0].fadeOut = 0x200;  // doubled, 1024 a tick: 64 ticks from full to silent
                     CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
                     // The fade starts at tick 12. About 31 ticks later nearly half is gone, close
                     // to -6 dB. Near the end 2/64 and 1/64 of the level are 6 dB apart, so a
                     // small difference in timing weighs much more there, hence the wider
                     // tolerance.
                     CellOf(plan, 0, 2, 0) = {97, 0, 0, 0, 0};
                     return plan;
                   },
                   2.0,
                   {Relative("half way", At(2, 30), At(2, 32), 0.02, At(2)),
                    Relative("near the end", At(2, 62), At(2, 63), 0.02, At(2), 3.5)}});
  cases.push_back({"envelope tail",
                   [] {
                     xm::ModulePlan plan = SineModule(32);
                     // The envelope falls 0.64 a tick: 6.4 at tick 90, which is -20 dB, and 1.92
                     // at tick 97. Cut to a whole number, 1.92 would become 1 and sound 5.7 dB too
                     // quiet.
                     plan.instruments[0].volumeEnvelope = {{{0, 64}, {100, 0}}, 1, 0, 0, 0};
                     CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
                     return plan;
                   },
                   2.4,
                   {Relative("tick 90", At(0, 90), At(0, 92), 0.0, At(0, 2)),
                    Relative("tick 97", At(0, 97), At(0, 99), 0.0, At(0, 2), 2.0)}});

  // 3. A volume envelope of one point holds its level; a key off starts the fade-out.
  cases.push_back({"one-point envelope after key off",
                   [] {
                     xm::ModulePlan plan = SineModule(16);
                     plan.instruments[0].volumeEnvelope = {{{0, 32}}, 1, 0, 0, 0};
                     plan.instruments[0].fadeOut = 0x40;  // 32 ticks
                     CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
                     CellOf(plan, 0, 2, 0) = {97, 0, 0, 0, 0};
                     return plan;
                   },
                   1.0,
                   {Relative("one point is half volume", 0.02, At(2), 0.02, At(2)),
                    Relative("fading after the key off", At(2, 14), At(2, 18), 0.02, At(2)),
                    Stop("silent when faded", At(2), 0.95, 0.03)}});

  // 4. Exact pitch: E-4 plays at 10536.72 Hz, a 32-value cycle at 329.2725 Hz; a whole-hertz
  // frequency would give 329.25.
  cases.push_back({"exact frequency over seven seconds",
                   [] {
                     // 64 rows of 6 ticks last 7.68 s, so the long window ends before the pattern
                     // does. The rounded pitch of 329.25 Hz lies 0.0225 Hz off, more than twice
                     // the tolerance.
                     xm::ModulePlan plan = SineModule(64, 1, 32);
                     CellOf(plan, 0, 0, 0) = {53, 1, 0, 0, 0};
                     return plan;
                   },
                   7.0,
                   {Pitch("pitch", 0.1, 6.9, 0.01)}});

  // 5. Arpeggio: tick 0 the base, tick t offset (speed - t) mod 3.
  for (int speed : {6, 7}) {
    cases.push_back({"arpeggio at speed " + std::to_string(speed),
                     [speed] {
                       // The short cycle puts the note near 1045 Hz, so the 16 ms measured in each
                       // tick hold about 17 cycles, enough to tell the pitch.
                       xm::ModulePlan plan = SineModule(4, 1, 16);
                       plan.speed = static_cast<uint16_t>(speed);
                       CellOf(plan, 0, 0, 0) = {61, 1, 0, 0, 0};
                       // With 4 and 7 semitones, speed 6 gives 0, 7, 4, 0, 7, 4. Speed 7 gives 0,
                       // 0, 7, 4, 0, 7, 4: tick 1 stays on the base, which a plain count of t mod
                       // 3 would miss.
                       CellOf(plan, 0, 1, 0) = {0, 0, 0, 0x00, 0x47};
                       return plan;
                     },
                     0.5,
                     [speed] {
                       // This lambda is called on the spot, one measure for each tick. Each window
                       // skips the first 4 ms of its tick, where a player may still be moving to
                       // the new value.
                       std::vector<Measure> measures;
                       for (int tick = 0; tick < speed; ++tick) {
                         measures.push_back(Semitones("tick " + std::to_string(tick), At(1, tick, speed) + 0.004,
                                                      At(1, tick + 1, speed), 0.01, At(1, 0, speed), 0.15));
                       }
                       return measures;
                     }()});
  }

  // 6. Kxx keys off at tick xx; 7. without a volume envelope that sets the volume to 0.
  cases.push_back({"K03 keys off at tick 3",
                   [] {
                     xm::ModulePlan plan = SineModule(8);
                     CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
                     // Effect 20 is decimal and stands for K. The key off comes at tick 3 of row
                     // 1, tick 9 of the song, so the sound should stop near 0.18 s.
                     CellOf(plan, 0, 1, 0) = {0, 0, 0, 20, 3};
                     return plan;
                   },
                   0.5,
                   {Stop("stops", 0.0, 0.45)}});
  cases.push_back({"key off then a volume command on the same row",
                   [] {
                     xm::ModulePlan plan = SineModule(8);
                     CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
                     // The key off has to zero the volume before the volume column sets 32. In the
                     // other order the row would be silent.
                     CellOf(plan, 0, 2, 0) = {97, 0, 0x30, 0, 0};
                     return plan;
                   },
                   0.8,
                   {Relative("volume 32 after the key off", At(2, 1), At(4), 0.02, At(2))}});
  cases.push_back({"key off then a volume command on a later row",
                   [] {
                     xm::ModulePlan plan = SineModule(8);
                     CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
                     CellOf(plan, 0, 2, 0) = {97, 0, 0, 0, 0};
                     // The key off mutes the note but does not end it: a later volume command
                     // without a note brings it back. A player that frees the voice once it is
                     // silent fails here.
                     CellOf(plan, 0, 4, 0) = {0, 0, 0x30, 0, 0};
                     return plan;
                   },
                   0.8,
                   {Relative("silent after the key off", At(2, 1), At(4), 0.02, At(2)),
                    Relative("back at volume 32", At(4, 1), At(6), 0.02, At(2))}});

  // 8. Period mode rounds the period: C#7 at 70880 Hz, a 64-value cycle at 1107.5 Hz.
  cases.push_back({"period mode C#7",
                   [] {
                     xm::ModulePlan plan = SineModule(8);
                     // Bit 0 of the flags selects linear mode; cleared, the pitch comes from
                     // periods.
                     plan.flags = 0;
                     CellOf(plan, 0, 0, 0) = {86, 1, 0, 0, 0};
                     return plan;
                   },
                   1.0,
                   {Pitch("pitch", 0.05, 0.95, 0.5)}});

  // 9. Smaller rules.
  cases.push_back({"E5x finetune for its row's note only",
                   [] {
                     xm::ModulePlan plan = SineModule(8, 1, 16);
                     CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
                     CellOf(plan, 0, 2, 0) = {49, 1, 0, 0x0E, 0x5F};
                     // The same note without the effect must read 0 semitones against row 0. A
                     // finetune that stuck to the channel or the sample would show here.
                     CellOf(plan, 0, 4, 0) = {49, 1, 0, 0, 0};
                     return plan;
                   },
                   0.8,
                   {Semitones("E5F", At(2, 1), At(4), 0.02, At(2), 0.03),
                    Semitones("next note", At(4, 1), At(6), 0.02, At(2), 0.03)}});
  cases.push_back({"ED0 plays on tick 0",
                   [] {
                     xm::ModulePlan plan = SineModule(8);
                     CellOf(plan, 0, 0, 0) = {49, 1, 0x20, 0, 0};
                     // The volume goes from 16 to 64, so a note played on tick 0 reads +12 dB. If
                     // a delay of 0 lost the note or put it off by a tick, the window would still
                     // hold the old level.
                     CellOf(plan, 0, 1, 0) = {49, 1, 0x50, 0x0E, 0xD0};
                     return plan;
                   },
                   0.5,
                   {Relative("tick 0 at the new volume", At(1, 0) + 0.004, At(1, 1), 0.02, At(1))}});
  cases.push_back({"EC0 cuts at once",
                   [] {
                     xm::ModulePlan plan = SineModule(8);
                     CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
                     // The cut belongs to tick 0 of row 1, so the sound should stop near 0.12 s.
                     // The default tolerance tells that from a cut on tick 1.
                     CellOf(plan, 0, 1, 0) = {0, 0, 0, 0x0E, 0xC0};
                     return plan;
                   },
                   0.5,
                   {Stop("stops", 0.0, At(3))}});
  cases.push_back({"tremolo leaves the volume as it was",
                   [] {
                     xm::ModulePlan plan = SineModule(8);
                     CellOf(plan, 0, 0, 0) = {49, 1, 0x30, 0, 0};
                     // The row after this one has no effect and must read 0 dB against row 0. A
                     // player that stored the swing in the channel's volume would keep the last
                     // tick's level.
                     CellOf(plan, 0, 1, 0) = {0, 0, 0, 0x07, 0x4F};
                     return plan;
                   },
                   0.6,
                   {Relative("after the tremolo row", At(2, 1), At(4), 0.02, At(1))}});
  cases.push_back({"global volume slide is heard on its tick",
                   [] {
                     xm::ModulePlan plan = SineModule(8, 2);
                     // The note is on the other channel from the slide, so the change has to reach
                     // a channel that has no effect of its own.
                     CellOf(plan, 0, 0, 1) = {49, 1, 0, 0, 0};
                     // The global volume drops by 8 on each tick after the first: 48 of 64 on tick
                     // 2, -2.5 dB, and 32 on tick 4, -6 dB. Heard one tick late, they would be 56
                     // and 40, which is 1.3 and 1.9 dB too loud.
                     CellOf(plan, 0, 1, 0) = {0, 0, 0, 0x11, 0x08};
                     return plan;
                   },
                   0.5,
                   {Relative("tick 2", At(1, 2) + 0.004, At(1, 3), 0.02, At(1)),
                    Relative("tick 4", At(1, 4) + 0.004, At(1, 5), 0.02, At(1))}});
  cases.push_back(
      {"EA and EB remember separately",
       [] {
         xm::ModulePlan plan = SineModule(8);
         CellOf(plan, 0, 0, 0) = {49, 1, 0x30, 0, 0};
         // From volume 32 the rows give 40, 38, 46 and 44, so EA0 reads +3.2 dB and EB0 +2.8 dB.
         // With one memory for both, EA0 would add 2 instead of 8, giving 40 and then 38, both
         // more than 1 dB lower.
         CellOf(plan, 0, 1, 0) = {0, 0, 0, 0x0E, 0xA8};
         CellOf(plan, 0, 2, 0) = {0, 0, 0, 0x0E, 0xB2};
         CellOf(plan, 0, 3, 0) = {0, 0, 0, 0x0E, 0xA0};
         CellOf(plan, 0, 4, 0) = {0, 0, 0, 0x0E, 0xB0};
         return plan;
       },
       0.8,
       {Relative("EA0", At(3, 1), At(4), 0.02, At(1), 0.3), Relative("EB0", At(4, 1), At(5), 0.02, At(1), 0.3)}});
  cases.push_back({"volume-column slides wait for the first tick",
                   [] {
                     xm::ModulePlan plan = SineModule(8);
                     CellOf(plan, 0, 0, 0) = {49, 1, 0x40, 0, 0};
                     // 0x68 slides down 8 a tick from volume 48. Tick 0 still plays 48 and the
                     // five later ticks leave 8, -15.6 dB in the next row. A slide on tick 0 as
                     // well would play 40 there and end at 0.
                     CellOf(plan, 0, 2, 0) = {0, 0, 0x68, 0, 0};
                     return plan;
                   },
                   0.6,
                   {Relative("tick 0", At(2, 0) + 0.004, At(2, 1), 0.02, At(2), 0.3),
                    Relative("next row", At(3, 1), At(4), 0.02, At(2), 0.3)}});
  for (bool linear : {true, false}) {
    cases.push_back({std::string("vibrato direction in ") + (linear ? "linear" : "period") + " mode",
                     [linear] {
                       xm::ModulePlan plan = SineModule(8, 1, 16);
                       plan.flags = linear ? 1 : 0;
                       CellOf(plan, 0, 0, 0) = {61, 1, 0, 0, 0};
                       // At speed 4 the wave has moved only a few of its 64 steps by ticks 2 and
                       // 3. Both lie in its first half, where a wrong direction shows as a bend of
                       // the opposite sign.
                       CellOf(plan, 0, 1, 0) = {0, 0, 0, 0x04, 0x4F};
                       return plan;
                     },
                     0.5,
                     {Semitones("tick 2", At(1, 2) + 0.004, At(1, 3), 0.02, At(1), 0.1),
                      Semitones("tick 3", At(1, 3) + 0.004, At(1, 4), 0.02, At(1), 0.1)}});
  }
  cases.push_back({"vibrato restarts with a new note",
                   [] {
                     xm::ModulePlan plan = SineModule(8, 1, 16);
                     CellOf(plan, 0, 0, 0) = {61, 1, 0, 0x04, 0x3F};
                     CellOf(plan, 0, 1, 0) = {0, 0, 0, 0x04, 0x00};
                     // Rows 0 and 1 move the wave by 3 on five ticks each, 30 of 64 steps. A wave
                     // that ran on would be almost half a turn ahead and bend the other way, while
                     // a restarted one repeats row 0 tick for tick and reads 0.
                     CellOf(plan, 0, 2, 0) = {61, 0, 0, 0x04, 0x00};
                     return plan;
                   },
                   0.5,
                   {Semitones("tick 2 of the new note", At(2, 2) + 0.004, At(2, 3), At(0, 2) + 0.004, At(0, 3), 0.1),
                    Semitones("tick 4 of the new note", At(2, 4) + 0.004, At(2, 5), At(0, 4) + 0.004, At(0, 5), 0.1)}});
  cases.push_back({"volume-column vibrato keeps the remembered depth",
                   [] {
                     xm::ModulePlan plan = SineModule(8, 1, 16);
                     CellOf(plan, 0, 0, 0) = {61, 1, 0, 0x04, 0x4C};
                     // The depth in 0xB0 is 0, which must leave the 12 from row 0 in force. Taken
                     // literally it would give a steady pitch, unlike the same ticks of row 0.
                     CellOf(plan, 0, 2, 0) = {61, 1, 0xB0, 0, 0};
                     return plan;
                   },
                   0.5,
                   {Semitones("tick 2", At(2, 2) + 0.004, At(2, 3), At(0, 2) + 0.004, At(0, 3), 0.1),
                    Semitones("tick 3", At(2, 3) + 0.004, At(2, 4), At(0, 3) + 0.004, At(0, 4), 0.1)}});
  cases.push_back({"sample offset without a note only remembers",
                   [] {
                     xm::ModulePlan plan;
                     plan.channels = 1;
                     plan.patterns = {xm::PatternPlan{8, xm::EmptyCells(8, 1)}};
                     // Loud for the first 2048 values, quiet after: where the note starts is heard.
                     xm::SamplePlan sample;
                     sample.sixteenBit = true;
                     for (int i = 0; i < 16384; ++i) {
                       const int amplitude = i < 2048 ? 16000 : 1000;
                       sample.values.push_back(static_cast<int16_t>(i % 32 < 16 ? amplitude : -amplitude));
                     }
                     xm::InstrumentPlan instrument;
                     instrument.samples.push_back(sample);
                     plan.instruments = {instrument};
                     // C-2 plays about 2091 values a second, so the loud part lasts 0.98 s, longer
                     // than the rendering. A note started at 0 therefore stays loud throughout.
                     CellOf(plan, 0, 0, 0) = {25, 1, 0, 0, 0};
                     // Parameter 0x10 means offset 4096, inside the quiet part. The note on row 2
                     // must ignore it and read 0 dB, while 900 on row 4 must recall it and read
                     // 1000 against 16000, -24 dB.
                     CellOf(plan, 0, 1, 0) = {0, 0, 0, 0x09, 0x10};
                     CellOf(plan, 0, 2, 0) = {25, 1, 0, 0, 0};
                     CellOf(plan, 0, 4, 0) = {25, 1, 0, 0x09, 0x00};
                     return plan;
                   },
                   0.7,
                   {Relative("note after the offset row starts at 0", At(2, 0) + 0.004, At(2, 3), 0.004, At(0, 3)),
                    Relative("900 uses the memory", At(4, 0) + 0.004, At(4, 3), 0.004, At(0, 3))}});

  // 10. A one-shot sample that ends away from zero fades out instead of clicking.
  cases.push_back(
      {"one-shot end ramps out",
       [] {
         xm::ModulePlan plan;
         plan.channels = 1;
         plan.patterns = {xm::PatternPlan{8, xm::EmptyCells(8, 1)}};
         xm::SamplePlan sample;
         sample.sixteenBit = true;
         // The end falls at 0.527 s, inside tick 26 and away from any row's start, so nothing in
         // the pattern can cause the ramp. The measure takes the 1 ms that starts 0.2 ms after the
         // end.
         sample.values.assign(4410, 16000);  // 0.53 s of a constant level at C-4's 8363 Hz
         xm::InstrumentPlan instrument;
         instrument.samples.push_back(sample);
         plan.instruments = {instrument};
         CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
         return plan;
       },
       0.7,
       // The peers fade with different curves; a click reads as -100.
       {Relative("just after the end", 4410.0 / 8363.0 + 0.0002, 4410.0 / 8363.0 + 0.0012, 0.1, 0.5, 4.5)}});
  return cases;
}

// Needs three values in the order of the renders array; the count is not checked.
std::string Describe(const std::vector<double>& values) {
  std::ostringstream out;
  out << "ours " << values[0] << ", libxmp " << values[1] << ", libopenmpt " << values[2];
  return out.str();
}

TEST(OracleTable, OursAgreesWithBothPeersWhereTheyAgree) {
  // Without both peers the test is reported as skipped, not passed, since nothing can be compared.
  if (!PeersInstalled()) GTEST_SKIP() << "libxmp and libopenmpt are needed as oracles";
  for (const OracleCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // The three players get identical bytes, so a difference in the sound comes from the player
    // and not from the file.
    const std::vector<uint8_t> bytes = xm::BuildModule(c.module());
    // libopenmpt follows the original tracker's rules only for files it takes to come from it.
    ASSERT_NE(OpenmptTracker(bytes).find("FastTracker 2"), std::string::npos) << OpenmptTracker(bytes);
    // This order is relied on below: index 0 is ours, and 1 and 2 are the peers.
    const Audio renders[3] = {Render(Renderer::Ours, bytes, c.seconds), Render(Renderer::Libxmp, bytes, c.seconds),
                              Render(Renderer::Libopenmpt, bytes, c.seconds)};
    // An ASSERT leaves the whole test, so one empty rendering also ends the cases after it. The
    // checks on measures let the rest go on.
    for (const Audio& audio : renders) ASSERT_GT(audio.FrameCount(), 0);
    for (const Measure& measure : c.measures) {
      std::vector<double> values;
      for (const Audio& audio : renders) values.push_back(measure.of(audio));
      // The trace lasts to the end of the loop body, so every failure below prints the three
      // values.
      SCOPED_TRACE(measure.name + ": " + Describe(values));
      // A case where the peers disagree proves nothing about ours.
      if (std::abs(values[1] - values[2]) > measure.tolerance) {
        // A disagreement fails the test instead of being passed over, so a case that no longer
        // proves anything is noticed.
        ADD_FAILURE() << "the peers disagree";
        continue;
      }
      // Ours must be near each peer, not near their mean. With peers at -6.0 and -6.8 and a
      // tolerance of 1, it has to lie between -7.0 and -5.8.
      EXPECT_NEAR(values[0], values[1], measure.tolerance);
      EXPECT_NEAR(values[0], values[2], measure.tolerance);
    }
  }
}

}  // namespace
