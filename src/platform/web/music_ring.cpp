// The music ring in a browser, fed through the mixer's music hook like the desktop's, but with
// no thread of the output's own: a page without special server headers has none. The hook runs
// on the page's one thread when the browser asks for sound; it plays the next bytes of the ring
// and then lets the output refill what it has just played, so the ring always holds the next
// two seconds. Game and hook never run at once, so nothing here needs a lock.
#include <algorithm>
#include <cstring>

#include "platform/audio_device.h"
#include "platform/platform_state.h"

namespace {

struct MusicRing {
  const uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
  uint64_t played = 0;                      // bytes the hook has copied out since the ring started
  void (*refill)(void* context) = nullptr;  // the output's refill, while the ring plays
  void* refillContext = nullptr;
  bool hooked = false;  // whether our hook is installed
};

MusicRing Ring;

void PlayRingInto(void*, Uint8* stream, int length) {
  if (Ring.data == nullptr || Ring.size == 0 || length <= 0) {
    std::memset(stream, 0, static_cast<std::size_t>(std::max(length, 0)));
    return;
  }
  std::size_t left = static_cast<std::size_t>(length);
  while (left > 0) {
    const std::size_t run = std::min(left, Ring.size - Ring.position);
    std::memcpy(stream, Ring.data + Ring.position, run);
    stream += run;
    left -= run;
    Ring.position += run;
    if (Ring.position == Ring.size) Ring.position = 0;
  }
  Ring.played += static_cast<uint64_t>(length);
  if (Ring.refill != nullptr) Ring.refill(Ring.refillContext);
}

bool OpenMusic() {
  return Platform.mixerOpen;
}

void PlayMusicRing(const int16_t* ring, std::size_t bytes) {
  if (!Platform.mixerOpen) return;
  Ring.data = reinterpret_cast<const uint8_t*>(ring);
  Ring.size = ring != nullptr ? bytes : 0;
  Ring.position = 0;
  Ring.played = 0;
  if (!Ring.hooked) Mix_HookMusic(PlayRingInto, nullptr);
  Ring.hooked = true;
}

uint64_t MusicBytesPlayed() {
  return Ring.played;
}

void MusicRingWritten(uint64_t) {}  // one thread: what the output wrote is there for the hook

void RefillFromHook(void (*refill)(void* context), void* context) {
  Ring.refill = refill;
  Ring.refillContext = context;
}

// No output thread, so there is no thread to raise; the hook refills the ring instead.
constexpr AudioDevice PageMusicDevice{&OpenMusic,        &PlayMusicRing, &MusicBytesPlayed, &CloseMusic,
                                      &MusicRingWritten, nullptr,        &RefillFromHook};

}  // namespace

void CloseMusic() {
  if (Ring.hooked) Mix_HookMusic(nullptr, nullptr);
  Ring.hooked = false;
  Ring = MusicRing{};
}

const AudioDevice* PlatformAudioDevice() {
  return &PageMusicDevice;
}
