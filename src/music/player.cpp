// The player interface: file callbacks, loading, playing, stopping and freeing songs, and the
// memory-file callbacks that serve built-in modules.
#include "music/player.h"

#include <algorithm>
#include <cstring>

#include "music/output.h"
#include "music/replay.h"
#include "music/song.h"

namespace {

FileCallbacks InstalledCallbacks;  // the player's own set; all null until SetMusicFileCallbacks

// The memory-file callbacks without an open: LoadSongFromBytes makes its MemoryFile itself.
constexpr FileCallbacks MemoryFileReading{nullptr, nullptr, ReadMemoryFile, SeekMemoryFile, TellMemoryFile};

// The loader's part of LoadSong, on a handle already open: a new song filled from it, with the
// replay's tick installed, or null when the loader turns the module away.
Song* LoadOpenedModule(const FileCallbacks& callbacks, void* handle, SampleReader reader) {
  Song* song = new Song{};
  song->sampleReader = reader;
  if (!LoadModule(*song, callbacks, handle)) {
    delete song;  // never played, so nothing else holds it
    return nullptr;
  }
  song->tickOperation = SongTick;
  return song;
}

// LoadSong; `rejected` tells a module the loader turned away from a name that would not open.
Song* OpenAndLoad(const FileCallbacks& callbacks, const char* name, SampleReader reader, bool& rejected) {
  rejected = false;
  if (!CallbacksInstalled(callbacks)) return nullptr;  // never call an empty open slot
  void* handle = callbacks.open(name != nullptr ? name : "");
  if (handle == nullptr) return nullptr;
  Song* song = LoadOpenedModule(callbacks, handle, reader);
  callbacks.close(handle);
  rejected = song == nullptr;
  return song;
}

}  // namespace

void SetMusicFileCallbacks(FileCallbacks& callbacks, OpenCallback open, CloseCallback close, ReadCallback read,
                           SeekCallback seek, TellCallback tell) {
  if (open == nullptr || close == nullptr || read == nullptr || seek == nullptr || tell == nullptr) {
    callbacks = FileCallbacks{};
    return;
  }
  callbacks = FileCallbacks{open, close, read, seek, tell};
}

bool CallbacksInstalled(const FileCallbacks& callbacks) {
  return callbacks.open != nullptr && callbacks.close != nullptr && callbacks.read != nullptr &&
         callbacks.seek != nullptr && callbacks.tell != nullptr;
}

Song* LoadSong(const FileCallbacks& callbacks, const char* name, SampleReader reader) {
  bool rejected = false;
  return OpenAndLoad(callbacks, name, reader, rejected);
}

bool PlaySong(OutputState& output, const FileCallbacks& callbacks, Song* song) {
  if (song == nullptr) return false;
  StopSong(output, song);
  if (!CallbacksInstalled(callbacks)) return false;
  ResetSongPosition(*song);
  ResetChannelsAndVoices(output.channels, output.voices);
  return StartOutput(output, song);
}

bool StopSong(OutputState& output, Song* song) {
  if (song == nullptr) return false;
  StopOutput(output);
  return true;
}

bool FreeSong(OutputState& output, Song* song) {
  if (song == nullptr) return false;
  StopSong(output, song);  // joins the output thread before the song goes
  delete song;
  return true;
}

void SetMusicFileCallbacks(OpenCallback open, CloseCallback close, ReadCallback read, SeekCallback seek,
                           TellCallback tell) {
  SetMusicFileCallbacks(InstalledCallbacks, open, close, read, seek, tell);
}

Song* LoadSong(const char* name, SampleReader reader) {
  const FileCallbacks callbacks = InstalledCallbacks;  // as they stand when the load begins
  bool rejected = false;
  Song* song = OpenAndLoad(callbacks, name, reader, rejected);
  if (rejected) StopOutput(MusicOutput);
  return song;
}

bool PlaySong(Song* song) {
  return PlaySong(MusicOutput, InstalledCallbacks, song);
}

bool StopSong(Song* song) {
  return StopSong(MusicOutput, song);
}

bool FreeSong(Song* song) {
  return FreeSong(MusicOutput, song);
}

Song* LoadSongFromBytes(const uint8_t* data, int32_t length) {
  MemoryFile file{std::max<int32_t>(length, 0), 0, data};
  return LoadOpenedModule(MemoryFileReading, &file, nullptr);
}

bool IsModuleHeader(const uint8_t* bytes, int32_t size) {
  MemoryFile file{std::max(size, 0), 0, bytes};
  return ReadModuleHeader(MemoryFileReading, &file);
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
