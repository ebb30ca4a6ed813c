// The music player's face: file callbacks, loading (through callbacks, or from bytes in memory),
// playing and freeing a song, and the memory-file callbacks that serve built-in modules as if
// they were files.
//
// The operations on songs come in two forms. The one that takes records works only on what it
// is given: the callbacks it loads through, the output it plays on. The one without them works
// on the player's own callbacks (installed with SetMusicFileCallbacks) and on MusicOutput
// (music/output.h): that is the game's player, and the only one it has.
#pragma once

#include <cstdint>

#include "music/file_callbacks.h"

struct Song;
struct OutputState;

// Installs all five callbacks in `callbacks`, or clears all of them when any is null.
void SetMusicFileCallbacks(FileCallbacks& callbacks, OpenCallback open, CloseCallback close, ReadCallback read,
                           SeekCallback seek, TellCallback tell);
bool CallbacksInstalled(const FileCallbacks& callbacks);  // all five there
// Opens `name` through the callbacks, loads what they serve and closes it again. Null when
// nothing is installed, it cannot be opened or it is no module.
Song* LoadSong(const FileCallbacks& callbacks, const char* name, SampleReader reader);
// Stops what `output` plays and restarts `song` on it from its start. False for a null song,
// when not all the callbacks are installed, or without a device (the song stays current, silent).
bool PlaySong(OutputState& output, const FileCallbacks& callbacks, Song* song);
bool StopSong(OutputState& output, Song* song);  // stops the output whatever song is current; false for null
bool FreeSong(OutputState& output, Song* song);  // stops the output and releases the song; false for null

// The same on the player's own callbacks and MusicOutput. A module LoadSong turns away is
// released as FreeSong releases a song, so it stops MusicOutput too.
void SetMusicFileCallbacks(OpenCallback open, CloseCallback close, ReadCallback read, SeekCallback seek,
                           TellCallback tell);
Song* LoadSong(const char* name, SampleReader reader);
bool PlaySong(Song* song);
bool StopSong(Song* song);
bool FreeSong(Song* song);

// Loads a module held in memory, the `length` bytes at `data`, through memory-file callbacks
// of its own: the callbacks installed anywhere stay as they are. Null when they are no module
// LoadSong would play. The song holds all it plays, so the bytes may go once this returns.
Song* LoadSongFromBytes(const uint8_t* data, int32_t length);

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
