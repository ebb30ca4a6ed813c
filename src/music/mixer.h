// The software mixer: voices playing samples with interpolation, loops and gain ramps into a
// stereo float buffer, and the conversion of that buffer to 16-bit PCM.
#pragma once

#include <array>
#include <cstdint>

#include "music/song.h"

inline constexpr int MixRate = 44100;
inline constexpr int VoiceCount = 64;
inline constexpr int RampLength = 128;  // frames over which a gain change glides: 2.9 ms

// Gain of a voice at full volume panned fully to one side: half of full scale, so a voice in
// the centre reaches a quarter on each output channel and four loud voices can just clip.
inline constexpr float VoiceFullGain = 0.5f;

struct Voice {
  int index = 0;                   // 0..63; the twin is index + 32 below 32, index - 32 otherwise
  float volume = 0.0f;             // 0..1: volume x envelope x fade-out x global volume
  float panning = 128.0f;          // 0..255: 0 fully left, 128 centre, 255 right
  const Sample* sample = nullptr;  // null: idle
  float targetGainLeft = 0.0f;     // the gains the voice glides to; 1 is unity
  float targetGainRight = 0.0f;
  uint32_t position = 0;          // samples
  uint32_t positionFraction = 0;  // units of 2^-32
  uint32_t stepFraction = 0;
  int32_t stepInteger = 1;
  int direction = 1;            // 1 forward, 2 backward (ping-pong loops only)
  float rampTargetLeft = 0.0f;  // the targets of the ramp under way
  float rampTargetRight = 0.0f;
  float currentGainLeft = 0.0f;  // the gains actually applied
  float currentGainRight = 0.0f;
  float rampIncrementLeft = 0.0f;  // per frame
  float rampIncrementRight = 0.0f;
  int rampFramesLeft = 0;
  // A one-shot sample that ends away from zero fades from its last output to silence over the
  // ramp length instead of stopping dead; these are that last output and the frames still to go.
  float tailLeft = 0.0f;
  float tailRight = 0.0f;
  int tailFramesLeft = 0;
};

inline constexpr int VoiceForward = 1;
inline constexpr int VoiceBackward = 2;

// The voices a song's channels play on: voice i (0..31) is the first voice of channel i and
// voice i + 32 its twin, where a new note starts while the old one fades.
using VoicePool = std::array<Voice, VoiceCount>;

// Adds `count` stereo frames of every voice (0..63 in order) into `frames` (2 x count floats,
// left first). The caller zeroes the frames first. count <= 0 does nothing.
void MixVoices(VoicePool& voices, float* frames, int count);

// The mixer runs eight frames per pass where the processor has AVX2 and FMA, else four (SSE2).
// Tests pass false to reach the four-frame loops on any processor; returns whether the
// eight-frame loops are in use now.
bool AllowWideMixing(bool allowed);

// Converts `frameCount` stereo frames to 16-bit: rounded to nearest (halves to even), limited.
void ConvertToPcm16(int16_t* destination, const float* source, int frameCount);
