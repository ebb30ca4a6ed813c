// The player interface: file callbacks, loading, playing, stopping and freeing songs, and the
// memory-file callbacks that serve built-in modules.
#include "music/player.h"

#include <algorithm>
#include <cstring>

#include "music/output.h"
#include "music/replay.h"
#include "music/song.h"

namespace {

FileCallbacks Callbacks;  // the installed set; all null until SetMusicFileCallbacks
MemoryFile ServedBytes;   // what LoadSongFromBytes serves while it loads; empty otherwise

void* OpenServedBytes(const char*) {
  return OpenMemoryFile(ServedBytes.data, ServedBytes.length);
}

bool CallbacksInstalled() {
  return Callbacks.open != nullptr && Callbacks.close != nullptr && Callbacks.read != nullptr &&
         Callbacks.seek != nullptr && Callbacks.tell != nullptr;
}

}  // namespace

void SetMusicFileCallbacks(OpenCallback open, CloseCallback close, ReadCallback read, SeekCallback seek,
                           TellCallback tell) {
  if (open == nullptr || close == nullptr || read == nullptr || seek == nullptr || tell == nullptr) {
    Callbacks = FileCallbacks{};
    return;
  }
  Callbacks = FileCallbacks{open, close, read, seek, tell};
}

Song* LoadSong(const char* name, SampleReader reader) {
  if (!CallbacksInstalled()) return nullptr;  // never call an empty open slot
  Song* song = new Song{};
  song->sampleReader = reader;
  const FileCallbacks callbacks = Callbacks;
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
  song->tickOperation = SongTick;
  return song;
}

Song* LoadSongFromBytes(const uint8_t* data, int32_t length) {
  ServedBytes = MemoryFile{std::max<int32_t>(length, 0), 0, data};
  SetMusicFileCallbacks(OpenServedBytes, CloseMemoryFile, ReadMemoryFile, SeekMemoryFile, TellMemoryFile);
  Song* song = LoadSong("", nullptr);
  // The caller's bytes may go now: a later load through these callbacks opens an empty file.
  ServedBytes = MemoryFile{};
  return song;
}

bool PlaySong(Song* song) {
  if (song == nullptr) return false;
  StopSong(song);
  if (!CallbacksInstalled()) return false;
  ResetSongPosition(*song);
  ResetChannelsAndVoices(MusicOutput.channels, MusicOutput.voices);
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

void SongTick(Song& song) {
  SongTick(song, MusicOutput.channels, MusicOutput.voices);
}

void ResetPlayer() {
  StopOutput();
  const AudioDevice* device = MusicOutput.device;
  MusicOutput = OutputState{};
  MusicOutput.device = device;
  ResetChannelsAndVoices(MusicOutput.channels, MusicOutput.voices);
  Callbacks = FileCallbacks{};
}

bool IsModuleHeader(const uint8_t* bytes, int32_t size) {
  MemoryFile file{std::max(size, 0), 0, bytes};
  const FileCallbacks callbacks{nullptr, nullptr, ReadMemoryFile, SeekMemoryFile, TellMemoryFile};
  return ReadModuleHeader(callbacks, &file);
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
