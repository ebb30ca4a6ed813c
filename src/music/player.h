// The music player's face: file callbacks, loading (from a file or from bytes in memory), playing
// and freeing a song, and the memory-file callbacks that serve built-in modules as if they were files.
#pragma once

#include <cstdint>

#include "music/file_callbacks.h"

struct Song;

// Installs all five callbacks, or clears all of them when any is null.
void SetMusicFileCallbacks(OpenCallback open, CloseCallback close, ReadCallback read, SeekCallback seek,
                           TellCallback tell);
Song* LoadSong(const char* name, SampleReader reader);  // null when it cannot be opened or is no module
bool PlaySong(Song* song);  // stops what plays, restarts `song` from its start; false without device or callbacks
bool StopSong(Song* song);  // stops the output whatever song is current; false for null
bool FreeSong(Song* song);  // stops the output and releases the song; false for null
// Loads a module held in memory, the `length` bytes at `data`: installs the memory-file callbacks
// over them and loads them with LoadSong. Null when they are no module LoadSong would play. The
// song holds all it plays, so the bytes may go once this returns; the callbacks stay installed
// for PlaySong, but serve an empty file to any later LoadSong.
Song* LoadSongFromBytes(const uint8_t* data, int32_t length);

// The tick operation LoadSong installs in every song: one tick of `song` on the player's own
// channels and voices, the ones its output mixes.
void SongTick(Song& song);
// Stops any output and returns the player to its start: no callbacks installed, channels and
// voices as at a song start, no current song. The installed sound device stays.
void ResetPlayer();

// The largest module file worth reading: the loader keeps at most 256 patterns of 64 KiB,
// 128 instruments and 128 MiB of sample data, so a bigger file holds nothing more it would play.
constexpr int32_t MaxModuleBytes = 256 << 20;
// Every module starts with this many bytes of signature, header and order table. Whether the
// first bytes of a file are those of a module LoadSong would play (false for anything shorter):
// a file can be turned away on them before the rest is read.
constexpr int32_t ModuleHeaderBytes = 336;
bool IsModuleHeader(const uint8_t* bytes, int32_t size);

// A built-in module served as a file. The bytes belong to the program and are never written.
struct MemoryFile {
  int32_t length = 0;
  int32_t position = 0;
  const uint8_t* data = nullptr;
};
void* OpenMemoryFile(const uint8_t* data, int32_t length);  // a new MemoryFile at position 0
int CloseMemoryFile(void* handle);
int ReadMemoryFile(void* destination, int count, void* handle);
int SeekMemoryFile(void* handle, int offset, int origin);
int TellMemoryFile(void* handle);
