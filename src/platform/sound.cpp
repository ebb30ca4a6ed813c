// Sound effects on fixed mixer channels; the music ring is played by music_ring.cpp.
#include <cstdio>

#include "platform/platform_state.h"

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
  if (chunk == nullptr) return false;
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
