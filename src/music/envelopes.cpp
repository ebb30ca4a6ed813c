// Note periods, channel instrument resets, envelopes, auto-vibrato and the hand-over of a
// channel's state to its mixer voice.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "music/player_state.h"
#include "music/replay.h"

namespace {

// 13.375 x 2^((k - note) / 12) to the nearest whole period: the period-mode table without a
// table. Rounding, not truncating, keeps high notes in tune (C#7 plays at 70877 Hz, not 71229).
int PeriodBase(int k, int note) {
  return static_cast<int>(std::lround(13.375 * std::pow(2.0, (k - note) / 12.0)));
}

int FloorDivide(int numerator, int denominator) {
  int quotient = numerator / denominator;
  if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) --quotient;
  return quotient;
}

int AutoVibratoShape(int type, int position) {
  switch (type) {
    case 0:
      return static_cast<int>(std::sin(position * 2.0 * std::numbers::pi / 256.0) * 64.0);
    case 1:
      return position < 128 ? 64 : -64;
    case 2:
      return FloorDivide(128 - ((position + 128) % 256), 2);
    case 3:
      return FloorDivide(128 - ((384 - position) % 256), 2);
    default:
      return 0;  // unknown shapes give no vibrato
  }
}

// Highest frequency a voice may get: keeps the step below 256 samples per output frame.
constexpr int MaxFrequency = MixRate * 255;

// A linear pan law in 256ths: 0 is fully left, 128 the exact centre, 255 nearly fully right.
void SetTargetGains(Voice& voice) {
  const float scaled = voice.volume * (VoiceFullGain / 256.0f);
  voice.targetGainLeft = (256.0f - voice.panning) * scaled;
  voice.targetGainRight = voice.panning * scaled;
}

// The 16.16 change per tick from one envelope point to the next; 0 when both lie on one tick.
int Slope(const EnvelopePoint& from, const EnvelopePoint& to) {
  const int width = to.x - from.x;
  const int rise = to.y - from.y;
  return width == 0 ? 0 : rise * 65536 / width;
}

// Starts an envelope from its first point at `level`, the level it gives before its first step.
// The 16.16 value is left as it was: an envelope whose first point lies after tick 0 holds it
// until it reaches that point.
void RestartEnvelope(EnvelopeState& state, float level) {
  state.output = level;
  state.nextPoint = 0;
  state.tickPosition = 0;
  state.step = 0;
  state.finished = 0;
}

}  // namespace

int NotePeriod(int note, int finetune, bool linear) {
  if (linear) return 7680 - note * 64 - finetune / 2;
  const int base = PeriodBase(132, note);
  if (finetune < 0 && note != 0) return base + ((base - PeriodBase(133, note)) * -finetune) / -128;
  return base + ((base - PeriodBase(131, note)) * finetune) / -128;
}

double PeriodFrequency(int period, bool linear) {
  double frequency = 0.0;
  if (linear) {
    frequency = 8363.0 * std::exp2((4608.0 - period) / 768.0);
  } else if (period != 0) {
    frequency = 14317056.0 / period;
  }
  if (!(frequency >= 100.0)) return 100.0;
  return std::min(frequency, static_cast<double>(MaxFrequency));
}

void ResetChannelInstrument(Channel& channel, const Sample& sample) {
  channel.volume = sample.volume;
  channel.panning = sample.panning;
  RestartEnvelope(channel.volumeEnvelope, 64.0f);
  RestartEnvelope(channel.panningEnvelope, 32.0f);
  channel.keyOff = 0;
  channel.fadeOutLevel = 65536;
  channel.autoVibratoPosition = 0;
  channel.autoVibratoSweep = 0;
  if ((channel.waveforms & 0x0F) < 4) channel.vibratoPosition = 0;
  if ((channel.waveforms >> 4) < 4) channel.tremoloPosition = 0;
  channel.tremorCounter = 0;
  channel.updateFlags |= VolumeChanged | PanningChanged;
}

void StepEnvelope(Channel& channel, EnvelopeState& state, const Envelope& envelope, uint8_t updateBit) {
  const EnvelopePoint* points = envelope.points.data();
  const int pointCount = std::min<int>(envelope.count, MaxEnvelopePoints);
  if (pointCount == 1) {
    // A single point is a constant level: it holds, and a key off only starts the fade-out.
    state.output = points[0].y;
    state.finished = 1;
    channel.updateFlags |= updateBit;
    return;
  }
  int i = state.nextPoint;
  if (i >= 0 && i < pointCount) {
    if (state.tickPosition == points[i].x) {
      if ((envelope.type & EnvelopeLoop) && i == envelope.loopEnd && envelope.loopStart < pointCount) {
        i = envelope.loopStart;
        state.nextPoint = i;
        state.tickPosition = points[i].x;
      }
      if (i == pointCount - 1) {
        state.output = points[i].y;
        state.finished = 1;
        channel.updateFlags |= updateBit;
        return;
      }
      if ((envelope.type & EnvelopeSustain) && i == envelope.sustain && channel.keyOff == 0) {
        state.output = points[i].y;
        channel.updateFlags |= updateBit;
        return;
      }
      state.step = Slope(points[i], points[i + 1]);
      state.value = points[i].y * 65536;
      state.nextPoint = i + 1;
    } else {
      // Points whose x goes backwards are never reached; keep the value within the envelope's range.
      state.value = std::clamp(state.value + state.step, 0, 64 * 65536);
    }
  }
  state.output = static_cast<float>(state.value) * (1.0f / 65536.0f);
  state.tickPosition += 1;
  channel.updateFlags |= updateBit;
}

void SetEnvelopePosition(EnvelopeState& state, const Envelope& envelope, int position) {
  const int count = std::min<int>(envelope.count, MaxEnvelopePoints);
  if (count == 0) return;
  const EnvelopePoint* points = envelope.points.data();
  if (position >= points[count - 1].x) {
    state.output = points[count - 1].y;
    state.finished = 1;
    return;
  }
  int k = 0;
  for (int i = 0; i < count; ++i) {
    if (points[i].x <= position) k = i;
  }
  // k is never the last point here: its x lies beyond the position.
  state.step = Slope(points[k], points[k + 1]);
  state.value = points[k].y * 65536 + (position - points[k].x) * state.step;
  state.output = static_cast<float>(state.value) * (1.0f / 65536.0f);
  state.nextPoint = k + 1;
  state.tickPosition = position;
  state.finished = 0;
}

void ApplyAutoVibrato(Channel& channel, const Instrument& instrument) {
  int d = AutoVibratoShape(instrument.vibratoType, channel.autoVibratoPosition) * instrument.vibratoDepth;
  if (instrument.vibratoSweep != 0) d = channel.autoVibratoSweep * d / instrument.vibratoSweep;
  channel.periodDelta += FloorDivide(d, 64);
  channel.autoVibratoSweep = std::min<int>(channel.autoVibratoSweep + 1, instrument.vibratoSweep);
  channel.autoVibratoPosition += instrument.vibratoRate;
  if (channel.autoVibratoPosition > 255) channel.autoVibratoPosition -= 256;
  channel.updateFlags |= PitchChanged;
}

void UpdateVoice(Channel& channel, const Sample& sample, const Song& song) {
  const bool linear = (song.flags & LinearFrequencyFlag) != 0;
  if (channel.period + channel.periodDelta == 0) channel.updateFlags &= static_cast<uint8_t>(~PitchChanged);

  if (channel.updateFlags & TriggerNote) {
    Voice* voice = &MusicPlayer.voices[channel.voice];
    if (voice->sample != nullptr || voice->tailFramesLeft > 0) {
      // The old voice keeps playing while it ramps down; the new note starts in the twin.
      const int twinIndex = voice->index < ChannelCount ? voice->index + ChannelCount : voice->index - ChannelCount;
      Voice& twin = MusicPlayer.voices[twinIndex];
      twin = *voice;
      twin.index = twinIndex;
      voice->volume = 0.0f;
      voice->targetGainLeft = 0.0f;
      voice->targetGainRight = 0.0f;
      channel.voice = twinIndex;
      voice = &twin;
    }
    voice->sample = &sample;
    if (voice->startOffset >= sample.loopStart + sample.loopLength) voice->startOffset = 0;
    voice->position = voice->startOffset;
    voice->positionFraction = 0;
    voice->direction = VoiceForward;
    voice->startOffset = 0;
    voice->currentGainLeft = 0.0f;
    voice->currentGainRight = 0.0f;
    voice->rampFramesLeft = 0;
    voice->tailFramesLeft = 0;
    voice->rampIncrementLeft = 0.0f;
    voice->rampIncrementRight = 0.0f;
  }

  // Volume and panning are worked out every tick at full precision, so a change of the global
  // volume by any channel is heard on all of them at once.
  Voice& voice = MusicPlayer.voices[channel.voice];
  const int volume = std::clamp(channel.volume + channel.volumeDelta, 0, 64);
  voice.volume = static_cast<float>(volume) * channel.volumeEnvelope.output *
                 static_cast<float>(std::clamp(channel.fadeOutLevel, 0, 65536)) *
                 static_cast<float>(std::clamp(song.globalVolume, 0, 64)) * (1.0f / (64.0f * 64.0f * 65536.0f * 64.0f));
  const float panning = static_cast<float>(std::clamp(channel.panning, 0, 255));
  const float spread = (128.0f - std::abs(panning - 128.0f)) * (1.0f / 32.0f);
  voice.panning = std::clamp(panning + spread * (channel.panningEnvelope.output - 32.0f), 0.0f, 255.0f);
  SetTargetGains(voice);
  if (channel.updateFlags & PitchChanged) {
    const int period = channel.period + (linear ? -channel.periodDelta : channel.periodDelta);
    // The step comes from the exact frequency, so long notes keep their phase.
    const double step = PeriodFrequency(period, linear) / MixRate * 4294967296.0;
    const uint64_t fixed = static_cast<uint64_t>(std::llround(step));
    voice.stepInteger = static_cast<int32_t>(fixed >> 32);
    voice.stepFraction = static_cast<uint32_t>(fixed);
  }
  if (channel.updateFlags & RestartPosition) {
    voice.position = 0;
    voice.positionFraction = 0;
    voice.startOffset = 0;
    voice.direction = VoiceForward;  // position 0 lies before any loop, so play forward from it
  }
}
