// The player interface: file callbacks, loading, playing, stopping and freeing songs, and the
// memory-file callbacks that serve built-in modules.
#include "music/player.h"

#include <algorithm>
#include <cstring>

#include "music/player_state.h"

Player MusicPlayer;

void ResetChannelsAndVoices() {
  for (int i = 0; i < ChannelCount; ++i) {
    MusicPlayer.channels[i] = Channel{};
    MusicPlayer.channels[i].voice = i;
  }
  for (int i = 0; i < VoiceCount; ++i) {
    MusicPlayer.voices[i] = Voice{};
    MusicPlayer.voices[i].index = i;
    MusicPlayer.voices[i].stepInteger = 1;
    MusicPlayer.voices[i].stepFraction = 0;
  }
}

void ResetSongPosition(Song& song) {
  song.globalVolume = song.initialGlobalVolume;
  song.nextRow = -1;
  song.nextOrder = -1;
  song.speed = song.defaultSpeed;
  // A header tempo of 0 would stop time; such a module plays at the usual 125 instead.
  SetTempo(song, song.defaultTempo != 0 ? song.defaultTempo : 125);
  song.currentRow = 0;
  song.currentOrder = 0;
  song.samplesLeftInTick = 0;
  song.tickCounter = 0;
  song.patternDelay = 0;
  song.positionJumped = false;
}

void ResetPlayer() {
  StopOutput();
  const AudioDevice* device = MusicPlayer.output.device;
  MusicPlayer.channels = {};
  MusicPlayer.voices = {};
  MusicPlayer.currentSong = nullptr;
  MusicPlayer.callbacks = FileCallbacks{};
  MusicPlayer.output = OutputState{};
  MusicPlayer.output.device = device;
  ResetChannelsAndVoices();
}

void SetMusicFileCallbacks(OpenCallback open, CloseCallback close, ReadCallback read, SeekCallback seek,
                           TellCallback tell) {
  if (open == nullptr || close == nullptr || read == nullptr || seek == nullptr || tell == nullptr) {
    MusicPlayer.callbacks = FileCallbacks{};
    return;
  }
  MusicPlayer.callbacks = FileCallbacks{open, close, read, seek, tell};
}

namespace {

bool CallbacksInstalled() {
  const FileCallbacks& callbacks = MusicPlayer.callbacks;
  return callbacks.open != nullptr && callbacks.close != nullptr && callbacks.read != nullptr &&
         callbacks.seek != nullptr && callbacks.tell != nullptr;
}

}  // namespace

Song* LoadSong(const char* name, SampleReader reader) {
  if (!CallbacksInstalled()) return nullptr;  // never call an empty open slot
  Song* song = new Song{};
  song->sampleReader = reader;
  const FileCallbacks callbacks = MusicPlayer.callbacks;
  void* handle = callbacks.open(name != nullptr ? name : "");
  if (handle == nullptr) {
    delete song;
    return nullptr;
  }
  const bool accepted = LoadModule(*song, callbacks, handle);
  callbacks.close(handle);
  if (!accepted) {
    FreeSong(song);
    return nullptr;
  }
  return song;
}

bool PlaySong(Song* song) {
  if (song == nullptr) return false;
  StopSong(song);
  if (!CallbacksInstalled()) return false;
  ResetSongPosition(*song);
  ResetChannelsAndVoices();
  return StartOutput(song);
}

bool StopSong(Song* song) {
  if (song == nullptr) return false;
  StopOutput();
  return true;
}

bool FreeSong(Song* song) {
  if (song == nullptr) return false;
  StopSong(song);  // joins the output thread before the song goes
  delete song;
  return true;
}

void* OpenMemoryFile(const uint8_t* data, int32_t length) {
  return new MemoryFile{std::max<int32_t>(length, 0), 0, data};
}

int CloseMemoryFile(void* handle) {
  delete static_cast<MemoryFile*>(handle);
  return 0;
}

int ReadMemoryFile(void* destination, int count, void* handle) {
  MemoryFile& file = *static_cast<MemoryFile*>(handle);
  if (count <= 0 || file.position >= file.length) return 0;
  if (count >= file.length - file.position) count = file.length - file.position;
  std::memcpy(destination, file.data + file.position, static_cast<std::size_t>(count));
  file.position += count;
  return count;
}

int SeekMemoryFile(void* handle, int offset, int origin) {
  MemoryFile& file = *static_cast<MemoryFile*>(handle);
  int64_t position = file.position;
  if (origin == 0) position = offset;
  if (origin == 1) position += offset;
  // A seek before the start stops at the start.
  file.position = static_cast<int32_t>(std::clamp<int64_t>(position, 0, file.length));
  return 0;
}

int TellMemoryFile(void* handle) {
  return static_cast<MemoryFile*>(handle)->position;
}
