// Audio output: the two-second ring, chunk filling that interleaves ticks and mixing, the
// streaming thread with its stop handshake, and offline rendering through the same path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "music/channel.h"
#include "music/mixer.h"
#include "music/song.h"
#include "platform/audio_device.h"

inline constexpr int ChunkFrames = 884;  // 20 ms at 44100 Hz, rounded up to a multiple of 4
inline constexpr int RingChunks = 100;
inline constexpr int RingFrames = ChunkFrames * RingChunks;  // 88400 frames, about 2 s

// The mix buffer's allocator: 16-byte alignment whatever `new` gives by default (16 bytes on
// x86-64, only 8 on wasm32).
template <typename T, std::size_t Alignment>
struct AlignedAllocator {
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = AlignedAllocator<U, Alignment>;
  };
  AlignedAllocator() = default;
  template <typename U>
  AlignedAllocator(const AlignedAllocator<U, Alignment>&) {}
  T* allocate(std::size_t count) {
    return static_cast<T*>(::operator new (count * sizeof(T), std::align_val_t{Alignment}));
  }
  void deallocate(T* pointer, std::size_t) { ::operator delete (pointer, std::align_val_t{Alignment}); }
  friend bool operator==(const AlignedAllocator&, const AlignedAllocator&) { return true; }
};
inline constexpr std::size_t MixAlignment = 16;
using MixBuffer = std::vector<float, AlignedAllocator<float, MixAlignment>>;

// What the output plays and everything it plays it with. While the output thread runs, all of it
// but the device is the thread's: the game thread touches it only before the start and after the stop.
struct OutputState {
  Song* song = nullptr;                 // the current song; null when none
  ChannelBank channels = {};            // the current song's channels
  VoicePool voices = {};                // and the voices they hand their notes to
  const AudioDevice* device = nullptr;  // installed by SetAudioDevice; null: none
  bool deviceOpen = false;
  std::vector<int16_t> ring;  // RingFrames stereo frames while playing
  MixBuffer mix;              // RingFrames stereo float frames; chunk k is mixed at frame k x 884
  int writeChunk = 0;         // next chunk to fill, 0..99
  uint64_t bytesWritten = 0;  // ring bytes filled since the output started, told to the device
  bool threadStarted = false;
  int offlineReadFrame = ChunkFrames;  // frames of the last filled chunk already copied out
};

extern OutputState MusicOutput;  // the player's one output

// Installs the device the output uses; null means there is none (PlaySong then fails to open it).
void SetAudioDevice(const AudioDevice* device);

// The device half of PlaySong: makes `song` current, on channels and voices already reset.
// False when there is no device or it cannot be opened (the song stays current, silent).
bool StartOutput(Song* song);
// Stops and joins the thread, then closes the device, releases the buffers and clears the
// current song: once it returns, nothing plays or reads the song any more.
void StopOutput();
// Mixes the chunk at the write chunk index into the ring and advances the index.
void FillChunk();
// The streaming thread's body.
void OutputThread();

// Offline rendering through FillChunk, without device or thread (tools and tests).
// The ring is not pre-filled: the first frames rendered are the first frames of the song,
// exactly what a device would play first after PlaySong.
bool PrepareOfflineRender(Song* song);  // resets like PlaySong and makes the song current; false for null
void RenderOfflineFrames(int16_t* destination, int frameCount);  // interleaved stereo
void FinishOfflineRender();                                      // releases the buffers, clears the current song
