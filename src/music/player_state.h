// The player's one global record: channels, voices, current song, callbacks and output state.
#pragma once

#include <array>

#include "music/mixer.h"
#include "music/output.h"
#include "music/replay.h"
#include "music/song.h"

struct Player {
  std::array<Channel, ChannelCount> channels = {};
  std::array<Voice, VoiceCount> voices = {};
  Song* currentSong = nullptr;  // the song the output plays; null when none
  FileCallbacks callbacks;      // all null until SetMusicFileCallbacks
  OutputState output;
};

extern Player MusicPlayer;  // the player; start-of-program state is a fresh Player

// Zeroes every channel and voice as a song start does: channel i on voice i, voices idle with step 1.0.
void ResetChannelsAndVoices();
// Resets the song's playback state to its first tick (global volume, speed, tempo, position).
void ResetSongPosition(Song& song);
// Stops any output and returns the player to its start-of-program state, keeping the device.
void ResetPlayer();
