// The instrument's state on a channel: the reset when a cell names an instrument, and the volume
// and panning envelopes with their sustain, loop and the position effect L sets.
#include "music/envelopes.h"

#include <algorithm>

namespace {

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
