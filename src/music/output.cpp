// Audio output: the ring the device loops, the streaming thread that refills it chunk by
// chunk, the stop handshake, and offline rendering through the same chunk filling.
#include "music/output.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "music/replay.h"

OutputState MusicOutput;

namespace {

// The stop handshake: the game thread sets StopRequested, which the output thread checks before
// every chunk, and then joins the thread, so nothing the thread uses (the device, the buffers,
// the song) is released before it has ended.
std::atomic<bool> StopRequested{false};
std::thread OutputThreadHandle;

constexpr auto PollInterval = std::chrono::milliseconds(5);

void AllocateBuffers() {
  MusicOutput.ring.assign(static_cast<std::size_t>(RingFrames) * 2, 0);
  // Stereo float frames, 16-byte aligned by the buffer's own allocator.
  MusicOutput.mix.assign(static_cast<std::size_t>(RingFrames) * 2, 0.0f);
  MusicOutput.writeChunk = 0;
  MusicOutput.offlineReadFrame = ChunkFrames;
}

void ReleaseBuffers() {
  MusicOutput.mix = {};
  MusicOutput.ring = {};
}

}  // namespace

void SetAudioDevice(const AudioDevice* device) {
  MusicOutput.device = device;
}

bool StartOutput(Song* song) {
  OutputState& output = MusicOutput;
  output.song = song;
  const AudioDevice* device = output.device;
  if (device == nullptr || device->open == nullptr || !device->open()) return false;
  output.deviceOpen = true;
  AllocateBuffers();
  for (int chunk = 0; chunk < RingChunks; ++chunk) FillChunk();
  output.bytesWritten = static_cast<uint64_t>(RingFrames) * 4;
  if (device->ringWritten != nullptr) device->ringWritten(output.bytesWritten);
  device->playRing(output.ring.data(), output.ring.size() * sizeof(int16_t));
  StopRequested.store(false);
  OutputThreadHandle = std::thread(OutputThread);
  output.threadStarted = true;
  return true;
}

void StopOutput() {
  OutputState& output = MusicOutput;
  StopRequested.store(true);
  if (output.threadStarted) {
    OutputThreadHandle.join();
    output.threadStarted = false;
  }
  if (output.deviceOpen) {
    output.device->close();
    output.deviceOpen = false;
  }
  ReleaseBuffers();
  output.song = nullptr;
  output.writeChunk = 0;
  output.bytesWritten = 0;
}

void FillChunk() {
  OutputState& output = MusicOutput;
  const int chunk = output.writeChunk;
  if (output.mix.size() < static_cast<std::size_t>(RingFrames) * 2 ||
      output.ring.size() < static_cast<std::size_t>(RingFrames) * 2) {
    return;  // no buffers: nothing was started
  }
  float* frames = output.mix.data() + static_cast<std::size_t>(chunk) * ChunkFrames * 2;
  std::fill(frames, frames + ChunkFrames * 2, 0.0f);
  Song* song = output.song;
  if (song != nullptr) {
    int done = 0;
    int left = std::max(song->samplesLeftInTick, 0);
    while (done < ChunkFrames) {
      if (left == 0) {
        if (song->tickOperation != nullptr) song->tickOperation(*song);
        left = std::max(song->samplesPerTick, 1);  // read after the tick: a tempo change applies at once
      }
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

void OutputThread() {
  OutputState& output = MusicOutput;
  const AudioDevice* device = output.device;
  // Time-critical, the device's way: the thread that keeps the sound going preempts the game.
  if (device->raiseThreadPriority != nullptr) device->raiseThreadPriority();
  while (!StopRequested.load()) {
    const uint64_t bytes = device->bytesPlayed();
    const int playChunk = static_cast<int>((bytes / 4) % RingFrames) / ChunkFrames;
    while (output.writeChunk != playChunk && !StopRequested.load()) {
      FillChunk();
      output.bytesWritten += static_cast<uint64_t>(ChunkFrames) * 4;
      if (device->ringWritten != nullptr) device->ringWritten(output.bytesWritten);
    }
    std::this_thread::sleep_for(PollInterval);
  }
}

bool PrepareOfflineRender(Song* song) {
  if (song == nullptr) return false;
  StopOutput();
  ResetSongPosition(*song);
  ResetChannelsAndVoices(MusicOutput.channels, MusicOutput.voices);
  MusicOutput.song = song;
  AllocateBuffers();
  return true;
}

void RenderOfflineFrames(int16_t* destination, int frameCount) {
  OutputState& output = MusicOutput;
  if (output.ring.empty()) {
    std::fill(destination, destination + 2 * std::max(frameCount, 0), int16_t{0});
    return;
  }
  while (frameCount > 0) {
    if (output.offlineReadFrame >= ChunkFrames) {
      FillChunk();
      output.offlineReadFrame = 0;
    }
    const int filled = output.writeChunk == 0 ? RingChunks - 1 : output.writeChunk - 1;
    const int n = std::min(frameCount, ChunkFrames - output.offlineReadFrame);
    const int16_t* source =
        output.ring.data() + (static_cast<std::size_t>(filled) * ChunkFrames + output.offlineReadFrame) * 2;
    std::memcpy(destination, source, static_cast<std::size_t>(n) * 2 * sizeof(int16_t));
    destination += 2 * n;
    frameCount -= n;
    output.offlineReadFrame += n;
  }
}

void FinishOfflineRender() {
  StopOutput();
}
