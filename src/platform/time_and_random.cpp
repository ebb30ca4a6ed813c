// Time and random numbers: the tick count, blocking pauses, and the game's own generator.
#include <cstdint>

#include "platform/platform_state.h"

namespace {

// xorshift64* (Marsaglia's shifts with Vigna's multiplier): small, fast, fine for gameplay.
uint64_t RandomState = 0x9E3779B97F4A7C15ull;

uint64_t NextRandom() {
  RandomState ^= RandomState >> 12;
  RandomState ^= RandomState << 25;
  RandomState ^= RandomState >> 27;
  return RandomState * 0x2545F4914F6CDD1Dull;
}

}  // namespace

void SeedRandom(uint32_t seed) {
  // splitmix64 spreads a small seed over the whole state; the state must never be zero.
  uint64_t z = seed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  RandomState = z != 0 ? z : 0x9E3779B97F4A7C15ull;
}

int RandomInt(int n) {
  if (n <= 0) return 0;
  // Rejection keeps every value equally likely: draws in the incomplete top block are retried.
  const uint64_t range = static_cast<uint64_t>(n) + 1;
  const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  uint64_t value = NextRandom();
  while (value >= limit) value = NextRandom();
  return static_cast<int>(value % range);
}

uint32_t TickCount() {
  return SDL_GetTicks();
}

void PauseMs(int milliseconds) {
  if (milliseconds > 0) SDL_Delay(static_cast<Uint32>(milliseconds));
}
