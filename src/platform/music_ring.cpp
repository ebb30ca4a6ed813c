// The music ring on the desktop, fed through the mixer's music hook: the music output's thread
// fills the ring, and the hook, on SDL's audio thread, plays it in an endless loop.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/audio_device.h"
#include "platform/platform_state.h"

namespace {

// The ring the music output fills and the hook plays. The hook runs on SDL's audio thread; the
// mutex keeps close() from returning while a hook call still reads the ring.
struct MusicRing {
  std::mutex lock;
  const uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
  std::atomic<uint64_t> played{0};   // released by the hook when it has copied the bytes out
  std::atomic<uint64_t> written{0};  // released by the output thread when it has filled a chunk
  std::atomic<bool> hooked{false};   // whether our hook is installed
};

MusicRing Ring;

void PlayRingInto(void*, Uint8* stream, int length) {
  std::lock_guard<std::mutex> guard(Ring.lock);
  if (Ring.data == nullptr || Ring.size == 0 || length <= 0) {
    std::memset(stream, 0, static_cast<std::size_t>(std::max(length, 0)));
    return;
  }
  // Orders the copy after the output thread's writes into the ring (the matching release is in
  // MusicRingWritten); the value itself is not needed, the ring is always full.
  (void)Ring.written.load(std::memory_order_acquire);
  std::size_t left = static_cast<std::size_t>(length);
  while (left > 0) {
    const std::size_t run = std::min(left, Ring.size - Ring.position);
    std::memcpy(stream, Ring.data + Ring.position, run);
    stream += run;
    left -= run;
    Ring.position += run;
    if (Ring.position == Ring.size) Ring.position = 0;
  }
  Ring.played.fetch_add(static_cast<uint64_t>(length), std::memory_order_release);
}

bool OpenMusic() {
  return Platform.mixerOpen;
}

void PlayMusicRing(const int16_t* ring, std::size_t bytes) {
  if (!Platform.mixerOpen) return;
  {
    std::lock_guard<std::mutex> guard(Ring.lock);
    Ring.data = reinterpret_cast<const uint8_t*>(ring);
    Ring.size = ring != nullptr ? bytes : 0;
    Ring.position = 0;
    Ring.played.store(0, std::memory_order_release);
  }
  if (!Ring.hooked.exchange(true)) Mix_HookMusic(PlayRingInto, nullptr);
}

void MusicRingWritten(uint64_t bytesWritten) {
  Ring.written.store(bytesWritten, std::memory_order_release);
}

uint64_t MusicBytesPlayed() {
  return Ring.played.load(std::memory_order_acquire);
}

// The output's own thread refills the ring (no refill from the hook).
constexpr AudioDevice MixerMusicDevice{&OpenMusic,  &PlayMusicRing,    &MusicBytesPlayed,
                                       &CloseMusic, &MusicRingWritten, &RaiseThisThreadToTimeCritical,
                                       nullptr};

}  // namespace

void CloseMusic() {
  if (Ring.hooked.exchange(false)) Mix_HookMusic(nullptr, nullptr);
  // Taking the lock waits out a hook call already under way; later calls find no ring.
  std::lock_guard<std::mutex> guard(Ring.lock);
  Ring.data = nullptr;
  Ring.size = 0;
  Ring.position = 0;
  Ring.played.store(0, std::memory_order_release);
}

const AudioDevice* PlatformAudioDevice() {
  return &MixerMusicDevice;
}
