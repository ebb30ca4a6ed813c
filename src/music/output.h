// Audio output: the two-second ring, chunk filling that interleaves ticks and mixing, the
// streaming thread with its stop handshake, and offline rendering through the same path.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <thread>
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

// What an output plays and everything it plays it with. Each output is a world of its own:
// two of them play two songs side by side and share nothing. While its thread runs, all of it
// but the device and the stop request is the thread's: the game thread touches the rest only
// before the start and after the stop.
struct OutputState {
  Song* song = nullptr;                 // the current song; null when none
  ChannelBank channels = {};            // the current song's channels
  VoicePool voices = {};                // and the voices they hand their notes to
  const AudioDevice* device = nullptr;  // null: none (starting the output then fails)
  bool deviceOpen = false;
  std::vector<int16_t> ring;           // RingFrames stereo frames while playing
  MixBuffer mix;                       // RingFrames stereo float frames; chunk k is mixed at frame k x 884
  int writeChunk = 0;                  // next chunk to fill, 0..99
  uint64_t bytesWritten = 0;           // ring bytes filled since the output started, told to the device
  int offlineReadFrame = ChunkFrames;  // frames of the last filled chunk already copied out
  // The stop handshake: StopOutput sets the request, which the thread checks before every
  // chunk, and then joins the thread, so nothing the thread uses (the device, the buffers, the
  // song) is released before it has ended.
  std::atomic<bool> stopRequested{false};
  std::thread thread;  // the streaming thread; joinable while it runs
};

extern OutputState MusicOutput;  // the output the player interface's operations use

// Installs the device MusicOutput uses; null means there is none (PlaySong then fails to open it).
void SetAudioDevice(const AudioDevice* device);

// The device half of PlaySong: makes `song` current, on channels and voices already reset,
// opens the device, fills the whole ring and starts the thread, or, for a device that refills
// the ring from its own callback, hands it the refill instead. False when there is no device
// or it cannot be opened (the song stays current, silent).
bool StartOutput(OutputState& output, Song* song);
// StartOutput without the thread: the device plays the filled ring, and whatever drives the
// output from then on calls FillPlayedChunks.
bool StartDevice(OutputState& output, Song* song);
// Stops and joins the thread, then closes the device, releases the buffers and clears the
// current song: once it returns, nothing plays or reads the song any more.
void StopOutput(OutputState& output);
// Mixes the chunk at the write chunk index into the ring and advances the index.
void FillChunk(OutputState& output);
// Refills every chunk the device has played since the last call, up to the chunk it plays now,
// and tells the device of each. The streaming thread calls it at every wake-up; an output
// driven by the device instead (no thread) calls it whenever the device has played some of the
// ring. Does nothing while the device is not open or a stop is requested; returns the chunks
// it filled.
int FillPlayedChunks(OutputState& output);

// Offline rendering through FillChunk, without device or thread (tools and tests).
// The ring is not pre-filled: the first frames rendered are the first frames of the song,
// exactly what a device would play first after PlaySong.
bool PrepareOfflineRender(OutputState& output, Song* song);  // stops and resets like PlaySong; false for null
void RenderOfflineFrames(OutputState& output, int16_t* destination, int frameCount);  // interleaved stereo
void FinishOfflineRender(OutputState& output);  // releases the buffers, clears the current song
