// A pattern channel of the replay: its note, pitch, volume and panning, the state of its
// instrument's envelopes, and the memories of its effects. The replay changes it tick by tick and
// hands it to its mixer voice at the end of every tick.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int ChannelCount = 32;

// Where a channel stands on one envelope of its instrument.
struct EnvelopeState {
  int tickPosition = 0;
  int nextPoint = 0;
  int value = 0;        // 16.16 fixed point
  float output = 0.0f;  // 0..64, the value at full precision
  int step = 0;         // 16.16 fixed point per tick
  uint8_t finished = 0;
};

// Update flag bits, set during a tick and consumed by UpdateVoice.
inline constexpr uint8_t PitchChanged = 1;
inline constexpr uint8_t VolumeChanged = 2;
inline constexpr uint8_t PanningChanged = 4;
inline constexpr uint8_t TriggerNote = 8;
// The playing voice goes back to position 0 of its sample, without a new note (effect 9 past the
// sample's loop end). Nothing to do with the song's restart position in the order table.
inline constexpr uint8_t RewindSample = 32;

struct Channel {
  uint8_t note = 0;  // 0-based
  uint8_t updateFlags = 0;
  int voice = 0;  // index of the channel's current voice
  int period = 0;
  int volume = 0;   // 0..64
  int panning = 0;  // 0..255 when set; volume-column slides may push it outside
  int volumeDelta = 0;
  int periodDelta = 0;
  EnvelopeState volumeEnvelope;
  EnvelopeState panningEnvelope;
  int fadeOutLevel = 0;         // 65536 full
  int autoVibratoPosition = 0;  // 0..255
  int autoVibratoSweep = 0;
  uint8_t keyOff = 0;
  uint8_t instrument = 0;  // 0-based
  uint8_t realNote = 0;
  int notePeriod = 0;
  int sampleOffsetMemory = 0;
  uint32_t startOffset = 0;  // where the next trigger starts the sample (effect 9); 0 once started
  uint8_t portamentoDownMemory = 0;
  uint8_t portamentoUpMemory = 0;
  uint8_t extraFineDownMemory = 0;
  uint8_t extraFineUpMemory = 0;
  uint8_t volumeSlideMemory = 0;
  uint8_t panningSlideMemory = 0;
  uint8_t retriggerVolumeType = 0;
  uint8_t retriggerInterval = 0;
  int portamentoTarget = 0;
  uint8_t portamentoSpeed = 0;
  int8_t vibratoPosition = 0;  // -32..31
  uint8_t vibratoSpeed = 0;
  uint8_t vibratoDepth = 0;
  int8_t tremoloPosition = 0;  // -32..31
  uint8_t tremoloSpeed = 0;
  uint8_t tremoloDepth = 0;
  uint8_t tremorCounter = 0;
  uint8_t tremorOnTicks = 0;
  uint8_t tremorOffTicks = 0;
  int patternLoopRow = 0;
  int patternLoopCounter = 0;
  uint8_t waveforms = 0;  // low nibble vibrato, high nibble tremolo
  uint8_t fineVolumeUpMemory = 0;
  uint8_t fineVolumeDownMemory = 0;
  uint8_t finePortamentoUpMemory = 0;
  uint8_t finePortamentoDownMemory = 0;
};

// The replay's channels; channel i starts out on voice i.
using ChannelBank = std::array<Channel, ChannelCount>;
