// The replay engine: walks orders and rows one tick at a time and runs the volume-column
// commands and effects of every channel.
#include "music/replay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "music/envelopes.h"
#include "music/pitch.h"
#include "music/voice_update.h"

namespace {

constexpr PatternCell EmptyCell{};
constexpr int EmptyPatternRows = 64;
// Periods are kept within this range so endless slides cannot overflow.
constexpr int PeriodLimit = 1 << 24;

// The effects by their number as stored; the letters of the trackers follow the digits from
// 10 (A) on, so K is 20 and X is 33.
enum Effect : uint8_t {
  Arpeggio = 0,
  PortamentoUp = 1,
  PortamentoDown = 2,
  TonePortamento = 3,
  Vibrato = 4,
  TonePortamentoVolumeSlide = 5,
  VibratoVolumeSlide = 6,
  Tremolo = 7,
  SetPanning = 8,
  SampleOffset = 9,
  VolumeSlide = 10,
  PositionJump = 11,
  SetVolume = 12,
  PatternBreak = 13,
  Extended = 14,
  SpeedOrTempo = 15,
  GlobalVolume = 16,
  GlobalVolumeSlide = 17,
  KeyOff = 20,
  EnvelopePosition = 21,
  PanningSlide = 25,
  MultiRetrigger = 27,
  Tremor = 29,
  ExtraFinePortamento = 33,
};

// The extended commands (Exy, the command x) and the volume-column command (the byte's high
// nibble) that change how a row's note is taken.
constexpr int FinetuneCommand = 0x5;
constexpr int NoteDelayCommand = 0xD;
constexpr int VolumeColumnPortamento = 0xF;

// ------------------------------------------------------------------ where the song stands

struct Lookup {
  const Instrument* instrument = &EmptyInstrument;
  const Sample* sample = &EmptySample;
};

Lookup LookUp(const Song& song, const Channel& channel) {
  const std::size_t count = std::min<std::size_t>(song.instrumentCount, song.instruments.size());
  if (channel.instrument >= count) return {};
  const Instrument& instrument = song.instruments[channel.instrument];
  const int slot = channel.note < KeyMapSize ? instrument.keyMap[channel.note] : MaxSamplesPerInstrument;
  return {&instrument, InstrumentSample(instrument, slot)};
}

const Pattern* CurrentPattern(const Song& song) {
  if (song.currentOrder < 0 || song.currentOrder >= static_cast<int>(song.orderTable.size())) return nullptr;
  const std::size_t index = song.orderTable[song.currentOrder];
  return index < song.patterns.size() ? &song.patterns[index] : nullptr;
}

// A missing pattern counts as an empty one of 64 rows.
int CurrentRowCount(const Song& song) {
  const Pattern* pattern = CurrentPattern(song);
  return pattern != nullptr ? pattern->rowCount : EmptyPatternRows;
}

const PatternCell& CellAt(const Song& song, int channelIndex) {
  const Pattern* pattern = CurrentPattern(song);
  if (pattern == nullptr || song.currentRow < 0 || song.currentRow >= pattern->rowCount) return EmptyCell;
  const std::size_t index = static_cast<std::size_t>(song.currentRow) * song.channelCount + channelIndex;
  return index < pattern->cells.size() ? pattern->cells[index] : EmptyCell;
}

int ActiveChannels(const Song& song) {
  return std::min<int>(song.channelCount, ChannelCount);
}

// ------------------------------------------------------------------ effects as tables of parts

// What one part of an effect acts on: its channel in its song, the row's cell, the channel's
// instrument and sample as looked up this tick, and the effect's parameter p with its high nibble
// x and its low nibble y. For an extended effect Exy, x is the command and y its value; for a
// volume-column command, p is the volume byte.
struct EffectCall {
  Song& song;
  Channel& channel;
  const Instrument& instrument;
  const Sample& sample;
  const PatternCell& cell;
  int p = 0;
  int x = 0;
  int y = 0;
};

EffectCall CallWith(Song& song, Channel& channel, const Instrument& instrument, const Sample& sample,
                    const PatternCell& cell, uint8_t parameter) {
  return EffectCall{song, channel, instrument, sample, cell, parameter, parameter >> 4, parameter & 0x0F};
}

// One part of an effect: what it does on tick 0 of its row, or on each later tick.
using EffectPart = void (*)(const EffectCall& e);

void Nothing(const EffectCall&) {}

// An effect: its tick-0 part and its later-tick part. The later ticks include the extra ticks of a
// pattern delay.
struct EffectRule {
  EffectPart row = Nothing;
  EffectPart tick = Nothing;
};

// ------------------------------------------------------------------ waveforms

// The shapes vibrato and tremolo move along: 64 positions a period, from -32 to 31.
enum class Wave : uint8_t { Sine, Ramp, Square };

// |sin| over a half period of 32 positions, scaled to 0..256.
const std::array<int, 32>& SineTable() {
  static const std::array<int, 32> table = [] {
    std::array<int, 32> values{};
    for (int p = 0; p < 32; ++p) values[p] = static_cast<int>(std::abs(std::sin(p * std::numbers::pi / 32.0)) * 256.0);
    return values;
  }();
  return table;
}

// The size of a wave at `position` (-32..31), 0..256; which way it bends is the caller's: the
// first half of the period one way, the second the other.
int WaveValue(Wave wave, int position) {
  const int step = position & 31;
  switch (wave) {
    case Wave::Sine:
      return SineTable()[step];
    case Wave::Ramp:
      return position >= 0 ? step * 8 : 255 - step * 8;
    case Wave::Square:
      break;
  }
  return 255;
}

// The waves the waveform values 0..3 (E4x, E7x) select; 4..7 select the same wave but keep its
// position when a note or an instrument starts.
constexpr std::array<Wave, 4> VibratoWaves = {Wave::Sine, Wave::Ramp, Wave::Square, Wave::Square};
constexpr std::array<Wave, 4> TremoloWaves = {Wave::Sine, Wave::Ramp, Wave::Square, Wave::Sine};

// The next position of a vibrato or tremolo wave, which runs from -32 to 31 and wraps.
int8_t NextWavePosition(int position, int speed) {
  int next = position + speed;
  if (next > 31) next -= 64;
  return static_cast<int8_t>(next);
}

// ------------------------------------------------------------------ what several effects share

bool IsLinear(const Song& song) {
  return (song.flags & LinearFrequencyFlag) != 0;
}

void LimitPeriod(Channel& channel) {
  channel.period = std::clamp(channel.period, -PeriodLimit, PeriodLimit);
}

void AddVolume(Channel& channel, int amount) {
  channel.volume = std::clamp(channel.volume + amount, 0, 64);
  channel.updateFlags |= VolumeChanged;
}

// A slide by a remembered parameter: up by its high nibble, or else down by its low nibble;
// never above `highest` going up nor below 0 going down.
int Slide(int value, uint8_t memory, int highest) {
  const int up = memory >> 4;
  return up != 0 ? std::min(value + up, highest) : std::max(value - (memory & 0x0F), 0);
}

// The volume slide of effects 5, 6 and A, by their shared memory.
void SlideVolume(Channel& channel) {
  const int up = channel.volumeSlideMemory >> 4;
  AddVolume(channel, up != 0 ? up : -(channel.volumeSlideMemory & 0x0F));
}

// Tone portamento (3, 5 and the volume column's F): the period heads for the target by 4 x the
// speed a tick and stops on it.
void StepTonePortamento(Channel& channel) {
  const int speed = 4 * channel.portamentoSpeed;
  if (channel.period < channel.portamentoTarget) {
    channel.period = std::min(channel.period + speed, channel.portamentoTarget);
  } else if (channel.period > channel.portamentoTarget) {
    channel.period = std::max(channel.period - speed, channel.portamentoTarget);
  }
  channel.updateFlags |= PitchChanged;
}

// Vibrato (4, 6 and the volume column's B) at its present position. It bends the pitch down
// first in both frequency modes; the two modes apply a period delta with opposite signs, so
// period mode turns it round.
void ApplyVibrato(Channel& channel, bool linear) {
  const int p = channel.vibratoPosition;
  const int value = WaveValue(VibratoWaves[(channel.waveforms & 0x0F) % 4], p);
  const int delta = (value * channel.vibratoDepth / 32) & ~3;
  channel.periodDelta = (p >= 0) == linear ? -delta : delta;
  channel.updateFlags |= PitchChanged;
}

// A later tick of vibrato: the bend at the present position, then on to the next.
void VibratoTick(Channel& channel, bool linear) {
  ApplyVibrato(channel, linear);
  channel.vibratoPosition = NextWavePosition(channel.vibratoPosition, channel.vibratoSpeed);
}

// Tremolo (7): the volume swings up for the first half of the wave's period and down for the
// second, within 0..64, and the position moves on.
void TremoloTick(Channel& channel) {
  const int p = channel.tremoloPosition;
  const int delta = channel.tremoloDepth * WaveValue(TremoloWaves[(channel.waveforms >> 4) % 4], p) / 64;
  channel.volumeDelta = p >= 0 ? std::min(delta, 64 - channel.volume) : -std::min(delta, channel.volume);
  channel.tremoloPosition = NextWavePosition(p, channel.tremoloSpeed);
  channel.updateFlags |= VolumeChanged;
}

// Tremor (T): on for the on ticks, then silent for the off ticks, round and round.
void StepTremor(Channel& channel) {
  if (channel.tremorCounter >= channel.tremorOnTicks) channel.volumeDelta = -channel.volume;
  channel.tremorCounter = static_cast<uint8_t>(channel.tremorCounter + 1);
  if (channel.tremorCounter >= channel.tremorOnTicks + channel.tremorOffTicks) channel.tremorCounter = 0;
  channel.updateFlags |= VolumeChanged;
}

// Key off: the envelope runs on past its sustain and the fade-out starts. An instrument without
// a volume envelope has nothing to release, so its volume drops to 0; a later volume command
// brings the note back.
void KeyOffChannel(Channel& channel, const Instrument& instrument) {
  channel.keyOff = 1;
  if (!(instrument.volumeEnvelope.type & EnvelopeOn)) {
    channel.volume = 0;
    channel.updateFlags |= VolumeChanged;
  }
}

constexpr uint8_t NoteUpdateBits = PitchChanged | VolumeChanged | PanningChanged | TriggerNote;

// ------------------------------------------------------------------ the volume column

// A byte v of the volume column: the command in its high nibble x, its value y in the low one.
// Each command is a tick-0 part and a later-tick part.

// 10..50: set the volume to v - 0x10 (0..64); 51..5F do nothing.
void VolumeColumnSetVolume(const EffectCall& e) {
  if (e.p > 0x50) return;
  e.channel.volume = e.p - 0x10;
  e.channel.updateFlags |= VolumeChanged;
}

// 6y, 7y: slide the volume down or up by y on every later tick.
void VolumeColumnSlideDownTick(const EffectCall& e) {
  AddVolume(e.channel, -e.y);
}
void VolumeColumnSlideUpTick(const EffectCall& e) {
  AddVolume(e.channel, e.y);
}

// 8y, 9y: fine slides, the volume down or up by y once, on tick 0.
void VolumeColumnFineDownRow(const EffectCall& e) {
  AddVolume(e.channel, -e.y);
}
void VolumeColumnFineUpRow(const EffectCall& e) {
  AddVolume(e.channel, e.y);
}

// Ay: the vibrato speed becomes y.
void VolumeColumnVibratoSpeedRow(const EffectCall& e) {
  e.channel.vibratoSpeed = static_cast<uint8_t>(e.y);
}

// By: vibrato with depth y (kept when not 0), bending on the later ticks only.
void VolumeColumnVibratoRow(const EffectCall& e) {
  if (e.y != 0) e.channel.vibratoDepth = static_cast<uint8_t>(e.y);
}
void VolumeColumnVibratoTick(const EffectCall& e) {
  VolumeColumnVibratoRow(e);
  VibratoTick(e.channel, IsLinear(e.song));
}

// Cy: set the panning to y x 16.
void VolumeColumnPanningRow(const EffectCall& e) {
  e.channel.panning = e.y * 16;
  e.channel.updateFlags |= PanningChanged;
}

// Dy, Ey: slide the panning left or right by y on every later tick, with no limit (the voice
// update limits what it hands on).
void VolumeColumnPanLeftTick(const EffectCall& e) {
  e.channel.panning -= e.y;
  e.channel.updateFlags |= PanningChanged;
}
void VolumeColumnPanRightTick(const EffectCall& e) {
  e.channel.panning += e.y;
  e.channel.updateFlags |= PanningChanged;
}

// Fy: tone portamento towards the row's note at speed y x 16 (kept when y is 0); the cell
// glides rather than starting its note (IsPortamentoCell).
void VolumeColumnPortamentoRow(const EffectCall& e) {
  if (e.y != 0) e.channel.portamentoSpeed = static_cast<uint8_t>(e.y * 16);
  e.channel.portamentoTarget = e.channel.notePeriod;
}
void VolumeColumnPortamentoTick(const EffectCall& e) {
  StepTonePortamento(e.channel);
}

// By the high nibble of the byte; 0x (no command) does nothing.
constexpr std::array<EffectRule, 16> VolumeColumn = {{
    {},                                                       // 0x
    {VolumeColumnSetVolume, Nothing},                         // 1x  volume 0..15
    {VolumeColumnSetVolume, Nothing},                         // 2x  volume 16..31
    {VolumeColumnSetVolume, Nothing},                         // 3x  volume 32..47
    {VolumeColumnSetVolume, Nothing},                         // 4x  volume 48..63
    {VolumeColumnSetVolume, Nothing},                         // 50  volume 64
    {Nothing, VolumeColumnSlideDownTick},                     // 6y  volume slide down
    {Nothing, VolumeColumnSlideUpTick},                       // 7y  volume slide up
    {VolumeColumnFineDownRow, Nothing},                       // 8y  fine volume down
    {VolumeColumnFineUpRow, Nothing},                         // 9y  fine volume up
    {VolumeColumnVibratoSpeedRow, Nothing},                   // Ay  vibrato speed
    {VolumeColumnVibratoRow, VolumeColumnVibratoTick},        // By  vibrato
    {VolumeColumnPanningRow, Nothing},                        // Cy  set panning
    {Nothing, VolumeColumnPanLeftTick},                       // Dy  panning slide left
    {Nothing, VolumeColumnPanRightTick},                      // Ey  panning slide right
    {VolumeColumnPortamentoRow, VolumeColumnPortamentoTick},  // Fy  tone portamento
}};

const EffectRule& VolumeColumnRule(uint8_t volume) {
  return VolumeColumn[volume >> 4];
}

// ------------------------------------------------------------------ the extended effects Exy

// E1y, E2y: fine portamento, the period up or down by 4 x y once (y kept when not 0), not limited
// by the portamento's floor.
void FinePortamentoUpRow(const EffectCall& e) {
  if (e.y != 0) e.channel.finePortamentoUpMemory = static_cast<uint8_t>(e.y);
  e.channel.period -= 4 * e.channel.finePortamentoUpMemory;
  LimitPeriod(e.channel);
}
void FinePortamentoDownRow(const EffectCall& e) {
  if (e.y != 0) e.channel.finePortamentoDownMemory = static_cast<uint8_t>(e.y);
  e.channel.period += 4 * e.channel.finePortamentoDownMemory;
  LimitPeriod(e.channel);
}

// E4y, E7y: the vibrato or tremolo waveform becomes y.
void VibratoWaveformRow(const EffectCall& e) {
  e.channel.waveforms = static_cast<uint8_t>((e.channel.waveforms & 0xF0) | e.y);
}
void TremoloWaveformRow(const EffectCall& e) {
  e.channel.waveforms = static_cast<uint8_t>((e.channel.waveforms & 0x0F) | e.y << 4);
}

// E60 marks the row the loop returns to; E6y (y > 0) returns there y times in all, on the same
// order position.
void PatternLoopRow(const EffectCall& e) {
  Channel& channel = e.channel;
  if (e.y == 0) {
    channel.patternLoopRow = e.song.currentRow;
    return;
  }
  channel.patternLoopCounter = channel.patternLoopCounter == 0 ? e.y : channel.patternLoopCounter - 1;
  if (channel.patternLoopCounter != 0) e.song.nextRow = channel.patternLoopRow;
}

// E8y: set the panning to y x 16.
void ExtendedPanningRow(const EffectCall& e) {
  e.channel.panning = e.y * 16;
  e.channel.updateFlags |= PanningChanged;
}

// E9y: restart the note on every later tick that y divides.
void RetriggerNoteTick(const EffectCall& e) {
  if (e.y != 0 && e.song.tickCounter % e.y == 0) e.channel.updateFlags |= TriggerNote | PitchChanged | VolumeChanged;
}

// EAy, EBy: fine volume slides, up or down by y once (y kept when not 0).
void FineVolumeUpRow(const EffectCall& e) {
  if (e.y != 0) e.channel.fineVolumeUpMemory = static_cast<uint8_t>(e.y);
  AddVolume(e.channel, e.channel.fineVolumeUpMemory);
}
void FineVolumeDownRow(const EffectCall& e) {
  if (e.y != 0) e.channel.fineVolumeDownMemory = static_cast<uint8_t>(e.y);
  AddVolume(e.channel, -e.channel.fineVolumeDownMemory);
}

// ECy: the volume drops to 0 at tick y of the row; EC0 at once.
void NoteCutRow(const EffectCall& e) {
  if (e.y != 0) return;
  e.channel.volume = 0;
  e.channel.updateFlags |= VolumeChanged;
}
void NoteCutTick(const EffectCall& e) {
  if (e.song.tickCounter != e.y) return;
  e.channel.volume = 0;
  e.channel.updateFlags |= VolumeChanged;
}

// EDy (y > 0): the row's note waits for tick y. Tick 0 keeps the channel as it was
// (ProcessRowChannel, IsDelayedNote); at tick y the instrument restarts, the note's period and
// the cell's volume-column command take effect and the note starts; the other later ticks start
// nothing. ED0 plays at once.
void NoteDelayTick(const EffectCall& e) {
  if (e.y == 0) return;
  Channel& channel = e.channel;
  if (e.song.tickCounter != e.y) {
    channel.updateFlags &= static_cast<uint8_t>(~NoteUpdateBits);
    return;
  }
  ResetChannelInstrument(channel, e.sample);
  channel.period = channel.notePeriod;
  channel.updateFlags |= PitchChanged;
  const uint8_t volume = e.cell.volume;
  VolumeColumnRule(volume).row(CallWith(e.song, channel, e.instrument, e.sample, e.cell, volume));
  channel.updateFlags |= TriggerNote;
}

// EEy: the row lasts y rows longer.
void PatternDelayRow(const EffectCall& e) {
  e.song.patternDelay = e.y * e.song.speed;
}

// By the command x. E5y (the finetune of the row's note alone) acts only where the note is taken
// (CellNotePeriod); E0, E3 and EF do nothing.
constexpr std::array<EffectRule, 16> ExtendedEffects = {{
    {},                                // E0
    {FinePortamentoUpRow, Nothing},    // E1y fine portamento up
    {FinePortamentoDownRow, Nothing},  // E2y fine portamento down
    {},                                // E3
    {VibratoWaveformRow, Nothing},     // E4y vibrato waveform
    {},                                // E5y finetune
    {PatternLoopRow, Nothing},         // E6y pattern loop
    {TremoloWaveformRow, Nothing},     // E7y tremolo waveform
    {ExtendedPanningRow, Nothing},     // E8y set panning
    {Nothing, RetriggerNoteTick},      // E9y retrigger
    {FineVolumeUpRow, Nothing},        // EAy fine volume up
    {FineVolumeDownRow, Nothing},      // EBy fine volume down
    {NoteCutRow, NoteCutTick},         // ECy note cut
    {Nothing, NoteDelayTick},          // EDy note delay
    {PatternDelayRow, Nothing},        // EEy pattern delay
    {},                                // EF
}};

void ExtendedRow(const EffectCall& e) {
  ExtendedEffects[e.x].row(e);
}
void ExtendedTick(const EffectCall& e) {
  ExtendedEffects[e.x].tick(e);
}

// ------------------------------------------------------------------ the effects

// 0xy arpeggio (xy not 0): the later ticks play the note, x semitones above it and y above it in
// turn. Tick 0 plays the note; a later tick t plays offset (speed - t) mod 3: 0 the note, 1 x and
// 2 y, so speed 6 goes note, y, x, note, y, x.
int ArpeggioPhase(int speed, int tick) {
  return ((std::max(speed, 1) - tick) % 3 + 3) % 3;
}
void ArpeggioTick(const EffectCall& e) {
  if (e.p == 0) return;
  const int phase = ArpeggioPhase(e.song.speed, e.song.tickCounter);
  const int semitones = phase == 0 ? 0 : phase == 1 ? e.x : e.y;
  Channel& channel = e.channel;
  if (IsLinear(e.song)) {
    channel.periodDelta = semitones * 64;
  } else {
    channel.periodDelta = NotePeriod(channel.realNote + semitones, e.sample.finetune, false) -
                          NotePeriod(channel.realNote, e.sample.finetune, false);
  }
  channel.updateFlags |= PitchChanged;
}

// 1xx portamento up: each later tick lowers the period by 4 x xx (kept when not 0), never
// below 56.
void PortamentoUpRow(const EffectCall& e) {
  if (e.p != 0) e.channel.portamentoUpMemory = static_cast<uint8_t>(e.p);
}
void PortamentoUpTick(const EffectCall& e) {
  e.channel.period = std::max(e.channel.period - 4 * e.channel.portamentoUpMemory, 56);
  e.channel.periodDelta = 0;
  e.channel.updateFlags |= PitchChanged;
}

// 2xx portamento down: each later tick raises the period by 4 x xx (kept when not 0).
void PortamentoDownRow(const EffectCall& e) {
  if (e.p != 0) e.channel.portamentoDownMemory = static_cast<uint8_t>(e.p);
}
void PortamentoDownTick(const EffectCall& e) {
  e.channel.period += 4 * e.channel.portamentoDownMemory;
  LimitPeriod(e.channel);
  e.channel.periodDelta = 0;
  e.channel.updateFlags |= PitchChanged;
}

// 3xx tone portamento: the pitch glides to the row's note at speed xx (kept when not 0); the
// cell does not start its note (IsPortamentoCell).
void TonePortamentoRow(const EffectCall& e) {
  if (e.p != 0) e.channel.portamentoSpeed = static_cast<uint8_t>(e.p);
  e.channel.portamentoTarget = e.channel.notePeriod;
  e.channel.updateFlags &= static_cast<uint8_t>(~PitchChanged);
}
void TonePortamentoTick(const EffectCall& e) {
  e.channel.periodDelta = 0;
  StepTonePortamento(e.channel);
}

// 4xy vibrato: speed x and depth y (each kept when 0); tick 0 bends at the present position,
// the later ticks bend and move on.
void VibratoRow(const EffectCall& e) {
  if (e.x != 0) e.channel.vibratoSpeed = static_cast<uint8_t>(e.x);
  if (e.y != 0) e.channel.vibratoDepth = static_cast<uint8_t>(e.y);
  ApplyVibrato(e.channel, IsLinear(e.song));
}
void VibratoEffectTick(const EffectCall& e) {
  VibratoTick(e.channel, IsLinear(e.song));
}

// 5xy tone portamento and volume slide: the glide of 3 at its remembered speed, and the volume
// slide of A by xy (kept when not 0).
void TonePortamentoSlideRow(const EffectCall& e) {
  e.channel.portamentoTarget = e.channel.notePeriod;
  if (e.p != 0) e.channel.volumeSlideMemory = static_cast<uint8_t>(e.p);
  e.channel.updateFlags &= static_cast<uint8_t>(~PitchChanged);
}
void TonePortamentoSlideTick(const EffectCall& e) {
  TonePortamentoTick(e);
  SlideVolume(e.channel);
}

// 6xy vibrato and volume slide: the vibrato of 4 as it stands, and the volume slide of A by xy
// (kept when not 0).
void VibratoSlideRow(const EffectCall& e) {
  if (e.p != 0) e.channel.volumeSlideMemory = static_cast<uint8_t>(e.p);
  ApplyVibrato(e.channel, IsLinear(e.song));
}
void VibratoSlideTick(const EffectCall& e) {
  VibratoTick(e.channel, IsLinear(e.song));
  SlideVolume(e.channel);
}

// 7xy tremolo: speed x and depth y (each kept when 0); the volume swings on the later ticks.
void TremoloRow(const EffectCall& e) {
  if (e.x != 0) e.channel.tremoloSpeed = static_cast<uint8_t>(e.x);
  if (e.y != 0) e.channel.tremoloDepth = static_cast<uint8_t>(e.y);
}
void TremoloEffectTick(const EffectCall& e) {
  TremoloTick(e.channel);
}

// 8xx set panning to xx.
void SetPanningRow(const EffectCall& e) {
  e.channel.panning = e.p;
  e.channel.updateFlags |= PanningChanged;
}

// 9xx sample offset: the row's note starts xx x 256 samples in (xx kept when not 0). An offset
// at or past the loop's end starts nothing and sends the playing voice back to position 0.
void SampleOffsetRow(const EffectCall& e) {
  Channel& channel = e.channel;
  if (e.p != 0) channel.sampleOffsetMemory = e.p;
  if (!(channel.updateFlags & TriggerNote)) return;  // without a note only the memory changes
  const uint32_t offset = static_cast<uint32_t>(channel.sampleOffsetMemory) * 256;
  if (offset >= e.sample.loopStart + e.sample.loopLength) {
    channel.updateFlags &= static_cast<uint8_t>(~TriggerNote);
    channel.updateFlags |= RewindSample;
  } else {
    channel.startOffset = offset;
  }
}

// Axy volume slide: each later tick up by x, or else down by y (xy kept when not 0).
void VolumeSlideRow(const EffectCall& e) {
  if (e.p != 0) e.channel.volumeSlideMemory = static_cast<uint8_t>(e.p);
}
void VolumeSlideTick(const EffectCall& e) {
  SlideVolume(e.channel);
}

// Bxx position jump: the next row is row 0 of order position xx (0 beyond the song).
void PositionJumpRow(const EffectCall& e) {
  e.song.nextRow = 0;
  e.song.nextOrder = e.p >= e.song.songLength ? 0 : e.p;
  e.song.positionJumped = true;
}

// Cxx set volume to xx, at most 64.
void SetVolumeRow(const EffectCall& e) {
  e.channel.volume = std::min(e.p, 64);
  e.channel.updateFlags |= VolumeChanged;
}

// Dxy pattern break: the next row is row x x 10 + y (0 past 63) of the next order position, or
// of the one a B earlier on the row named; past the song's end, of position 0.
void PatternBreakRow(const EffectCall& e) {
  Song& song = e.song;
  const int row = e.x * 10 + e.y;
  song.nextRow = row > 63 ? 0 : row;
  if (!song.positionJumped) song.nextOrder = song.currentOrder + 1;
  if (song.nextOrder >= song.songLength) song.nextOrder = 0;
}

// Fxx speed (below 32) or tempo.
void SpeedOrTempoRow(const EffectCall& e) {
  if (e.p < 32) {
    e.song.speed = e.p;
  } else {
    SetTempo(e.song, e.p);
  }
}

// Gxx global volume to xx, at most 64.
void GlobalVolumeRow(const EffectCall& e) {
  e.song.globalVolume = std::min(e.p, 64);
  e.channel.updateFlags |= VolumeChanged;
}

// Hxy global volume slide: each later tick up by x, or else down by y (xy kept when not 0).
void GlobalVolumeSlideRow(const EffectCall& e) {
  if (e.p != 0) e.song.globalSlideMemory = static_cast<uint8_t>(e.p);
}
void GlobalVolumeSlideTick(const EffectCall& e) {
  e.song.globalVolume = Slide(e.song.globalVolume, e.song.globalSlideMemory, 64);
}

// Kxx key off at tick xx. K00 releases the note on tick 0, where the row's note is taken
// (IsKeyOffCell).
void KeyOffTick(const EffectCall& e) {
  if (e.p == e.song.tickCounter) KeyOffChannel(e.channel, e.instrument);
}

// Lxx moves the volume envelope to tick xx, where the instrument has it on.
void EnvelopePositionRow(const EffectCall& e) {
  if (e.instrument.volumeEnvelope.type & EnvelopeOn) {
    SetEnvelopePosition(e.channel.volumeEnvelope, e.instrument.volumeEnvelope, e.p);
  }
}

// Pxy panning slide: each later tick right by x, or else left by y, within 0..255 (xy kept
// when not 0).
void PanningSlideRow(const EffectCall& e) {
  if (e.p != 0) e.channel.panningSlideMemory = static_cast<uint8_t>(e.p);
  e.channel.updateFlags |= PanningChanged;
}
void PanningSlideTick(const EffectCall& e) {
  e.channel.panning = Slide(e.channel.panning, e.channel.panningSlideMemory, 255);
  e.channel.updateFlags |= PanningChanged;
}

// Rxy multi retrigger: the note restarts on every later tick that y divides, its volume changed
// by type x (both kept while xy is 0).
void MultiRetriggerRow(const EffectCall& e) {
  if (e.p == 0) return;
  e.channel.retriggerInterval = static_cast<uint8_t>(e.y);
  e.channel.retriggerVolumeType = static_cast<uint8_t>(e.x);
}
void MultiRetriggerTick(const EffectCall& e) {
  Channel& channel = e.channel;
  if (channel.retriggerInterval == 0 || e.song.tickCounter % channel.retriggerInterval != 0) return;
  const int v = channel.volume;
  switch (channel.retriggerVolumeType) {
    case 0:
      break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
      channel.volume = v - (1 << (channel.retriggerVolumeType - 1));
      break;
    case 6:
      channel.volume = v * 2 / 3;
      break;
    case 7:
      channel.volume = v / 2;
      break;
    case 8:
      break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
      channel.volume = v + (1 << (channel.retriggerVolumeType - 9));
      break;
    case 14:
      channel.volume = v * 3 / 2;
      break;
    default:
      channel.volume = v * 2;
      break;
  }
  if (channel.retriggerVolumeType != 0) AddVolume(channel, 0);
  channel.updateFlags |= TriggerNote;
}

// Txy tremor: x + 1 ticks on, y + 1 ticks off (kept while xy is 0), on every tick of the row.
void TremorRow(const EffectCall& e) {
  if (e.p != 0) {
    e.channel.tremorOnTicks = static_cast<uint8_t>(e.x + 1);
    e.channel.tremorOffTicks = static_cast<uint8_t>(e.y + 1);
  }
  StepTremor(e.channel);
}
void TremorTick(const EffectCall& e) {
  StepTremor(e.channel);
}

// X1y, X2y extra-fine portamento: the period up or down by y once (y kept when not 0).
void ExtraFinePortamentoRow(const EffectCall& e) {
  Channel& channel = e.channel;
  if (e.x == 1) {
    if (e.y != 0) channel.extraFineUpMemory = static_cast<uint8_t>(e.y);
    channel.period -= channel.extraFineUpMemory;
  } else if (e.x == 2) {
    if (e.y != 0) channel.extraFineDownMemory = static_cast<uint8_t>(e.y);
    channel.period += channel.extraFineDownMemory;
  }
  LimitPeriod(channel);
}

// The effects by their number as stored (0..35); the ones not listed do nothing.
struct NumberedEffect {
  uint8_t effect = 0;
  EffectRule rule;
};
constexpr NumberedEffect EffectList[] = {
    {Arpeggio, {Nothing, ArpeggioTick}},                                             // 0xy
    {PortamentoUp, {PortamentoUpRow, PortamentoUpTick}},                             // 1xx
    {PortamentoDown, {PortamentoDownRow, PortamentoDownTick}},                       // 2xx
    {TonePortamento, {TonePortamentoRow, TonePortamentoTick}},                       // 3xx
    {Vibrato, {VibratoRow, VibratoEffectTick}},                                      // 4xy
    {TonePortamentoVolumeSlide, {TonePortamentoSlideRow, TonePortamentoSlideTick}},  // 5xy
    {VibratoVolumeSlide, {VibratoSlideRow, VibratoSlideTick}},                       // 6xy
    {Tremolo, {TremoloRow, TremoloEffectTick}},                                      // 7xy
    {SetPanning, {SetPanningRow, Nothing}},                                          // 8xx
    {SampleOffset, {SampleOffsetRow, Nothing}},                                      // 9xx
    {VolumeSlide, {VolumeSlideRow, VolumeSlideTick}},                                // Axy
    {PositionJump, {PositionJumpRow, Nothing}},                                      // Bxx
    {SetVolume, {SetVolumeRow, Nothing}},                                            // Cxx
    {PatternBreak, {PatternBreakRow, Nothing}},                                      // Dxy
    {Extended, {ExtendedRow, ExtendedTick}},                                         // Exy, by ExtendedEffects
    {SpeedOrTempo, {SpeedOrTempoRow, Nothing}},                                      // Fxx
    {GlobalVolume, {GlobalVolumeRow, Nothing}},                                      // Gxx
    {GlobalVolumeSlide, {GlobalVolumeSlideRow, GlobalVolumeSlideTick}},              // Hxy
    {KeyOff, {Nothing, KeyOffTick}},                                                 // Kxx
    {EnvelopePosition, {EnvelopePositionRow, Nothing}},                              // Lxx
    {PanningSlide, {PanningSlideRow, PanningSlideTick}},                             // Pxy
    {MultiRetrigger, {MultiRetriggerRow, MultiRetriggerTick}},                       // Rxy
    {Tremor, {TremorRow, TremorTick}},                                               // Txy
    {ExtraFinePortamento, {ExtraFinePortamentoRow, Nothing}},                        // Xxy
};

constexpr int EffectNumbers = 36;
constexpr std::array<EffectRule, EffectNumbers> EffectTable = [] {
  std::array<EffectRule, EffectNumbers> table{};
  for (const NumberedEffect& numbered : EffectList) table[numbered.effect] = numbered.rule;
  return table;
}();

const EffectRule& EffectRuleOf(uint8_t effect) {
  static constexpr EffectRule None{};
  return effect < EffectNumbers ? EffectTable[effect] : None;
}

// ------------------------------------------------------------------ how a row's cell takes its note

// Four effects change that, not what follows it, so they act where ProcessRowChannel takes the
// note rather than in their parts above: tone portamento (3, 5 and the volume column's F) glides
// to the note instead of starting it, E5y gives the note a finetune of its own, K00 releases the
// note on tick 0, and EDy holds it back until tick y.

// The period of a note with the sample's finetune, or with the finetune an E5x on the same row
// gives that note alone: (x - 8) x 16.
int CellNotePeriod(const Song& song, const Channel& channel, const Sample& sample, const PatternCell& cell) {
  int finetune = sample.finetune;
  if (cell.effect == Extended && cell.parameter >> 4 == FinetuneCommand) {
    finetune = ((cell.parameter & 0x0F) - 8) * 16;
  }
  return NotePeriod(channel.realNote, finetune, IsLinear(song));
}

// A cell that glides to its note rather than starting it: tone portamento as effect 3 or 5 or
// in the volume column.
bool IsPortamentoCell(const PatternCell& cell) {
  return cell.effect == TonePortamento || cell.effect == TonePortamentoVolumeSlide ||
         cell.volume >> 4 == VolumeColumnPortamento;
}

// A cell whose note waits for a later tick of its row (EDx, x > 0; ED0 plays on tick 0).
bool IsDelayedNote(const PatternCell& cell) {
  return cell.effect == Extended && cell.parameter >> 4 == NoteDelayCommand && (cell.parameter & 0x0F) != 0;
}

// A cell that releases the note: the key-off note, or K00 (a later K waits for its tick).
bool IsKeyOffCell(const PatternCell& cell) {
  return cell.note == KeyOffNote || (cell.effect == KeyOff && cell.parameter == 0);
}

// Steps the volume and the panning envelope where the instrument has them on and they have not finished.
void StepEnvelopes(Channel& channel, const Instrument& instrument) {
  if ((instrument.volumeEnvelope.type & EnvelopeOn) && !channel.volumeEnvelope.finished) {
    StepEnvelope(channel, channel.volumeEnvelope, instrument.volumeEnvelope, VolumeChanged);
  }
  if ((instrument.panningEnvelope.type & EnvelopeOn) && !channel.panningEnvelope.finished) {
    StepEnvelope(channel, channel.panningEnvelope, instrument.panningEnvelope, PanningChanged);
  }
}

void FadeOut(Channel& channel, const Instrument& instrument) {
  if (channel.keyOff == 0) return;
  channel.fadeOutLevel = std::max(channel.fadeOutLevel - instrument.fadeOut, 0);
  channel.updateFlags |= VolumeChanged;
}

// ------------------------------------------------------------------ rows and ticks

// Tick 0 of a row on one channel: the row's note is taken as its cell's effects say, then the
// volume column, the envelopes and the rest of the effect act. The voice update follows once
// every channel has run.
const Sample* ProcessRowChannel(Song& song, Channel& channel, const PatternCell& cell) {
  const uint8_t n = cell.note;
  const bool hasNote = n != 0 && n != KeyOffNote;
  const bool portamento = IsPortamentoCell(cell);
  if (cell.instrument != 0 && !portamento) channel.instrument = static_cast<uint8_t>(cell.instrument - 1);
  if (hasNote && !portamento) channel.note = static_cast<uint8_t>(n - 1);
  const Lookup found = LookUp(song, channel);
  const Sample& sample = *found.sample;
  const Instrument& instrument = *found.instrument;

  // What a delayed note leaves as it was until its tick.
  const int heldVolume = channel.volume;
  const int heldPeriod = channel.period;
  const int heldPanning = channel.panning;
  channel.volumeDelta = 0;
  channel.updateFlags = 0;

  if (hasNote) {
    channel.realNote = static_cast<uint8_t>(n - 1 + sample.relativeNote);
    channel.notePeriod = CellNotePeriod(song, channel, sample, cell);
    // A glide keeps the sounding note and heads for the new one (its effect's tick-0 part).
    if (!portamento) {
      channel.period = channel.notePeriod;
      // A new note starts its vibrato from the beginning unless the waveform keeps its place.
      if ((channel.waveforms & 0x0F) < 4) channel.vibratoPosition = 0;
      channel.updateFlags |= TriggerNote;
    }
  }
  channel.periodDelta = 0;
  channel.updateFlags |= PitchChanged | VolumeChanged;
  if (cell.instrument != 0) ResetChannelInstrument(channel, sample);
  // The fade-out of an earlier key off goes on; a key off on this row fades from the next tick.
  FadeOut(channel, instrument);
  if (IsKeyOffCell(cell)) KeyOffChannel(channel, instrument);
  VolumeColumnRule(cell.volume).row(CallWith(song, channel, instrument, sample, cell, cell.volume));

  StepEnvelopes(channel, instrument);

  if (IsDelayedNote(cell)) {
    // The note starts on its tick (NoteDelayTick). Until then the channel keeps its volume,
    // period and panning and starts nothing; what the row did to the instrument's state (the
    // envelopes, the fade-out) stays.
    channel.volume = heldVolume;
    channel.period = heldPeriod;
    channel.panning = heldPanning;
    channel.updateFlags &= static_cast<uint8_t>(~NoteUpdateBits);
  }
  EffectRuleOf(cell.effect).row(CallWith(song, channel, instrument, sample, cell, cell.parameter));
  ApplyAutoVibrato(channel, instrument);
  return &sample;
}

const Sample* ProcessTickChannel(Song& song, Channel& channel, const PatternCell& cell) {
  const Lookup found = LookUp(song, channel);
  const Sample& sample = *found.sample;
  const Instrument& instrument = *found.instrument;
  channel.volumeDelta = 0;
  channel.periodDelta = 0;
  channel.updateFlags = 0;
  StepEnvelopes(channel, instrument);
  FadeOut(channel, instrument);
  VolumeColumnRule(cell.volume).tick(CallWith(song, channel, instrument, sample, cell, cell.volume));
  EffectRuleOf(cell.effect).tick(CallWith(song, channel, instrument, sample, cell, cell.parameter));
  ApplyAutoVibrato(channel, instrument);
  return &sample;
}

using ChannelTick = const Sample* (*)(Song& song, Channel& channel, const PatternCell& cell);

// Runs `tick` on every channel, then hands every channel to its voice: only once all channels
// have run their effects, so what one channel changes for all (the global volume) is heard on
// every channel in the same tick.
void RunChannels(Song& song, ChannelBank& channels, VoicePool& voices, ChannelTick tick) {
  const int active = ActiveChannels(song);
  std::array<const Sample*, ChannelCount> samples{};
  for (int index = 0; index < active; ++index) {
    samples[index] = tick(song, channels[index], CellAt(song, index));
  }
  for (int index = 0; index < active; ++index) UpdateVoice(voices, channels[index], *samples[index], song);
}

}  // namespace

void SetTempo(Song& song, int tempo) {
  // A tempo of 0 would make ticks endless; nothing slower than 1 is kept.
  song.tempo = std::max(tempo, 1);
  song.samplesPerTick = std::max(MixRate * 5 / 2 / song.tempo, 1);
}

void ProcessRow(Song& song, ChannelBank& channels, VoicePool& voices) {
  song.nextRow = -1;
  song.nextOrder = -1;
  song.positionJumped = false;
  RunChannels(song, channels, voices, ProcessRowChannel);
}

void ProcessTick(Song& song, ChannelBank& channels, VoicePool& voices) {
  RunChannels(song, channels, voices, ProcessTickChannel);
}

void SongTick(Song& song, ChannelBank& channels, VoicePool& voices) {
  if (song.tickCounter == 0) {
    if (song.nextOrder >= 0) song.currentOrder = song.nextOrder;
    if (song.nextRow >= 0) song.currentRow = song.nextRow;
    // A break, loop or restart may name a row or order position the song does not have:
    // such a jump lands on row 0 or order position 0 instead.
    if (song.currentOrder >= std::max<int>(song.songLength, 1)) song.currentOrder = 0;
    if (song.currentRow >= CurrentRowCount(song)) song.currentRow = 0;
    ProcessRow(song, channels, voices);
    if (song.nextRow == -1) {
      song.nextRow = song.currentRow + 1;
      if (song.nextRow >= CurrentRowCount(song)) {
        song.nextRow = 0;
        song.nextOrder = song.currentOrder + 1;
        if (song.nextOrder >= song.songLength) song.nextOrder = song.restartPosition;
      }
    }
  } else {
    ProcessTick(song, channels, voices);
  }
  song.tickCounter += 1;
  if (song.tickCounter >= std::max(song.speed, 1) + song.patternDelay) {
    song.tickCounter = 0;
    song.patternDelay = 0;
  }
}

void ResetSongPosition(Song& song) {
  song.globalVolume = song.initialGlobalVolume;
  song.nextRow = -1;
  song.nextOrder = -1;
  song.speed = song.defaultSpeed;
  // A header tempo of 0 would stop time; such a module plays at the usual 125 instead.
  SetTempo(song, song.defaultTempo != 0 ? song.defaultTempo : 125);
  song.currentRow = 0;
  song.currentOrder = 0;
  song.samplesLeftInTick = 0;
  song.tickCounter = 0;
  song.patternDelay = 0;
  song.positionJumped = false;
}

void ResetChannelsAndVoices(ChannelBank& channels, VoicePool& voices) {
  for (int i = 0; i < ChannelCount; ++i) {
    channels[i] = Channel{};
    channels[i].voice = i;
  }
  for (int i = 0; i < VoiceCount; ++i) {
    voices[i] = Voice{};
    voices[i].index = i;
    voices[i].stepInteger = 1;
    voices[i].stepFraction = 0;
  }
}
