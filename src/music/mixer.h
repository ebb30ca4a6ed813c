// The software mixer: voices playing samples with interpolation, loops and gain ramps into a
// stereo float buffer, and the conversion of that buffer to 16-bit PCM.
#pragma once

#include <cstdint>

#include "music/song.h"

inline constexpr int MixRate = 44100;
inline constexpr int VoiceCount = 64;
inline constexpr int RampLength = 128 * MixRate / 44100;  // frames over which a gain change glides

struct Voice {
  int index = 0;                   // 0..63; the twin is index + 32 below 32, index - 32 otherwise
  int volume = 0;                  // 0..127
  int panning = 0;                 // 0..255; 255 fully left, 0 fully right
  uint32_t startOffset = 0;        // where the next trigger starts the sample
  const Sample* sample = nullptr;  // null: idle
  int targetGain1 = 0;             // left, 0..127 on a scale where 255 is unity
  int targetGain2 = 0;             // right
  uint32_t position = 0;           // samples
  uint32_t positionFraction = 0;   // units of 2^-32
  uint32_t stepFraction = 0;
  int32_t stepInteger = 1;
  int direction = 1;  // 1 forward, 2 backward (ping-pong loops only)
  int rampTarget1 = 0;
  int rampTarget2 = 0;
  int currentGain1 = 0;  // applied gain times 256
  int currentGain2 = 0;
  float rampIncrement1 = 0.0f;  // per frame, unity-gain units
  float rampIncrement2 = 0.0f;
  int rampFramesLeft = 0;
};

inline constexpr int VoiceForward = 1;
inline constexpr int VoiceBackward = 2;

// Adds `count` stereo frames of every voice (0..63 in order) into `frames` (2 x count floats,
// left first). The caller zeroes the frames first. count <= 0 does nothing.
void MixVoices(float* frames, int count);

// Converts `frameCount` stereo frames to 16-bit: rounded to nearest (halves to even), limited.
void ConvertToPcm16(int16_t* destination, const float* source, int frameCount);
