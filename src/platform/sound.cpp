// Sound effects on fixed mixer channels, and the music ring fed through the mixer's music hook.
#include <algorithm>
#include <atomic>
#include <cstdio>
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

void CloseMusic() {
  if (Ring.hooked.exchange(false)) Mix_HookMusic(nullptr, nullptr);
  // Taking the lock waits out a hook call already under way; later calls find no ring.
  std::lock_guard<std::mutex> guard(Ring.lock);
  Ring.data = nullptr;
  Ring.size = 0;
  Ring.position = 0;
  Ring.played.store(0, std::memory_order_release);
}

constexpr AudioDevice MixerMusicDevice{&OpenMusic, &PlayMusicRing, &MusicBytesPlayed, &CloseMusic, &MusicRingWritten};

}  // namespace

const AudioDevice* PlatformAudioDevice() {
  return &MixerMusicDevice;
}

bool OpenSound() {
  if (!Platform.sdlUp) return false;
  if (Platform.mixerOpen) return true;
  // The device is fixed at 44100 Hz 16-bit stereo (no changes allowed): SDL converts when the
  // hardware differs, so the music ring always plays at the rate it was mixed for.
  QuietSoundLibrary();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0) {
    Platform.mixerOpen = true;
  } else {
    std::fprintf(stderr, "zub: no sound device, running silent (%s)\n", SDL_GetError());
  }
  return Platform.mixerOpen;
}

bool LoadSound(int id, const void* wav, std::size_t size) {
  if (!Platform.mixerOpen || id <= 0 || wav == nullptr || size == 0 || size > INT32_MAX) return false;
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav, static_cast<int>(size)), 1);
  if (chunk == nullptr) {
    ReportFailure("a sound would not load");
    return false;
  }
  Mix_VolumeChunk(chunk, EffectVolume);
  auto found = Platform.sounds.find(id);
  if (found != Platform.sounds.end()) {
    Mix_HaltChannel(found->second.channel);
    Mix_FreeChunk(found->second.chunk);
    found->second.chunk = chunk;
    return true;
  }
  const int channel = Platform.channelsUsed;
  if (Mix_AllocateChannels(-1) <= channel) Mix_AllocateChannels(channel + 8);
  ++Platform.channelsUsed;
  Platform.sounds[id] = SoundEffect{chunk, channel};
  return true;
}

void PlaySound(int id) {
  const auto found = Platform.sounds.find(id);
  if (found == Platform.sounds.end()) return;
  ++found->second.plays;
  Mix_PlayChannel(found->second.channel, found->second.chunk, 0);
}

long SoundPlays(int id) {
  const auto found = Platform.sounds.find(id);
  return found == Platform.sounds.end() ? 0 : found->second.plays;
}

void ShutDownSound() {
  CloseMusic();
  if (!Platform.mixerOpen) return;
  Mix_HaltChannel(-1);
  for (auto& [id, sound] : Platform.sounds) Mix_FreeChunk(sound.chunk);
  Platform.sounds.clear();
  Mix_CloseAudio();
  Platform.mixerOpen = false;
}
