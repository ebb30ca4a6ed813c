// The instrument's state on a channel: the reset when a cell names an instrument, and the volume
// and panning envelopes with their sustain and loop, stepped once a tick or moved by effect L.
#pragma once

#include <cstdint>

#include "music/channel.h"
#include "music/song.h"

// Starts the channel on `sample`'s instrument: the sample's volume and panning, both envelopes
// from their first point, no key off, full fade-out level, the wave positions from the start.
void ResetChannelInstrument(Channel& channel, const Sample& sample);
// One tick of an envelope: advances `state` along `envelope`, honouring its sustain (until key
// off) and loop, and sets `updateBit` in the channel's update flags.
void StepEnvelope(Channel& channel, EnvelopeState& state, const Envelope& envelope, uint8_t updateBit);
// Moves `state` to tick `position` of `envelope`; past the last point it holds the last value.
void SetEnvelopePosition(EnvelopeState& state, const Envelope& envelope, int position);
