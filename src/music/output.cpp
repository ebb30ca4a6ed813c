// Audio output: the ring the device loops, the streaming thread that refills it chunk by
// chunk, the stop handshake, and offline rendering through the same chunk filling.
#include "music/output.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>

#include "music/replay.h"

// Music is mixed in 884-frame chunks into a ring that a device loops or offline rendering reads
// back. FillChunk does all the mixing: it runs song ticks as they fall due, mixes voices as floats
// and converts the result to 16-bit at the write chunk. StartDevice fills the whole ring before
// playback; afterwards FillPlayedChunks follows the device's position, called from the polling
// thread or the device's callback. Offline rendering calls FillChunk on demand instead. StopOutput
// comes before any restart, because it ends the thread before the shared state is touched.
OutputState MusicOutput;

namespace {

constexpr auto PollInterval = std::chrono::milliseconds(5);
// A frame is two 16-bit samples, 4 bytes, so a chunk is 884 x 4 = 3536 bytes.
constexpr uint64_t ChunkBytes = static_cast<uint64_t>(ChunkFrames) * 4;

void AllocateBuffers(OutputState& output) {
  output.ring.assign(static_cast<std::size_t>(RingFrames) * 2, 0);
  // Stereo float frames, 16-byte aligned by the buffer's own allocator.
  output.mix.assign(static_cast<std::size_t>(RingFrames) * 2, 0.0f);
  output.writeChunk = 0;
  // Marks the last chunk as fully read, so the first offline read mixes a new one.
  output.offlineReadFrame = ChunkFrames;
}

// Leaves both buffers with size 0, which BuffersAllocated and RenderOfflineFrames take as not
// started.
void ReleaseBuffers(OutputState& output) {
  output.mix = {};
  output.ring = {};
}

bool BuffersAllocated(const OutputState& output) {
  return output.mix.size() >= static_cast<std::size_t>(RingFrames) * 2 &&
         output.ring.size() >= static_cast<std::size_t>(RingFrames) * 2;
}

// The streaming thread's body: a refill every wake-up until the stop request.
void RunOutputThread(OutputState& output) {
  // Time-critical, the device's way: the thread that keeps the sound going preempts the game.
  if (output.device->raiseThreadPriority != nullptr) output.device->raiseThreadPriority();
  while (!output.stopRequested.load()) {
    FillPlayedChunks(output);
    std::this_thread::sleep_for(PollInterval);
  }
}

}  // namespace

void SetAudioDevice(const AudioDevice* device) {
  MusicOutput.device = device;
}

bool StartDevice(OutputState& output, Song* song) {
  output.song = song;
  const AudioDevice* device = output.device;
  if (device == nullptr || device->open == nullptr || !device->open()) return false;
  output.deviceOpen = true;
  AllocateBuffers(output);
  // A hundred fills wrap the write index back to 0, the chunk the device plays first, so the first
  // refill waits until playback leaves it.
  for (int chunk = 0; chunk < RingChunks; ++chunk) FillChunk(output);
  output.bytesWritten = static_cast<uint64_t>(RingChunks) * ChunkBytes;
  if (device->ringWritten != nullptr) device->ringWritten(output.bytesWritten);
  device->playRing(output.ring.data(), output.ring.size() * sizeof(int16_t));
  // StopOutput leaves the request set; unless it is cleared here, the thread would exit at once
  // and FillPlayedChunks would fill nothing.
  output.stopRequested.store(false);
  return true;
}

bool StartOutput(OutputState& output, Song* song) {
  if (!StartDevice(output, song)) return false;
  if (output.device->refillFromCallback != nullptr) {
    output.device->refillFromCallback([](void* context) { FillPlayedChunks(*static_cast<OutputState*>(context)); },
                                      &output);
    return true;
  }
  // Assigning over a joinable std::thread terminates the program, so a running output must pass
  // through StopOutput first.
  output.thread = std::thread(RunOutputThread, std::ref(output));
  return true;
}

void StopOutput(OutputState& output) {
  output.stopRequested.store(true);
  if (output.thread.joinable()) output.thread.join();
  if (output.deviceOpen) {
    output.device->close();
    output.deviceOpen = false;
  }
  ReleaseBuffers(output);
  output.song = nullptr;
  output.writeChunk = 0;
  output.bytesWritten = 0;
}

void FillChunk(OutputState& output) {
  if (!BuffersAllocated(output)) return;  // nothing was started
  const int chunk = output.writeChunk;
  float* frames = output.mix.data() + static_cast<std::size_t>(chunk) * ChunkFrames * 2;
  // MixVoices adds to what is there, and this chunk still holds its audio from the previous lap.
  std::fill(frames, frames + ChunkFrames * 2, 0.0f);
  Song* song = output.song;
  if (song != nullptr) {
    int done = 0;
    int left = std::max(song->samplesLeftInTick, 0);
    while (done < ChunkFrames) {
      if (left == 0) {
        if (song->tickOperation != nullptr) song->tickOperation(*song, output.channels, output.voices);
        left = std::max(song->samplesPerTick, 1);  // read after the tick: a tempo change applies at once
      }
      // Mixing stops at whichever comes first, tick end or chunk end. At tempo 125 a tick is 882
      // frames: the first chunk mixes 882, runs another tick, mixes 2 and carries 880 into the
      // next chunk.
      const int n = std::min(left, ChunkFrames - done);
      MixVoices(output.voices, frames + 2 * done, n);
      done += n;
      left -= n;
    }
    song->samplesLeftInTick = left;
  }
  ConvertToPcm16(output.ring.data() + static_cast<std::size_t>(chunk) * ChunkFrames * 2, frames, ChunkFrames);
  output.writeChunk = chunk + 1 == RingChunks ? 0 : chunk + 1;
}

int FillPlayedChunks(OutputState& output) {
  if (!output.deviceOpen || !BuffersAllocated(output)) return 0;
  const AudioDevice* device = output.device;
  const uint64_t bytes = device->bytesPlayed();
  // Byte 360000 is frame 90000, which is 1600 into the second lap and so in chunk 1; filling stops
  // short of that chunk because it is being played. Whole laps vanish in the modulo, so calls must
  // come more often than once per ring.
  const int playChunk = static_cast<int>((bytes / 4) % RingFrames) / ChunkFrames;
  int filled = 0;
  while (output.writeChunk != playChunk && !output.stopRequested.load()) {
    FillChunk(output);
    output.bytesWritten += ChunkBytes;
    if (device->ringWritten != nullptr) device->ringWritten(output.bytesWritten);
    ++filled;
  }
  return filled;
}

bool PrepareOfflineRender(OutputState& output, Song* song) {
  if (song == nullptr) return false;
  // Joins any running thread before the resets touch the state it uses; the song is set afterwards
  // because stopping clears it.
  StopOutput(output);
  ResetSongPosition(*song);
  ResetChannelsAndVoices(output.channels, output.voices);
  output.song = song;
  AllocateBuffers(output);
  return true;
}

void RenderOfflineFrames(OutputState& output, int16_t* destination, int frameCount) {
  if (output.ring.empty()) {
    std::fill(destination, destination + 2 * std::max(frameCount, 0), int16_t{0});
    return;
  }
  while (frameCount > 0) {
    if (output.offlineReadFrame >= ChunkFrames) {
      FillChunk(output);
      output.offlineReadFrame = 0;
    }
    // FillChunk has already moved the index on, so the chunk to read is the one before it, with 0
    // wrapping to 99.
    const int filled = output.writeChunk == 0 ? RingChunks - 1 : output.writeChunk - 1;
    const int n = std::min(frameCount, ChunkFrames - output.offlineReadFrame);
    const int16_t* source =
        output.ring.data() + (static_cast<std::size_t>(filled) * ChunkFrames + output.offlineReadFrame) * 2;
    std::memcpy(destination, source, static_cast<std::size_t>(n) * 2 * sizeof(int16_t));
    destination += 2 * n;
    frameCount -= n;
    // The read position outlives the call: a first request for 1000 frames takes 884 and then 116,
    // and the next continues at frame 116.
    output.offlineReadFrame += n;
  }
}

void FinishOfflineRender(OutputState& output) {
  StopOutput(output);
}
