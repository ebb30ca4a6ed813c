// The hand-over from a channel to its mixer voice at the end of every tick: a new note starts in
// a fresh voice while the old one fades, and the voice gets its gains and its step.
#pragma once

#include "music/channel.h"
#include "music/mixer.h"
#include "music/song.h"

// Hands the channel's trigger, volume, panning and pitch to its voice in `voices`, as its update
// flags ask. A trigger while the voice still sounds moves the channel to the voice's twin.
void UpdateVoice(VoicePool& voices, Channel& channel, const Sample& sample, const Song& song);
