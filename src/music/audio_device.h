// The sound device as the music output sees it: one 44100 Hz, 16-bit stereo
// stream that plays one ring buffer in an endless loop. The platform provides it;
// tests provide fakes. Plain function pointers, so the music core stays free of SDL.
#pragma once

#include <cstddef>
#include <cstdint>

struct AudioDevice {
  bool (*open)();                                            // true when the stream is open
  void (*playRing)(const int16_t* ring, std::size_t bytes);  // starts looping the ring from its first frame
  uint64_t (*bytesPlayed)();                                 // bytes played since the ring started
  void (*close)();                                           // stops playback and releases the stream
  // The output has written new sound into the ring, `bytesWritten` in all since it started.
  // The device must take this (an acquire) before it copies out of the ring, so that it reads
  // what the output thread wrote; bytesPlayed() in turn must publish what it has finished
  // copying (a release) before the output overwrites it.
  void (*ringWritten)(uint64_t bytesWritten);
};

// Installs the device the output uses; null means there is none (PlaySong then fails to open it).
void SetAudioDevice(const AudioDevice* device);
