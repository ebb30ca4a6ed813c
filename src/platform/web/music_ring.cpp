// The music ring in a browser. The desktop's music output fills its ring from a thread of its
// own, and a page without special server headers has no threads: until the output is fed from
// the device's callback instead, the music device does not open here, the game runs with its
// sound effects alone, and it says so once on the console.
#include <cstdio>

#include "platform/audio_device.h"
#include "platform/platform_state.h"

namespace {

bool OpenMusic() {
  static bool said = false;
  if (!said) std::fprintf(stderr, "zub: no music in the browser build yet, sound effects only\n");
  said = true;
  return false;
}

void PlayMusicRing(const int16_t*, std::size_t) {}

uint64_t MusicBytesPlayed() {
  return 0;
}

void MusicRingWritten(uint64_t) {}

// No output thread pulls from the page's device, so there is no thread to raise.
constexpr AudioDevice PageMusicDevice{&OpenMusic,  &PlayMusicRing,    &MusicBytesPlayed,
                                      &CloseMusic, &MusicRingWritten, nullptr};

}  // namespace

void CloseMusic() {}

const AudioDevice* PlatformAudioDevice() {
  return &PageMusicDevice;
}
