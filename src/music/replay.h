// The replay engine: walks a song's orders and rows one tick at a time, runs the volume-column
// commands and effects of every channel, and hands each channel to its voice at the end of the
// tick. It works only on what it is given: the song, its channels and the voice pool.
#pragma once

#include "music/channel.h"
#include "music/mixer.h"
#include "music/song.h"

// One tick of `song` on `channels`, whose notes go to `voices`.
void SongTick(Song& song, ChannelBank& channels, VoicePool& voices);
void SetTempo(Song& song, int tempo);  // samples per tick = floor(44100 x 2.5 / tempo)
// Tick 0 of a row and any later tick, on every channel the song has.
void ProcessRow(Song& song, ChannelBank& channels, VoicePool& voices);
void ProcessTick(Song& song, ChannelBank& channels, VoicePool& voices);

// Resets the song's playback state to its first tick (global volume, speed, tempo, position).
void ResetSongPosition(Song& song);
// Zeroes every channel and voice as a song start does: channel i on voice i, voices idle with step 1.0.
void ResetChannelsAndVoices(ChannelBank& channels, VoicePool& voices);
