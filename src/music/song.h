// Module data of a loaded Extended Module: patterns, instruments, samples and the Song record.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "music/channel.h"
#include "music/file_callbacks.h"

// One cell of a pattern, as unpacked by the loader.
struct PatternCell {
  uint8_t note = 0;        // 0 none, 1..96 C-0..B-7, 255 key off
  uint8_t instrument = 0;  // 0 none, 1..128
  uint8_t volume = 0;      // volume-column byte
  uint8_t effect = 0;      // 0..35
  uint8_t parameter = 0;
};

inline constexpr uint8_t KeyOffNote = 255;

struct Pattern {
  int rowCount = 0;
  std::vector<PatternCell> cells;  // rowCount x channel count, row by row
};

enum class LoopMode : uint8_t { None, Forward, PingPong };

// Extra values kept after the last sample value: the mixer's interpolation reads one past the
// end, and its loads of up to 32 neighbouring values at once up to 32 past it.
inline constexpr uint32_t SampleGuardValues = 32;

struct Sample {
  std::vector<int16_t> data;  // length + SampleGuardValues values, empty when length is 0
  uint32_t length = 0;        // in samples
  uint32_t loopStart = 0;     // a sample without a loop has loop start 0 and loop length = length
  uint32_t loopLength = 0;
  uint8_t volume = 0;   // 0..64
  int8_t finetune = 0;  // 1/128 semitone
  int panning = 0;      // 0..255
  uint8_t bits = 16;
  LoopMode loopMode = LoopMode::None;
  int8_t relativeNote = 0;
};

struct EnvelopePoint {
  uint16_t x = 0;  // ticks
  uint16_t y = 0;  // 0..64
};

inline constexpr int MaxSamplesPerInstrument = 16;
inline constexpr int MaxEnvelopePoints = 12;
inline constexpr int KeyMapSize = 96;

// Envelope type bits.
inline constexpr uint8_t EnvelopeOn = 1;
inline constexpr uint8_t EnvelopeSustain = 2;
inline constexpr uint8_t EnvelopeLoop = 4;

// A volume or panning envelope of an instrument. The loader keeps the count within the points
// and turns off the sustain and loop bits whose points lie past the count.
struct Envelope {
  std::array<EnvelopePoint, MaxEnvelopePoints> points = {};
  uint8_t count = 0;      // points in use, 0..12
  uint8_t type = 0;       // EnvelopeOn, EnvelopeSustain and EnvelopeLoop bits
  uint8_t sustain = 0;    // point index the envelope holds at until key off
  uint8_t loopStart = 0;  // point index the loop returns to
  uint8_t loopEnd = 0;    // point index where the loop turns back
};

struct Instrument {
  int sampleCount = 0;                                       // 0..16
  std::array<Sample, MaxSamplesPerInstrument> samples = {};  // slots at and past sampleCount are unused
  std::array<uint8_t, KeyMapSize> keyMap = {};               // sample slot per note
  Envelope volumeEnvelope;
  Envelope panningEnvelope;
  uint8_t vibratoType = 0;
  uint8_t vibratoSweep = 0;
  uint8_t vibratoDepth = 0;
  uint8_t vibratoRate = 0;
  uint16_t fadeOut = 0;  // twice the file's value
};

// The shared silent sample and instrument that stand in wherever a lookup finds nothing.
// Never written and never freed.
extern const Sample EmptySample;
extern const Instrument EmptyInstrument;

// The sample slot `slot` of an instrument; EmptySample for empty or out-of-range slots.
const Sample* InstrumentSample(const Instrument& instrument, int slot);

struct Song;
struct Voice;
// The mixer's voices (music/mixer.h), two for each channel: the one a channel plays on and its
// twin, where a new note starts while the old one fades.
using VoicePool = std::array<Voice, 2 * ChannelCount>;
// The per-tick step of a song on the channels it plays and the voices they play on; the output
// calls the song only through it.
using TickOperation = void (*)(Song& song, ChannelBank& channels, VoicePool& voices);

struct Song {
  std::vector<Pattern> patterns;        // one per pattern slot
  std::vector<Instrument> instruments;  // instrument count entries
  int samplesLeftInTick = 0;
  int samplesPerTick = 0;
  uint16_t songLength = 0;  // at most 256
  uint16_t restartPosition = 0;
  uint16_t channelCount = 0;  // at most 32
  int patternsUsed = 0;
  int patternSlotCount = 0;
  uint16_t instrumentCount = 0;  // at most 128
  uint16_t flags = 0;            // bit 0: linear frequency mode
  uint16_t defaultSpeed = 0;
  uint16_t defaultTempo = 0;
  std::array<uint8_t, 256> orderTable = {};
  uint8_t initialGlobalVolume = 0;
  int globalVolume = 0;  // 0..64
  uint8_t globalSlideMemory = 0;
  int tickCounter = 0;
  int speed = 0;
  int tempo = 0;
  int currentRow = 0;
  int currentOrder = 0;
  int patternDelay = 0;
  int nextRow = -1;
  int nextOrder = -1;
  bool positionJumped = false;            // a B effect was met on the current row
  TickOperation tickOperation = nullptr;  // LoadSong installs the replay's SongTick
  SampleReader sampleReader = nullptr;
};

inline constexpr uint16_t LinearFrequencyFlag = 1;

// Fills `song` from the module behind `handle`, read through `callbacks`. True when accepted.
// Whatever it rejects may leave the song half filled; releasing the song is always safe. The
// tick operation is the caller's to install.
bool LoadModule(Song& song, const FileCallbacks& callbacks, void* handle);
// Whether the module behind `handle` starts with a header LoadModule would accept; reads only the
// signature, the header and the order table.
bool ReadModuleHeader(const FileCallbacks& callbacks, void* handle);
