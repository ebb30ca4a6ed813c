// The hand-over of a channel's state to its mixer voice at the end of every tick: triggers
// into the twin voice, gains from volume and panning, and the step from the pitch.
#include "music/voice_update.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "music/pitch.h"

namespace {

// A linear pan law in 256ths: 0 is fully left, 128 the exact centre, 255 nearly fully right.
void SetTargetGains(Voice& voice) {
  const float scaled = voice.volume * (VoiceFullGain / 256.0f);
  voice.targetGainLeft = (256.0f - voice.panning) * scaled;
  voice.targetGainRight = voice.panning * scaled;
}

}  // namespace

void UpdateVoice(VoicePool& voices, Channel& channel, const Sample& sample, const Song& song) {
  const bool linear = (song.flags & LinearFrequencyFlag) != 0;
  if (channel.period + channel.periodDelta == 0) channel.updateFlags &= static_cast<uint8_t>(~PitchChanged);

  if (channel.updateFlags & TriggerNote) {
    Voice* voice = &voices[channel.voice];
    if (voice->sample != nullptr || voice->tailFramesLeft > 0) {
      // The old voice keeps playing while it ramps down; the new note starts in the twin.
      const int twinIndex = voice->index < ChannelCount ? voice->index + ChannelCount : voice->index - ChannelCount;
      Voice& twin = voices[twinIndex];
      twin = *voice;
      twin.index = twinIndex;
      voice->volume = 0.0f;
      voice->targetGainLeft = 0.0f;
      voice->targetGainRight = 0.0f;
      channel.voice = twinIndex;
      voice = &twin;
    }
    // The note starts where effect 9 placed it, or at the beginning when that lies at or past
    // the sample's end.
    voice->sample = &sample;
    voice->position = channel.startOffset < sample.loopStart + sample.loopLength ? channel.startOffset : 0;
    voice->positionFraction = 0;
    voice->direction = VoiceForward;
    channel.startOffset = 0;
    voice->currentGainLeft = 0.0f;
    voice->currentGainRight = 0.0f;
    voice->rampFramesLeft = 0;
    voice->tailFramesLeft = 0;
    voice->rampIncrementLeft = 0.0f;
    voice->rampIncrementRight = 0.0f;
  }

  // Volume and panning are worked out every tick at full precision, so a change of the global
  // volume by any channel is heard on all of them at once.
  Voice& voice = voices[channel.voice];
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
  if (channel.updateFlags & RewindSample) {
    voice.position = 0;
    voice.positionFraction = 0;
    voice.direction = VoiceForward;  // position 0 lies before any loop, so play forward from it
  }
}
