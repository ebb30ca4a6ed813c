// The sound device as the music output sees it: one 44100 Hz, 16-bit stereo
// stream that plays one ring buffer in an endless loop. The platform provides it, the
// music output drives it, tests provide fakes. Plain function pointers and no SDL, so the
// music library reaches the device through this header alone.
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
  // Called by the output thread as it starts: raises the calling thread to the system's
  // time-critical priority where it allows it, so that the mixing preempts the game. May be null.
  void (*raiseThreadPriority)();
  // A device that refills the ring from its own callback, where the system has no thread to
  // spare for the output: the output hands it `refill` once the ring plays, and the device
  // calls it, with `context`, each time it has played some of the ring, until close(). Null:
  // the output's own thread refills the ring.
  void (*refillFromCallback)(void (*refill)(void* context), void* context);
};
