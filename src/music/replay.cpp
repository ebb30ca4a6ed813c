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

// The extended effect (Exy): the command in the high nibble of the parameter, its value in the low.
enum class ExtendedEffect : uint8_t {
  FinePortamentoUp = 0x1,
  FinePortamentoDown = 0x2,
  VibratoWaveform = 0x4,
  Finetune = 0x5,
  PatternLoop = 0x6,
  TremoloWaveform = 0x7,
  SetPanning = 0x8,
  RetriggerNote = 0x9,
  FineVolumeUp = 0xA,
  FineVolumeDown = 0xB,
  NoteCut = 0xC,
  NoteDelay = 0xD,
  PatternDelay = 0xE,
};

ExtendedEffect ExtendedCommand(uint8_t parameter) {
  return static_cast<ExtendedEffect>(parameter >> 4);
}

// The volume column: the command in the high nibble of the byte, its value in the low. Bytes
// 0x10 to 0x50 set the volume 0 to 64.
enum class VolumeCommand : uint8_t {
  Volume0To15 = 0x1,
  Volume16To31 = 0x2,
  Volume32To47 = 0x3,
  Volume48To63 = 0x4,
  Volume64 = 0x5,
  SlideDown = 0x6,
  SlideUp = 0x7,
  FineSlideDown = 0x8,
  FineSlideUp = 0x9,
  VibratoSpeed = 0xA,
  Vibrato = 0xB,
  SetPanning = 0xC,
  PanningSlideLeft = 0xD,
  PanningSlideRight = 0xE,
  TonePortamento = 0xF,
};

VolumeCommand VolumeColumnCommand(uint8_t volume) {
  return static_cast<VolumeCommand>(volume >> 4);
}

// |sin| over a half period of 32 positions, scaled to 0..256.
const std::array<int, 32>& SineTable() {
  static const std::array<int, 32> table = [] {
    std::array<int, 32> values{};
    for (int p = 0; p < 32; ++p) values[p] = static_cast<int>(std::abs(std::sin(p * std::numbers::pi / 32.0)) * 256.0);
    return values;
  }();
  return table;
}

int SineShape(int position) {
  return SineTable()[position & 31];
}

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

void SlideVolume(Channel& channel) {
  const int up = channel.volumeSlideMemory >> 4;
  AddVolume(channel, up != 0 ? up : -(channel.volumeSlideMemory & 0x0F));
}

void StepTonePortamento(Channel& channel) {
  const int speed = 4 * channel.portamentoSpeed;
  if (channel.period < channel.portamentoTarget) {
    channel.period = std::min(channel.period + speed, channel.portamentoTarget);
  } else if (channel.period > channel.portamentoTarget) {
    channel.period = std::max(channel.period - speed, channel.portamentoTarget);
  }
  channel.updateFlags |= PitchChanged;
}

// Vibrato bends the pitch down first in both frequency modes; the two modes apply a period
// delta with opposite signs, so period mode turns it round.
void ApplyVibrato(Channel& channel, bool linear) {
  const int p = channel.vibratoPosition;
  int value = 255;
  switch ((channel.waveforms & 0x0F) % 4) {
    case 0:
      value = SineShape(p);
      break;
    case 1:
      value = p >= 0 ? p * 8 : 255 - ((p * 8) & 255);
      break;
    default:
      break;
  }
  const int delta = (value * channel.vibratoDepth / 32) & ~3;
  channel.periodDelta = (p >= 0) == linear ? -delta : delta;
  channel.updateFlags |= PitchChanged;
}

// The next position of a vibrato or tremolo wave, which runs from -32 to 31 and wraps.
int8_t NextWavePosition(int position, int speed) {
  int next = position + speed;
  if (next > 31) next -= 64;
  return static_cast<int8_t>(next);
}

void AdvanceVibrato(Channel& channel) {
  channel.vibratoPosition = NextWavePosition(channel.vibratoPosition, channel.vibratoSpeed);
}

void ApplyTremolo(Channel& channel) {
  const int p = channel.tremoloPosition;
  int value = 255;
  switch ((channel.waveforms >> 4) % 4) {
    case 0:
    case 3:
      value = SineShape(p);
      break;
    case 1:
      value = p >= 0 ? (p & 31) * 8 : 255 - (p & 31) * 8;
      break;
    default:
      break;
  }
  const int delta = channel.tremoloDepth * value / 64;
  channel.volumeDelta = p >= 0 ? std::min(delta, 64 - channel.volume) : -std::min(delta, channel.volume);
  channel.tremoloPosition = NextWavePosition(p, channel.tremoloSpeed);
  channel.updateFlags |= VolumeChanged;
}

void StepTremor(Channel& channel) {
  if (channel.tremorCounter >= channel.tremorOnTicks) channel.volumeDelta = -channel.volume;
  channel.tremorCounter = static_cast<uint8_t>(channel.tremorCounter + 1);
  if (channel.tremorCounter >= channel.tremorOnTicks + channel.tremorOffTicks) channel.tremorCounter = 0;
  channel.updateFlags |= VolumeChanged;
}

void Retrigger(Channel& channel) {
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

// Tick 0 plays the base note; a later tick t plays offset (speed - t) mod 3: 0 the base, 1 x
// and 2 y, so speed 6 goes base, y, x, base, y, x.
int ArpeggioPhase(int speed, int tick) {
  return ((std::max(speed, 1) - tick) % 3 + 3) % 3;
}

void ArpeggioTick(const Song& song, Channel& channel, const Sample& sample, uint8_t parameter) {
  const int phase = ArpeggioPhase(song.speed, song.tickCounter);
  const int semitones = phase == 0 ? 0 : phase == 1 ? parameter >> 4 : parameter & 0x0F;
  if (IsLinear(song)) {
    channel.periodDelta = semitones * 64;
  } else {
    channel.periodDelta = NotePeriod(channel.realNote + semitones, sample.finetune, false) -
                          NotePeriod(channel.realNote, sample.finetune, false);
  }
  channel.updateFlags |= PitchChanged;
}

// The row-tick form of a volume-column command.
void VolumeColumnRow(Channel& channel, uint8_t v) {
  // The slides 6x, 7x, Dx and Ex act on the later ticks only.
  const int y = v & 0x0F;
  switch (VolumeColumnCommand(v)) {
    case VolumeCommand::Volume0To15:
    case VolumeCommand::Volume16To31:
    case VolumeCommand::Volume32To47:
    case VolumeCommand::Volume48To63:
      channel.volume = v - 0x10;
      channel.updateFlags |= VolumeChanged;
      break;
    case VolumeCommand::Volume64:
      if (v == 0x50) {
        channel.volume = 64;
        channel.updateFlags |= VolumeChanged;
      }
      break;
    case VolumeCommand::FineSlideDown:
      AddVolume(channel, -y);
      break;
    case VolumeCommand::FineSlideUp:
      AddVolume(channel, y);
      break;
    case VolumeCommand::VibratoSpeed:
      channel.vibratoSpeed = static_cast<uint8_t>(y);
      break;
    case VolumeCommand::Vibrato:
      if (y != 0) channel.vibratoDepth = static_cast<uint8_t>(y);
      break;
    case VolumeCommand::SetPanning:
      channel.panning = y * 16;
      channel.updateFlags |= PanningChanged;
      break;
    case VolumeCommand::TonePortamento:
      if (y != 0) channel.portamentoSpeed = static_cast<uint8_t>(y * 16);
      channel.portamentoTarget = channel.notePeriod;
      break;
    default:
      break;
  }
}

void VolumeColumnTick(Channel& channel, uint8_t v, bool linear) {
  const int y = v & 0x0F;
  switch (VolumeColumnCommand(v)) {
    case VolumeCommand::SlideDown:
      AddVolume(channel, -y);
      break;
    case VolumeCommand::SlideUp:
      AddVolume(channel, y);
      break;
    case VolumeCommand::Vibrato:
      if (y != 0) channel.vibratoDepth = static_cast<uint8_t>(y);
      ApplyVibrato(channel, linear);
      AdvanceVibrato(channel);
      break;
    case VolumeCommand::PanningSlideLeft:
      channel.panning -= y;
      channel.updateFlags |= PanningChanged;
      break;
    case VolumeCommand::PanningSlideRight:
      channel.panning += y;
      channel.updateFlags |= PanningChanged;
      break;
    case VolumeCommand::TonePortamento:
      StepTonePortamento(channel);
      break;
    default:
      break;
  }
}

constexpr uint8_t NoteUpdateBits = PitchChanged | VolumeChanged | PanningChanged | TriggerNote;

void ExtendedRow(Song& song, Channel& channel, uint8_t parameter) {
  const int y = parameter & 0x0F;
  switch (ExtendedCommand(parameter)) {
    case ExtendedEffect::FinePortamentoUp:
      if (y != 0) channel.finePortamentoUpMemory = static_cast<uint8_t>(y);
      channel.period -= 4 * channel.finePortamentoUpMemory;
      LimitPeriod(channel);
      break;
    case ExtendedEffect::FinePortamentoDown:
      if (y != 0) channel.finePortamentoDownMemory = static_cast<uint8_t>(y);
      channel.period += 4 * channel.finePortamentoDownMemory;
      LimitPeriod(channel);
      break;
    case ExtendedEffect::VibratoWaveform:
      channel.waveforms = static_cast<uint8_t>((channel.waveforms & 0xF0) | y);
      break;
    case ExtendedEffect::PatternLoop:
      if (y == 0) {
        channel.patternLoopRow = song.currentRow;
      } else {
        channel.patternLoopCounter = channel.patternLoopCounter == 0 ? y : channel.patternLoopCounter - 1;
        if (channel.patternLoopCounter != 0) song.nextRow = channel.patternLoopRow;
      }
      break;
    case ExtendedEffect::TremoloWaveform:
      channel.waveforms = static_cast<uint8_t>((channel.waveforms & 0x0F) | y << 4);
      break;
    case ExtendedEffect::SetPanning:
      channel.panning = y * 16;
      channel.updateFlags |= PanningChanged;
      break;
    case ExtendedEffect::FineVolumeUp:
      if (y != 0) channel.fineVolumeUpMemory = static_cast<uint8_t>(y);
      AddVolume(channel, channel.fineVolumeUpMemory);
      break;
    case ExtendedEffect::FineVolumeDown:
      if (y != 0) channel.fineVolumeDownMemory = static_cast<uint8_t>(y);
      AddVolume(channel, -channel.fineVolumeDownMemory);
      break;
    case ExtendedEffect::NoteCut:
      if (y == 0) {  // EC0 cuts at once
        channel.volume = 0;
        channel.updateFlags |= VolumeChanged;
      }
      break;
    case ExtendedEffect::PatternDelay:
      song.patternDelay = y * song.speed;
      break;
    default:
      break;
  }
}

// The row-tick part of an effect. The effects that change how the row's note is taken (tone
// portamento 3 and 5 and the volume column's F, key off K00, finetune E5x, note delay EDx) do
// that in ProcessRowChannel, together with the note; what else they do is here.
void EffectRow(Song& song, Channel& channel, const Sample& sample, const Instrument& instrument,
               const PatternCell& cell) {
  const uint8_t p = cell.parameter;
  const int x = p >> 4;
  const int y = p & 0x0F;
  switch (cell.effect) {
    case PortamentoUp:
      if (p != 0) channel.portamentoUpMemory = p;
      break;
    case PortamentoDown:
      if (p != 0) channel.portamentoDownMemory = p;
      break;
    case TonePortamento:
      if (p != 0) channel.portamentoSpeed = p;
      channel.portamentoTarget = channel.notePeriod;
      channel.updateFlags &= static_cast<uint8_t>(~PitchChanged);
      break;
    case Vibrato:
      if (x != 0) channel.vibratoSpeed = static_cast<uint8_t>(x);
      if (y != 0) channel.vibratoDepth = static_cast<uint8_t>(y);
      ApplyVibrato(channel, IsLinear(song));
      break;
    case TonePortamentoVolumeSlide:
      channel.portamentoTarget = channel.notePeriod;
      if (p != 0) channel.volumeSlideMemory = p;
      channel.updateFlags &= static_cast<uint8_t>(~PitchChanged);
      break;
    case VibratoVolumeSlide:
      if (p != 0) channel.volumeSlideMemory = p;
      ApplyVibrato(channel, IsLinear(song));
      break;
    case Tremolo:
      if (x != 0) channel.tremoloSpeed = static_cast<uint8_t>(x);
      if (y != 0) channel.tremoloDepth = static_cast<uint8_t>(y);
      break;
    case SetPanning:
      channel.panning = p;
      channel.updateFlags |= PanningChanged;
      break;
    case SampleOffset: {
      if (p != 0) channel.sampleOffsetMemory = p;
      if (!(channel.updateFlags & TriggerNote)) break;  // without a note only the memory changes
      const uint32_t offset = static_cast<uint32_t>(channel.sampleOffsetMemory) * 256;
      if (offset >= sample.loopStart + sample.loopLength) {
        channel.updateFlags &= static_cast<uint8_t>(~TriggerNote);
        channel.updateFlags |= RestartPosition;
      } else {
        channel.startOffset = offset;
      }
      break;
    }
    case VolumeSlide:
      if (p != 0) channel.volumeSlideMemory = p;
      break;
    case PositionJump:
      song.nextRow = 0;
      song.nextOrder = p >= song.songLength ? 0 : p;
      song.positionJumped = true;
      break;
    case SetVolume:
      channel.volume = std::min<int>(p, 64);
      channel.updateFlags |= VolumeChanged;
      break;
    case PatternBreak: {
      const int row = x * 10 + y;
      song.nextRow = row > 63 ? 0 : row;
      if (!song.positionJumped) song.nextOrder = song.currentOrder + 1;
      if (song.nextOrder >= song.songLength) song.nextOrder = 0;
      break;
    }
    case Extended:
      ExtendedRow(song, channel, p);
      break;
    case SpeedOrTempo:
      if (p < 32) {
        song.speed = p;
      } else {
        SetTempo(song, p);
      }
      break;
    case GlobalVolume:
      song.globalVolume = std::min<int>(p, 64);
      channel.updateFlags |= VolumeChanged;
      break;
    case GlobalVolumeSlide:
      if (p != 0) song.globalSlideMemory = p;
      break;
    case EnvelopePosition:
      if (instrument.volumeEnvelope.type & EnvelopeOn) {
        SetEnvelopePosition(channel.volumeEnvelope, instrument.volumeEnvelope, p);
      }
      break;
    case PanningSlide:
      if (p != 0) channel.panningSlideMemory = p;
      channel.updateFlags |= PanningChanged;
      break;
    case MultiRetrigger:
      if (p != 0) {
        channel.retriggerInterval = static_cast<uint8_t>(y);
        channel.retriggerVolumeType = static_cast<uint8_t>(x);
      }
      break;
    case Tremor:
      if (p != 0) {
        channel.tremorOnTicks = static_cast<uint8_t>(x + 1);
        channel.tremorOffTicks = static_cast<uint8_t>(y + 1);
      }
      StepTremor(channel);
      break;
    case ExtraFinePortamento:
      if (x == 1) {
        if (y != 0) channel.extraFineUpMemory = static_cast<uint8_t>(y);
        channel.period -= channel.extraFineUpMemory;
      } else if (x == 2) {
        if (y != 0) channel.extraFineDownMemory = static_cast<uint8_t>(y);
        channel.period += channel.extraFineDownMemory;
      }
      LimitPeriod(channel);
      break;
    default:
      break;
  }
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

void ExtendedTick(Song& song, Channel& channel, const Sample& sample, const PatternCell& cell) {
  const int y = cell.parameter & 0x0F;
  switch (ExtendedCommand(cell.parameter)) {
    case ExtendedEffect::RetriggerNote:
      if (y != 0 && song.tickCounter % y == 0) channel.updateFlags |= TriggerNote | PitchChanged | VolumeChanged;
      break;
    case ExtendedEffect::NoteCut:
      if (song.tickCounter == y) {
        channel.volume = 0;
        channel.updateFlags |= VolumeChanged;
      }
      break;
    case ExtendedEffect::NoteDelay:
      if (y == 0) break;
      if (song.tickCounter == y) {
        ResetChannelInstrument(channel, sample);
        channel.period = channel.notePeriod;
        channel.updateFlags |= PitchChanged;
        if (cell.volume != 0) VolumeColumnRow(channel, cell.volume);
        channel.updateFlags |= TriggerNote;
      } else {
        channel.updateFlags &= static_cast<uint8_t>(~NoteUpdateBits);
      }
      break;
    default:
      break;
  }
}

void EffectTick(Song& song, Channel& channel, const Sample& sample, const Instrument& instrument,
                const PatternCell& cell) {
  const uint8_t p = cell.parameter;
  switch (cell.effect) {
    case Arpeggio:
      if (p != 0) ArpeggioTick(song, channel, sample, p);
      break;
    case PortamentoUp:
      channel.period = std::max(channel.period - 4 * channel.portamentoUpMemory, 56);
      channel.periodDelta = 0;
      channel.updateFlags |= PitchChanged;
      break;
    case PortamentoDown:
      channel.period += 4 * channel.portamentoDownMemory;
      LimitPeriod(channel);
      channel.periodDelta = 0;
      channel.updateFlags |= PitchChanged;
      break;
    case TonePortamento:
      channel.periodDelta = 0;
      StepTonePortamento(channel);
      break;
    case Vibrato:
      ApplyVibrato(channel, IsLinear(song));
      AdvanceVibrato(channel);
      break;
    case TonePortamentoVolumeSlide:
      channel.periodDelta = 0;
      StepTonePortamento(channel);
      SlideVolume(channel);
      break;
    case VibratoVolumeSlide:
      ApplyVibrato(channel, IsLinear(song));
      AdvanceVibrato(channel);
      SlideVolume(channel);
      break;
    case Tremolo:
      ApplyTremolo(channel);
      break;
    case VolumeSlide:
      SlideVolume(channel);
      break;
    case Extended:
      ExtendedTick(song, channel, sample, cell);
      break;
    case GlobalVolumeSlide:
      song.globalVolume = Slide(song.globalVolume, song.globalSlideMemory, 64);
      break;
    case PanningSlide:
      channel.panning = Slide(channel.panning, channel.panningSlideMemory, 255);
      channel.updateFlags |= PanningChanged;
      break;
    case KeyOff:
      if (p == song.tickCounter) KeyOffChannel(channel, instrument);
      break;
    case MultiRetrigger:
      if (channel.retriggerInterval != 0 && song.tickCounter % channel.retriggerInterval == 0) Retrigger(channel);
      break;
    case Tremor:
      StepTremor(channel);
      break;
    default:
      break;
  }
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

// The period of a note with the sample's finetune, or with the finetune an E5x on the same row
// gives that note alone: (x - 8) x 16.
int CellNotePeriod(const Song& song, const Channel& channel, const Sample& sample, const PatternCell& cell) {
  int finetune = sample.finetune;
  if (cell.effect == Extended && ExtendedCommand(cell.parameter) == ExtendedEffect::Finetune) {
    finetune = ((cell.parameter & 0x0F) - 8) * 16;
  }
  return NotePeriod(channel.realNote, finetune, IsLinear(song));
}

// A cell that glides to its note rather than starting it: tone portamento as effect 3 or 5 or
// in the volume column.
bool IsPortamentoCell(const PatternCell& cell) {
  return cell.effect == TonePortamento || cell.effect == TonePortamentoVolumeSlide ||
         VolumeColumnCommand(cell.volume) == VolumeCommand::TonePortamento;
}

// A cell whose note waits for a later tick of its row (EDx, x > 0; ED0 plays on tick 0).
bool IsDelayedNote(const PatternCell& cell) {
  return cell.effect == Extended && ExtendedCommand(cell.parameter) == ExtendedEffect::NoteDelay &&
         (cell.parameter & 0x0F) != 0;
}

// A cell that releases the note: the key-off note, or K00 (a later K waits for its tick).
bool IsKeyOffCell(const PatternCell& cell) {
  return cell.note == KeyOffNote || (cell.effect == KeyOff && cell.parameter == 0);
}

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
    // A glide keeps the sounding note and heads for the new one (EffectRow, VolumeColumnRow).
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
  if (cell.volume != 0) VolumeColumnRow(channel, cell.volume);

  StepEnvelopes(channel, instrument);

  if (IsDelayedNote(cell)) {
    // The note starts on its tick (ExtendedTick). Until then the channel keeps its volume,
    // period and panning and starts nothing; what the row did to the instrument's state (the
    // envelopes, the fade-out) stays.
    channel.volume = heldVolume;
    channel.period = heldPeriod;
    channel.panning = heldPanning;
    channel.updateFlags &= static_cast<uint8_t>(~NoteUpdateBits);
  }
  EffectRow(song, channel, sample, instrument, cell);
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
  if (cell.volume != 0) VolumeColumnTick(channel, cell.volume, IsLinear(song));
  EffectTick(song, channel, sample, instrument, cell);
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
