// Note periods, channel instrument resets, envelopes, auto-vibrato and the hand-over of a
// channel's state to its mixer voice.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "music/player_state.h"
#include "music/replay.h"

namespace {

// trunc(13.375 x 2^((k - note) / 12)): the period-mode period table without a table.
int PeriodBase(int k, int note) {
  return static_cast<int>(13.375 * std::pow(2.0, (k - note) / 12.0));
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

void SetTargetGains(Voice& voice) {
  voice.targetGain1 = voice.panning * voice.volume / 255;
  voice.targetGain2 = (255 - voice.panning) * voice.volume / 255;
}

}  // namespace

int NotePeriod(int note, int finetune, bool linear) {
  if (linear) return 7680 - note * 64 - finetune / 2;
  const int base = PeriodBase(132, note);
  if (finetune < 0 && note != 0) return base + ((base - PeriodBase(133, note)) * -finetune) / -128;
  return base + ((base - PeriodBase(131, note)) * finetune) / -128;
}

int PeriodFrequency(int period, bool linear) {
  double frequency = 0.0;
  if (linear) {
    frequency = 8363.0 * std::exp2((4608.0 - period) / 768.0);
  } else if (period != 0) {
    frequency = 14317056.0 / period;
  }
  if (!(frequency >= 100.0)) return 100;
  if (frequency >= MaxFrequency) return MaxFrequency;
  return static_cast<int>(frequency);
}

void ResetChannelInstrument(Channel& channel, const Sample& sample) {
  channel.volume = sample.volume;
  channel.panning = sample.panning;
  channel.volumeEnvelope.output = 64;
  channel.volumeEnvelope.nextPoint = 0;
  channel.volumeEnvelope.tickPosition = 0;
  channel.volumeEnvelope.step = 0;
  channel.volumeEnvelope.finished = 0;
  channel.panningEnvelope.output = 32;
  channel.panningEnvelope.nextPoint = 0;
  channel.panningEnvelope.tickPosition = 0;
  channel.panningEnvelope.step = 0;
  channel.panningEnvelope.finished = 0;
  channel.keyOff = 0;
  channel.fadeOutLevel = 65536;
  channel.autoVibratoPosition = 0;
  channel.autoVibratoSweep = 0;
  if ((channel.waveforms & 0x0F) < 4) channel.vibratoPosition = 0;
  if ((channel.waveforms >> 4) < 4) channel.tremoloPosition = 0;
  channel.tremorCounter = 0;
  channel.updateFlags |= VolumeChanged | PanningChanged;
}

void StepEnvelope(Channel& channel, EnvelopeState& envelope, const EnvelopePoint* points, int pointCount, uint8_t type,
                  int sustainPoint, int loopStartPoint, int loopEndPoint, uint8_t updateBit) {
  pointCount = std::min(pointCount, MaxEnvelopePoints);
  int i = envelope.nextPoint;
  if (i >= 0 && i < pointCount) {
    if (envelope.tickPosition == points[i].x) {
      if ((type & EnvelopeLoop) && i == loopEndPoint && loopStartPoint >= 0 && loopStartPoint < pointCount) {
        i = loopStartPoint;
        envelope.nextPoint = i;
        envelope.tickPosition = points[i].x;
      }
      if (i == pointCount - 1) {
        envelope.output = points[i].y;
        envelope.finished = 1;
        channel.updateFlags |= updateBit;
        return;
      }
      if ((type & EnvelopeSustain) && i == sustainPoint && channel.keyOff == 0) {
        envelope.output = points[i].y;
        channel.updateFlags |= updateBit;
        return;
      }
      const int width = points[i + 1].x - points[i].x;
      const int rise = points[i + 1].y - points[i].y;
      envelope.step = width == 0 ? 0 : rise * 65536 / width;
      envelope.value = points[i].y * 65536;
      envelope.nextPoint = i + 1;
    } else {
      // Points whose x goes backwards are never reached; keep the value within the envelope's range.
      envelope.value = std::clamp(envelope.value + envelope.step, 0, 64 * 65536);
    }
  }
  envelope.output = FloorDivide(envelope.value, 65536);
  envelope.tickPosition += 1;
  channel.updateFlags |= updateBit;
}

void SetEnvelopePosition(Channel& channel, const Instrument& instrument, int position) {
  const int count = std::min<int>(instrument.volumePointCount, MaxEnvelopePoints);
  if (count == 0) return;
  const EnvelopePoint* points = instrument.volumePoints.data();
  EnvelopeState& envelope = channel.volumeEnvelope;
  if (position >= points[count - 1].x) {
    envelope.output = points[count - 1].y;
    envelope.finished = 1;
    return;
  }
  int k = 0;
  for (int i = 0; i < count; ++i) {
    if (points[i].x <= position) k = i;
  }
  // k is never the last point here: its x lies beyond the position.
  const int width = points[k + 1].x - points[k].x;
  envelope.step = width == 0 ? 0 : (points[k + 1].y - points[k].y) * 65536 / width;
  envelope.value = points[k].y * 65536 + (position - points[k].x) * envelope.step;
  envelope.output = FloorDivide(envelope.value, 65536);
  envelope.nextPoint = k + 1;
  envelope.tickPosition = position;
  envelope.finished = 0;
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
    if (voice->sample != nullptr) {
      // The old voice keeps playing while it ramps down; the new note starts in the twin.
      const int twinIndex = voice->index < ChannelCount ? voice->index + ChannelCount : voice->index - ChannelCount;
      Voice& twin = MusicPlayer.voices[twinIndex];
      twin = *voice;
      twin.index = twinIndex;
      voice->volume = 0;
      voice->targetGain1 = 0;
      voice->targetGain2 = 0;
      channel.voice = twinIndex;
      voice = &twin;
    }
    voice->sample = &sample;
    if (voice->startOffset >= sample.loopStart + sample.loopLength) voice->startOffset = 0;
    voice->position = voice->startOffset;
    voice->positionFraction = 0;
    voice->direction = VoiceForward;
    voice->startOffset = 0;
    voice->currentGain1 = 0;
    voice->currentGain2 = 0;
    voice->rampFramesLeft = 0;
    voice->rampIncrement1 = 0.0f;
    voice->rampIncrement2 = 0.0f;
  }

  Voice& voice = MusicPlayer.voices[channel.voice];
  if (channel.updateFlags & VolumeChanged) {
    const int64_t scaled = static_cast<int64_t>(channel.volume + channel.volumeDelta) * channel.volumeEnvelope.output *
                           channel.fadeOutLevel * song.globalVolume * 255;
    voice.volume = std::clamp(static_cast<int>(scaled >> 35), 0, 127);
    SetTargetGains(voice);
  }
  if (channel.updateFlags & PanningChanged) {
    const int spread = (128 - std::abs(channel.panning - 128)) / 32;
    voice.panning = std::clamp(spread * (channel.panningEnvelope.output - 32) + channel.panning, 0, 255);
    SetTargetGains(voice);
  }
  if (channel.updateFlags & PitchChanged) {
    const int period = channel.period + (linear ? -channel.periodDelta : channel.periodDelta);
    const uint32_t frequency = static_cast<uint32_t>(PeriodFrequency(period, linear));
    voice.stepInteger = static_cast<int32_t>(frequency / MixRate);
    voice.stepFraction = static_cast<uint32_t>((static_cast<uint64_t>(frequency % MixRate) << 32) / MixRate);
  }
  if (channel.updateFlags & RestartPosition) {
    voice.position = 0;
    voice.positionFraction = 0;
    voice.startOffset = 0;
    voice.direction = VoiceForward;  // position 0 lies before any loop, so play forward from it
  }
}
