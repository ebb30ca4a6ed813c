// The software mixer: linear-interpolating voices with loops and gain ramps, and 16-bit conversion.
#include "music/mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "music/player_state.h"

namespace {

constexpr float GainScale = 1.0f / 255.0f;
constexpr float RampScale = 1.0f / RampLength;
constexpr float FractionScale = 1.0f / 4294967296.0f;

uint64_t Fixed(uint32_t samples) {
  return static_cast<uint64_t>(samples) << 32;
}

// ---- hot spot: the per-frame loops. Positions are 32.32 fixed point; a run never crosses a
// loop boundary, so the loops have no tests beyond their count.

template <bool Backward>
void MixSteady(const int16_t* data, uint64_t& position, uint64_t step, float* out, int count, float gain1,
               float gain2) {
  uint64_t p = position;
  int pairs = count >> 1;
  while (pairs-- > 0) {
    const int16_t* a = data + (p >> 32);
    const float ta = static_cast<float>(static_cast<uint32_t>(p)) * FractionScale;
    const float va = a[0] + ta * static_cast<float>(a[1] - a[0]);
    p = Backward ? p - step : p + step;
    const int16_t* b = data + (p >> 32);
    const float tb = static_cast<float>(static_cast<uint32_t>(p)) * FractionScale;
    const float vb = b[0] + tb * static_cast<float>(b[1] - b[0]);
    p = Backward ? p - step : p + step;
    out[0] += va * gain1;
    out[1] += va * gain2;
    out[2] += vb * gain1;
    out[3] += vb * gain2;
    out += 4;
  }
  if (count & 1) {
    const int16_t* a = data + (p >> 32);
    const float ta = static_cast<float>(static_cast<uint32_t>(p)) * FractionScale;
    const float va = a[0] + ta * static_cast<float>(a[1] - a[0]);
    p = Backward ? p - step : p + step;
    out[0] += va * gain1;
    out[1] += va * gain2;
  }
  position = p;
}

template <bool Backward>
void MixRamped(const int16_t* data, uint64_t& position, uint64_t step, float* out, int count, float& gain1,
               float& gain2, float increment1, float increment2) {
  uint64_t p = position;
  float g1 = gain1;
  float g2 = gain2;
  for (int i = 0; i < count; ++i) {
    const int16_t* a = data + (p >> 32);
    const float t = static_cast<float>(static_cast<uint32_t>(p)) * FractionScale;
    const float v = a[0] + t * static_cast<float>(a[1] - a[0]);
    out[0] += v * g1;
    out[1] += v * g2;
    out += 2;
    g1 += increment1;
    g2 += increment2;
    p = Backward ? p - step : p + step;
  }
  position = p;
  gain1 = g1;
  gain2 = g2;
}

// ---- end of the hot spot

// Frames needed to reach or pass a boundary `distance` away: exact, in 64 bits, so no run can
// step past the guard value whatever the step or sample length.
uint64_t FramesToBoundary(uint64_t distance, uint64_t step) {
  if (distance == 0) return 0;
  if (step == 0) return std::numeric_limits<uint64_t>::max();
  return (distance - 1) / step + 1;
}

// Puts a position that reached its boundary back inside the sample's loop; false when the
// sample has no loop and the voice falls idle. Positions are signed here: the last backward
// step of a run may pass below zero.
bool HandleBoundary(const Sample& sample, int64_t& position, int& direction) {
  const int64_t loopStart = static_cast<int64_t>(Fixed(sample.loopStart));
  const int64_t loopEnd = static_cast<int64_t>(Fixed(sample.loopStart + sample.loopLength));
  const int64_t loopLength = static_cast<int64_t>(Fixed(sample.loopLength));
  if (sample.loopMode == LoopMode::None || loopLength == 0) return false;
  if (sample.loopMode == LoopMode::Forward) {
    if (position >= loopEnd) position -= ((position - loopEnd) / loopLength + 1) * loopLength;
    return true;
  }
  // Ping-pong: mirror at the ends until the position lies inside the loop. Reducing by the
  // period first bounds the mirroring to a few turns however far the position overshot.
  for (int turn = 0; turn < 4; ++turn) {
    if (direction != VoiceBackward && position >= loopEnd) {
      position = loopEnd + (position - loopEnd) % (2 * loopLength);
      position = 2 * loopEnd - position - 1;
      direction = VoiceBackward;
    } else if (direction == VoiceBackward && position <= loopStart) {
      const int64_t under = (loopStart - position) % (2 * loopLength);
      position = under > 0 ? loopStart + under - 1 : loopStart;  // mirrored, never before the loop
      direction = VoiceForward;
    } else {
      break;
    }
  }
  return true;
}

void StartRampIfNeeded(Voice& voice) {
  if (voice.rampFramesLeft > 0 && voice.targetGain1 == voice.rampTarget1 && voice.targetGain2 == voice.rampTarget2) {
    return;
  }
  voice.rampTarget1 = voice.targetGain1;
  voice.rampTarget2 = voice.targetGain2;
  const int difference1 = voice.targetGain1 - voice.currentGain1 / 256;
  const int difference2 = voice.targetGain2 - voice.currentGain2 / 256;
  voice.rampIncrement1 = static_cast<float>(difference1) * GainScale * RampScale;
  voice.rampIncrement2 = static_cast<float>(difference2) * GainScale * RampScale;
  if (difference1 != 0 || difference2 != 0) {
    voice.rampFramesLeft = RampLength;
  } else {
    voice.rampFramesLeft = 0;
    voice.currentGain1 = voice.targetGain1 * 256;
    voice.currentGain2 = voice.targetGain2 * 256;
  }
}

void MixVoice(Voice& voice, float* frames, int count) {
  const Sample& sample = *voice.sample;
  if (sample.length == 0 || sample.data.size() <= sample.length) {
    voice.sample = nullptr;
    voice.position = 0;
    voice.positionFraction = 0;
    return;
  }
  const int16_t* data = sample.data.data();
  const uint64_t step = (static_cast<uint64_t>(std::clamp(voice.stepInteger, 0, 255)) << 32) | voice.stepFraction;
  const uint64_t loopStart = Fixed(sample.loopStart);
  const uint64_t loopEnd = Fixed(sample.loopStart + sample.loopLength);
  const uint64_t sampleEnd = Fixed(sample.length);
  uint64_t position = Fixed(voice.position) | voice.positionFraction;  // wraps like int64 when below 0
  int direction = voice.direction;
  if (direction == VoiceBackward && (sample.loopMode != LoopMode::PingPong || position >= loopEnd)) {
    direction = VoiceForward;
  }

  int done = 0;
  while (done < count) {
    int n = count - done;
    const bool backward = direction == VoiceBackward;
    uint64_t distance = 0;
    if (backward) {
      distance = position > loopStart ? position - loopStart : 0;
    } else {
      const uint64_t boundary = position > loopEnd ? sampleEnd : loopEnd;
      distance = boundary > position ? boundary - position : 0;
    }
    const uint64_t toBoundary = FramesToBoundary(distance, step);
    bool reachesBoundary = toBoundary <= static_cast<uint64_t>(n);
    if (reachesBoundary) n = static_cast<int>(toBoundary);

    StartRampIfNeeded(voice);
    const bool ramping = voice.rampFramesLeft > 0;
    if (ramping && n > voice.rampFramesLeft) {
      n = voice.rampFramesLeft;
      reachesBoundary = false;
    }

    float* out = frames + 2 * done;
    if (ramping) {
      float gain1 = static_cast<float>(voice.currentGain1) / 256.0f * GainScale;
      float gain2 = static_cast<float>(voice.currentGain2) / 256.0f * GainScale;
      if (backward) {
        MixRamped<true>(data, position, step, out, n, gain1, gain2, voice.rampIncrement1, voice.rampIncrement2);
      } else {
        MixRamped<false>(data, position, step, out, n, gain1, gain2, voice.rampIncrement1, voice.rampIncrement2);
      }
      voice.rampFramesLeft -= n;
      if (voice.rampFramesLeft == 0) {
        voice.rampIncrement1 = 0.0f;
        voice.rampIncrement2 = 0.0f;
        voice.currentGain1 = voice.targetGain1 * 256;
        voice.currentGain2 = voice.targetGain2 * 256;
      } else {
        voice.currentGain1 = static_cast<int>(std::lround(gain1 * 255.0f * 256.0f));
        voice.currentGain2 = static_cast<int>(std::lround(gain2 * 255.0f * 256.0f));
      }
    } else if (voice.targetGain1 == 0 && voice.targetGain2 == 0) {
      // Silent voices keep their place in the sample without being mixed.
      const uint64_t advance = step * static_cast<uint64_t>(n);
      position = backward ? position - advance : position + advance;
    } else {
      const float gain1 = static_cast<float>(voice.targetGain1) * GainScale;
      const float gain2 = static_cast<float>(voice.targetGain2) * GainScale;
      if (backward) {
        MixSteady<true>(data, position, step, out, n, gain1, gain2);
      } else {
        MixSteady<false>(data, position, step, out, n, gain1, gain2);
      }
    }
    done += n;

    if (reachesBoundary) {
      int64_t signedPosition = static_cast<int64_t>(position);
      if (!HandleBoundary(sample, signedPosition, direction)) {
        voice.sample = nullptr;
        voice.position = 0;
        voice.positionFraction = 0;
        voice.direction = VoiceForward;
        return;
      }
      position = static_cast<uint64_t>(signedPosition);
    }
  }
  voice.position = static_cast<uint32_t>(position >> 32);
  voice.positionFraction = static_cast<uint32_t>(position);
  voice.direction = direction;
}

}  // namespace

void MixVoices(float* frames, int count) {
  if (count <= 0) return;
  for (Voice& voice : MusicPlayer.voices) {
    if (voice.sample != nullptr) MixVoice(voice, frames, count);
  }
}

void ConvertToPcm16(int16_t* destination, const float* source, int frameCount) {
  for (int i = 0; i < 2 * frameCount; ++i) {
    // Limiting first keeps the conversion defined for any float; lrint rounds halves to even.
    const float limited = std::clamp(source[i], -32768.0f, 32767.0f);
    destination[i] = static_cast<int16_t>(std::lrint(limited));
  }
}
