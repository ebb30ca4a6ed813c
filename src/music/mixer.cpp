// The software mixer: linear-interpolating voices with loops and gain ramps, and 16-bit conversion.
#include "music/mixer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZUB_MIX_AVX2 1
#endif

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float RampScale = 1.0f / RampLength;
constexpr float FractionScale = 1.0f / 32768.0f;  // applied to the top 15 bits of the fraction

uint64_t Fixed(uint32_t samples) {
  return static_cast<uint64_t>(samples) << 32;
}

// The interpolation weight from a 32.32 position: its top 15 fraction bits, which convert to
// float faster than an unsigned 32-bit value and are more than 16-bit samples can show.
inline float Fraction(uint64_t position) {
  return static_cast<float>(static_cast<int32_t>((position >> 17) & 0x7FFF)) * FractionScale;
}

// The position `frames` steps further on, in the voice's direction.
inline uint64_t Advance(uint64_t position, uint64_t step, int frames, bool backward) {
  const uint64_t distance = step * static_cast<uint64_t>(frames);
  return backward ? position - distance : position + distance;
}

// ---- hot spot: the per-frame loops. Positions are 32.32 fixed point; a run never crosses a
// loop boundary, so the loops have no tests beyond their count.

// The interpolated values of four frames from `p` on, advancing `p` past them.
#if defined(__SSE2__)
template <bool Backward>
inline __m128 InterpolateFour(const int16_t* data, uint64_t& p, uint64_t step) {
  uint64_t q[4];
  for (uint64_t& each : q) {
    each = p;
    p = Backward ? p - step : p + step;
  }
  const int16_t* a = data + (q[0] >> 32);
  const int16_t* b = data + (q[1] >> 32);
  const int16_t* c = data + (q[2] >> 32);
  const int16_t* d = data + (q[3] >> 32);
  const __m128 first = _mm_cvtepi32_ps(_mm_setr_epi32(a[0], b[0], c[0], d[0]));
  const __m128 second = _mm_cvtepi32_ps(_mm_setr_epi32(a[1], b[1], c[1], d[1]));
  const __m128i fractions =
      _mm_setr_epi32(static_cast<int>((q[0] >> 17) & 0x7FFF), static_cast<int>((q[1] >> 17) & 0x7FFF),
                     static_cast<int>((q[2] >> 17) & 0x7FFF), static_cast<int>((q[3] >> 17) & 0x7FFF));
  const __m128 t = _mm_mul_ps(_mm_cvtepi32_ps(fractions), _mm_set1_ps(FractionScale));
  return _mm_add_ps(first, _mm_mul_ps(t, _mm_sub_ps(second, first)));
}

// The left and right gains of the first frame in a vector of per-frame gains.
inline void FirstFrameGains(__m128 gains, float& left, float& right) {
  float lanes[4];
  _mm_storeu_ps(lanes, gains);
  left = lanes[0];
  right = lanes[1];
}
#endif

#if defined(ZUB_MIX_AVX2)
// Eight frames per pass on processors with AVX2 and FMA, chosen at run time. Each frame needs a
// pair of neighbouring values, fetched as one 32-bit value at its sample index (the value in the
// low half, the next one in the high half). The positions stay exact 32.32 values in 64-bit
// lanes: `even` holds frames 0, 1, 4, 5 and `odd` frames 2, 3, 6, 7, an order that unpacks
// straight into frames 0..7. `lowest` is the position of the frame with the lowest index, the
// first going forwards and the last going backwards.
struct WidePositions {
  __m256i even;
  __m256i odd;
  __m256i advance;  // eight steps
  uint64_t lowest;
  uint64_t lowestAdvance;
};

// How the pairs of a pass are fetched: by a gather, or, where the step is small enough that the
// eight frames read no further than 16 (32) values from the lowest index, by two (four) loads.
enum class Fetch { Gather, Near, Nearby };
constexpr uint64_t NearStepLimit = uint64_t{2} << 32;    // 7 steps of 2 and a neighbour: 16 values
constexpr uint64_t NearbyStepLimit = uint64_t{4} << 32;  // 7 steps of 4 and a neighbour: 32 values

template <bool Backward>
__attribute__((target("avx2,fma"))) inline WidePositions StartWide(uint64_t p, uint64_t step) {
  auto at = [&](uint64_t k) { return Backward ? p - k * step : p + k * step; };
  auto lane = [&](uint64_t k) { return static_cast<int64_t>(at(k)); };
  return {_mm256_setr_epi64x(lane(0), lane(1), lane(4), lane(5)),
          _mm256_setr_epi64x(lane(2), lane(3), lane(6), lane(7)), _mm256_set1_epi64x(static_cast<int64_t>(8 * step)),
          at(Backward ? 7 : 0), 8 * step};
}

// The pairs of neighbours at 16 values from `base` on, for offsets 0..14 from it: a load at
// `base` holds the pairs at even offsets, a load one value further those at odd offsets, and a
// permute of each picks them (a permute reads the low three bits of each slot).
__attribute__((target("avx2,fma"))) inline __m256 PairsFrom(const int16_t* base, __m256i slot, __m256 odd) {
  const __m256i atEven = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base));
  const __m256i atOdd = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + 1));
  return _mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(atEven, slot)),
                          _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(atOdd, slot)), odd);
}

// The pairs at the eight frames' sample indexes, `lowest` the position of the lowest one.
template <Fetch How>
__attribute__((target("avx2,fma"))) inline __m256i FetchPairs(const int16_t* data, __m256i index, uint64_t lowest) {
  if constexpr (How == Fetch::Gather) {
    (void)lowest;
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(data), index, 2);
  } else {
    const uint32_t base = static_cast<uint32_t>(lowest >> 32);
    const __m256i offset = _mm256_sub_epi32(index, _mm256_set1_epi32(static_cast<int>(base)));
    const __m256i slot = _mm256_srli_epi32(offset, 1);
    const __m256 odd = _mm256_castsi256_ps(_mm256_slli_epi32(offset, 31));
    const __m256 near = PairsFrom(data + base, slot, odd);
    if constexpr (How == Fetch::Near) return _mm256_castps_si256(near);
    // Offsets 16..30 come from the next 16 values.
    const __m256 far = PairsFrom(data + base + 16, slot, odd);
    return _mm256_castps_si256(_mm256_blendv_ps(near, far, _mm256_castsi256_ps(_mm256_slli_epi32(offset, 27))));
  }
}

// The interpolated values of the next eight frames, advancing the positions past them.
template <bool Backward, Fetch How>
__attribute__((target("avx2,fma"))) inline __m256 InterpolateEight(const int16_t* data, WidePositions& at) {
  // Per 128-bit half: integer parts in the low 64 bits, fractions in the high 64 bits.
  const __m256i a = _mm256_shuffle_epi32(at.even, _MM_SHUFFLE(2, 0, 3, 1));
  const __m256i b = _mm256_shuffle_epi32(at.odd, _MM_SHUFFLE(2, 0, 3, 1));
  const __m256i index = _mm256_unpacklo_epi64(a, b);
  const __m256i fraction = _mm256_srli_epi32(_mm256_unpackhi_epi64(a, b), 17);
  const __m256i pair = FetchPairs<How>(data, index, at.lowest);
  const __m256 first = _mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_slli_epi32(pair, 16), 16));
  const __m256 second = _mm256_cvtepi32_ps(_mm256_srai_epi32(pair, 16));
  const __m256 t = _mm256_mul_ps(_mm256_cvtepi32_ps(fraction), _mm256_set1_ps(FractionScale));
  at.even = Backward ? _mm256_sub_epi64(at.even, at.advance) : _mm256_add_epi64(at.even, at.advance);
  at.odd = Backward ? _mm256_sub_epi64(at.odd, at.advance) : _mm256_add_epi64(at.odd, at.advance);
  at.lowest = Backward ? at.lowest - at.lowestAdvance : at.lowest + at.lowestAdvance;
  return _mm256_fmadd_ps(t, _mm256_sub_ps(second, first), first);
}

// Adds eight mono values into eight stereo frames, each side by its gain of each frame.
__attribute__((target("avx2,fma"))) inline void AddEight(float* frame, __m256 v, __m256 gainsLow, __m256 gainsHigh) {
  const __m256 low = _mm256_unpacklo_ps(v, v);   // frames 0, 0, 1, 1 | 4, 4, 5, 5
  const __m256 high = _mm256_unpackhi_ps(v, v);  // frames 2, 2, 3, 3 | 6, 6, 7, 7
  _mm256_storeu_ps(frame, _mm256_fmadd_ps(_mm256_permute2f128_ps(low, high, 0x20), gainsLow, _mm256_loadu_ps(frame)));
  _mm256_storeu_ps(frame + 8,
                   _mm256_fmadd_ps(_mm256_permute2f128_ps(low, high, 0x31), gainsHigh, _mm256_loadu_ps(frame + 8)));
}

template <bool Backward, Fetch How>
__attribute__((target("avx2,fma"))) int MixSteadyWide(const int16_t* data, uint64_t& position, uint64_t step,
                                                      float* out, int count, float gainLeft, float gainRight) {
  WidePositions at = StartWide<Backward>(position, step);
  const __m256 gains =
      _mm256_setr_ps(gainLeft, gainRight, gainLeft, gainRight, gainLeft, gainRight, gainLeft, gainRight);
  int i = 0;
  for (; i + 8 <= count; i += 8) AddEight(out + 2 * i, InterpolateEight<Backward, How>(data, at), gains, gains);
  position = Advance(position, step, i, Backward);
  return i;
}

// k x step in each 64-bit lane, for k below 2^32.
__attribute__((target("avx2"))) inline __m256i StepsTimes(__m256i k, uint64_t step) {
  const __m256i low = _mm256_mul_epu32(k, _mm256_set1_epi64x(static_cast<int64_t>(step & 0xFFFFFFFF)));
  const __m256i high = _mm256_mul_epu32(k, _mm256_set1_epi64x(static_cast<int64_t>(step >> 32)));
  return _mm256_add_epi64(low, _mm256_slli_epi64(high, 32));
}

// The last frames of a steady run, fewer than eight, in one masked pass. It computes each frame
// as the four-frame and one-frame loops do, a multiply and then an add, never fused: this
// function is built without FMA and is never inlined into one that has it, so the output is the
// same as theirs, only cheaper than up to seven frames one by one.
template <bool Backward>
__attribute__((target("avx2"), noinline)) void MixSteadyRest(const int16_t* data, uint64_t& position, uint64_t step,
                                                             float* out, int count, float gainLeft, float gainRight) {
  // Frame k at position +- k x step, in the lane order of the eight-frame loops.
  const __m256i start = _mm256_set1_epi64x(static_cast<int64_t>(position));
  const __m256i evenSteps = StepsTimes(_mm256_setr_epi64x(0, 1, 4, 5), step);
  const __m256i oddSteps = StepsTimes(_mm256_setr_epi64x(2, 3, 6, 7), step);
  const __m256i even = Backward ? _mm256_sub_epi64(start, evenSteps) : _mm256_add_epi64(start, evenSteps);
  const __m256i odd = Backward ? _mm256_sub_epi64(start, oddSteps) : _mm256_add_epi64(start, oddSteps);
  const __m256i a = _mm256_shuffle_epi32(even, _MM_SHUFFLE(2, 0, 3, 1));
  const __m256i b = _mm256_shuffle_epi32(odd, _MM_SHUFFLE(2, 0, 3, 1));
  const __m256i index = _mm256_unpacklo_epi64(a, b);
  const __m256i fraction = _mm256_srli_epi32(_mm256_unpackhi_epi64(a, b), 17);
  // Only the run's frames are read and written.
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i frames = _mm256_cmpgt_epi32(_mm256_set1_epi32(count), lanes);
  const __m256i pair =
      _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(data), index, frames, 2);
  const __m256 first = _mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_slli_epi32(pair, 16), 16));
  const __m256 second = _mm256_cvtepi32_ps(_mm256_srai_epi32(pair, 16));
  const __m256 t = _mm256_mul_ps(_mm256_cvtepi32_ps(fraction), _mm256_set1_ps(FractionScale));
  const __m256 v = _mm256_add_ps(first, _mm256_mul_ps(t, _mm256_sub_ps(second, first)));
  const __m256 doubled = _mm256_unpacklo_ps(v, v);      // frames 0, 0, 1, 1 | 4, 4, 5, 5
  const __m256 doubledHigh = _mm256_unpackhi_ps(v, v);  // frames 2, 2, 3, 3 | 6, 6, 7, 7
  const __m256 gains =
      _mm256_setr_ps(gainLeft, gainRight, gainLeft, gainRight, gainLeft, gainRight, gainLeft, gainRight);
  const __m256i values = _mm256_set1_epi32(2 * count);
  const __m256i lowMask = _mm256_cmpgt_epi32(values, lanes);
  const __m256i highMask = _mm256_cmpgt_epi32(values, _mm256_add_epi32(lanes, _mm256_set1_epi32(8)));
  const __m256 lowFrames = _mm256_permute2f128_ps(doubled, doubledHigh, 0x20);
  const __m256 highFrames = _mm256_permute2f128_ps(doubled, doubledHigh, 0x31);
  _mm256_maskstore_ps(out, lowMask, _mm256_add_ps(_mm256_maskload_ps(out, lowMask), _mm256_mul_ps(lowFrames, gains)));
  _mm256_maskstore_ps(out + 8, highMask,
                      _mm256_add_ps(_mm256_maskload_ps(out + 8, highMask), _mm256_mul_ps(highFrames, gains)));
  position = Advance(position, step, count, Backward);
}

// The gains of each frame in the vectors, stepped by eight increments a pass.
template <bool Backward, Fetch How>
__attribute__((target("avx2,fma"))) int MixRampedWide(const int16_t* data, uint64_t& position, uint64_t step,
                                                      float* out, int count, float& gainLeft, float& gainRight,
                                                      float incrementLeft, float incrementRight) {
  WidePositions at = StartWide<Backward>(position, step);
  const __m256 steps = _mm256_setr_ps(0, 0, 1, 1, 2, 2, 3, 3);
  const __m256 increments = _mm256_setr_ps(incrementLeft, incrementRight, incrementLeft, incrementRight, incrementLeft,
                                           incrementRight, incrementLeft, incrementRight);
  __m256 gainsLow = _mm256_fmadd_ps(
      steps, increments,
      _mm256_setr_ps(gainLeft, gainRight, gainLeft, gainRight, gainLeft, gainRight, gainLeft, gainRight));
  __m256 gainsHigh = _mm256_fmadd_ps(_mm256_set1_ps(4), increments, gainsLow);
  const __m256 advance = _mm256_mul_ps(_mm256_set1_ps(8), increments);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    AddEight(out + 2 * i, InterpolateEight<Backward, How>(data, at), gainsLow, gainsHigh);
    gainsLow = _mm256_add_ps(gainsLow, advance);
    gainsHigh = _mm256_add_ps(gainsHigh, advance);
  }
  FirstFrameGains(_mm256_castps256_ps128(gainsLow), gainLeft, gainRight);
  position = Advance(position, step, i, Backward);
  return i;
}

bool ProcessorHasWideMixing() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

// Two flags read on every run: the processor's, set once at start-up, and the tests' switch,
// constant-initialised so that a switch thrown before start-up ends holds.
const bool WideMixingAvailable = ProcessorHasWideMixing();
bool WideMixingAllowed = true;

inline bool HasWideMixing() {
  return WideMixingAvailable && WideMixingAllowed;
}
#endif

template <bool Backward>
void MixSteady(const int16_t* data, uint64_t& position, uint64_t step, float* out, int count, float gainLeft,
               float gainRight) {
#if defined(ZUB_MIX_AVX2)
  if (HasWideMixing()) {
    const auto wide = step <= NearStepLimit     ? MixSteadyWide<Backward, Fetch::Near>
                      : step <= NearbyStepLimit ? MixSteadyWide<Backward, Fetch::Nearby>
                                                : MixSteadyWide<Backward, Fetch::Gather>;
    const int done = count >= 8 ? wide(data, position, step, out, count, gainLeft, gainRight) : 0;
    if (done < count) MixSteadyRest<Backward>(data, position, step, out + 2 * done, count - done, gainLeft, gainRight);
    return;
  }
#endif
  uint64_t p = position;
  int i = 0;
#if defined(__SSE2__)
  // Four frames per pass: the four interpolations share their conversions and multiplies, and
  // the stereo pairs are added to the buffer in two 16-byte blocks.
  const __m128 gains = _mm_setr_ps(gainLeft, gainRight, gainLeft, gainRight);
  for (; i + 4 <= count; i += 4) {
    const __m128 v = InterpolateFour<Backward>(data, p, step);
    const __m128 low = _mm_mul_ps(_mm_unpacklo_ps(v, v), gains);
    const __m128 high = _mm_mul_ps(_mm_unpackhi_ps(v, v), gains);
    float* frame = out + 2 * i;
    _mm_storeu_ps(frame, _mm_add_ps(_mm_loadu_ps(frame), low));
    _mm_storeu_ps(frame + 4, _mm_add_ps(_mm_loadu_ps(frame + 4), high));
  }
#endif
  for (; i < count; ++i) {
    const int16_t* a = data + (p >> 32);
    const float va = static_cast<float>(a[0]) + Fraction(p) * static_cast<float>(a[1] - a[0]);
    p = Backward ? p - step : p + step;
    out[2 * i] += va * gainLeft;
    out[2 * i + 1] += va * gainRight;
  }
  position = p;
}

template <bool Backward>
void MixRamped(const int16_t* data, uint64_t& position, uint64_t step, float* out, int count, float& gainLeft,
               float& gainRight, float incrementLeft, float incrementRight) {
#if defined(ZUB_MIX_AVX2)
  if (count >= 8 && HasWideMixing()) {
    const auto wide = step <= NearStepLimit     ? MixRampedWide<Backward, Fetch::Near>
                      : step <= NearbyStepLimit ? MixRampedWide<Backward, Fetch::Nearby>
                                                : MixRampedWide<Backward, Fetch::Gather>;
    const int done = wide(data, position, step, out, count, gainLeft, gainRight, incrementLeft, incrementRight);
    out += 2 * done;
    count -= done;
  }
#endif
  uint64_t p = position;
  float left = gainLeft;
  float right = gainRight;
  int i = 0;
#if defined(__SSE2__)
  // Four frames per pass with the gains of each frame in one vector, stepped by four increments.
  __m128 gainsLow = _mm_setr_ps(left, right, left + incrementLeft, right + incrementRight);
  __m128 gainsHigh =
      _mm_add_ps(gainsLow, _mm_setr_ps(2 * incrementLeft, 2 * incrementRight, 2 * incrementLeft, 2 * incrementRight));
  const __m128 advance = _mm_setr_ps(4 * incrementLeft, 4 * incrementRight, 4 * incrementLeft, 4 * incrementRight);
  for (; i + 4 <= count; i += 4) {
    const __m128 v = InterpolateFour<Backward>(data, p, step);
    float* frame = out + 2 * i;
    _mm_storeu_ps(frame, _mm_add_ps(_mm_loadu_ps(frame), _mm_mul_ps(_mm_unpacklo_ps(v, v), gainsLow)));
    _mm_storeu_ps(frame + 4, _mm_add_ps(_mm_loadu_ps(frame + 4), _mm_mul_ps(_mm_unpackhi_ps(v, v), gainsHigh)));
    gainsLow = _mm_add_ps(gainsLow, advance);
    gainsHigh = _mm_add_ps(gainsHigh, advance);
  }
  FirstFrameGains(gainsLow, left, right);
#endif
  for (; i < count; ++i) {
    const int16_t* a = data + (p >> 32);
    const float v = static_cast<float>(a[0]) + Fraction(p) * static_cast<float>(a[1] - a[0]);
    out[2 * i] += v * left;
    out[2 * i + 1] += v * right;
    left += incrementLeft;
    right += incrementRight;
    p = Backward ? p - step : p + step;
  }
  position = p;
  gainLeft = left;
  gainRight = right;
}

// ---- end of the hot spot

// Above this many frames a run's reach in 32.32 steps could pass 64 bits.
constexpr int MaxEstimatedFrames = 1 << 23;

// Frames needed to reach or pass a boundary `distance` away, exact in 64 bits so no run can step
// past the guard values whatever the step or sample length; any number above `limit` when the
// boundary lies further than `limit` frames. Within the limit the quotient is estimated from the
// step's inverse and corrected by whole steps, which is much cheaper than a 64-bit division at
// every loop turn of a short loop.
uint64_t FramesToBoundary(uint64_t distance, uint64_t step, double inverseStep, int limit) {
  if (distance == 0) return 0;
  if (step == 0) return std::numeric_limits<uint64_t>::max();
  if (limit > MaxEstimatedFrames) return (distance - 1) / step + 1;
  const uint64_t reach = step * static_cast<uint64_t>(limit);
  if (distance > reach) return static_cast<uint64_t>(limit) + 1;
  // Whole steps before the boundary: floor((distance - 1) / step), below `limit`.
  const uint64_t last = distance - 1;
  // Both below 2^63 here, so the signed conversions serve (they are single instructions).
  const double estimate = static_cast<double>(static_cast<int64_t>(last)) * inverseStep;
  uint64_t whole = static_cast<uint64_t>(std::min(static_cast<int64_t>(estimate), static_cast<int64_t>(limit)));
  while (whole * step > last) --whole;
  while ((whole + 1) * step <= last) ++whole;
  return whole + 1;
}

// `over` reduced modulo `period`; most boundaries are passed by less than a period.
inline int64_t Reduce(int64_t over, int64_t period) {
  return over < period ? over : over % period;
}

// Puts a position that reached its boundary back inside the sample's loop; false when the
// sample has no loop and the voice falls idle. Positions are signed here: the last backward
// step of a run may pass below zero.
bool HandleBoundary(const Sample& sample, int64_t& position, int& direction) {
  const int64_t loopStart = static_cast<int64_t>(Fixed(sample.loopStart));
  const int64_t loopEnd = static_cast<int64_t>(Fixed(sample.loopStart + sample.loopLength));
  const int64_t loopLength = static_cast<int64_t>(Fixed(sample.loopLength));
  if (sample.loopMode == LoopMode::None || loopLength == 0) return false;
  if (sample.loopMode == LoopMode::Forward) {
    if (position >= loopEnd) position = loopEnd - loopLength + Reduce(position - loopEnd, loopLength);
    return true;
  }
  // Ping-pong: mirror at the ends until the position lies inside the loop. Reducing by the
  // period first bounds the mirroring to a few turns however far the position overshot.
  for (int turn = 0; turn < 4; ++turn) {
    if (direction != VoiceBackward && position >= loopEnd) {
      position = loopEnd + Reduce(position - loopEnd, 2 * loopLength);
      position = 2 * loopEnd - position - 1;
      direction = VoiceBackward;
    } else if (direction == VoiceBackward && position <= loopStart) {
      const int64_t under = Reduce(loopStart - position, 2 * loopLength);
      position = under > 0 ? loopStart + under - 1 : loopStart;  // mirrored, never before the loop
      direction = VoiceForward;
    } else {
      break;
    }
  }
  return true;
}

void StartRampIfNeeded(Voice& voice) {
  if (voice.rampFramesLeft > 0 && voice.targetGainLeft == voice.rampTargetLeft &&
      voice.targetGainRight == voice.rampTargetRight) {
    return;
  }
  voice.rampTargetLeft = voice.targetGainLeft;
  voice.rampTargetRight = voice.targetGainRight;
  if (voice.targetGainLeft != voice.currentGainLeft || voice.targetGainRight != voice.currentGainRight) {
    voice.rampIncrementLeft = (voice.targetGainLeft - voice.currentGainLeft) * RampScale;
    voice.rampIncrementRight = (voice.targetGainRight - voice.currentGainRight) * RampScale;
    voice.rampFramesLeft = RampLength;
  } else {
    voice.rampIncrementLeft = 0.0f;
    voice.rampIncrementRight = 0.0f;
    voice.rampFramesLeft = 0;
  }
}

// The value the voice played last, one step behind `position`.
float LastValue(const int16_t* data, uint64_t position, uint64_t step, bool backward) {
  const uint64_t last = backward ? position + step : position - step;
  const int16_t* a = data + (last >> 32);
  return static_cast<float>(a[0]) + Fraction(last) * static_cast<float>(a[1] - a[0]);
}

// Adds up to `count` frames of the voice's fade-out tail, falling linearly from its last output.
void MixTail(Voice& voice, float* out, int count) {
  const int n = std::min(count, voice.tailFramesLeft);
  float framesLeft = static_cast<float>(voice.tailFramesLeft);
  for (int i = 0; i < n; ++i) {
    framesLeft -= 1.0f;
    const float weight = framesLeft * RampScale;
    out[2 * i] += voice.tailLeft * weight;
    out[2 * i + 1] += voice.tailRight * weight;
  }
  voice.tailFramesLeft -= n;
}

void IdleVoice(Voice& voice) {
  voice.sample = nullptr;
  voice.position = 0;
  voice.positionFraction = 0;
  voice.direction = VoiceForward;
}

// A voice at gain 0 without a ramp stays silent for the whole call: only its place in the sample
// moves. Through a forward loop, or to the end of a sample without one, that place is worked out
// at once instead of run by run (half the runs of a chip tune with short loops are such voices).
// The result is the one the runs reach: a forward loop's wraps are whole loop lengths. False,
// with nothing changed, where the runs must go on (ping-pong loops, a ramp, a sounding voice).
bool SkipSilence(Voice& voice, const Sample& sample, uint64_t& position, uint64_t step, int count) {
  if (voice.rampFramesLeft > 0 || voice.currentGainLeft != 0.0f || voice.currentGainRight != 0.0f ||
      sample.loopMode == LoopMode::PingPong || count > MaxEstimatedFrames) {
    return false;
  }
  const uint64_t loopStart = Fixed(sample.loopStart);
  const uint64_t loopEnd = Fixed(sample.loopStart + sample.loopLength);
  const uint64_t loopLength = Fixed(sample.loopLength);
  const bool loops = sample.loopMode == LoopMode::Forward && loopLength > 0;
  uint64_t boundary = position > loopEnd ? Fixed(sample.length) : loopEnd;
  // A place at or past the sample's end goes back into the loop before it moves on, so the
  // sums below stay far inside 64 bits (samples are at most 2^24 values long).
  if (position >= boundary && loops) {
    position = loopStart + (position - loopStart) % loopLength;
    boundary = loopEnd;
  }
  const uint64_t end = position + step * static_cast<uint64_t>(count);
  if (end < boundary && position < boundary) {
    position = end;
  } else if (loops) {
    position = loopStart + (end - loopStart) % loopLength;
  } else {
    voice.tailLeft = 0.0f;
    voice.tailRight = 0.0f;
    voice.tailFramesLeft = 0;
    IdleVoice(voice);
  }
  return true;
}

void MixVoice(Voice& voice, float* frames, int count) {
  const Sample& sample = *voice.sample;
  if (sample.length == 0 || sample.data.size() < sample.length + SampleGuardValues) {
    IdleVoice(voice);
    return;
  }
  const int16_t* data = sample.data.data();
  const uint64_t step = (static_cast<uint64_t>(std::clamp(voice.stepInteger, 0, 255)) << 32) | voice.stepFraction;
  const uint64_t loopStart = Fixed(sample.loopStart);
  const uint64_t loopEnd = Fixed(sample.loopStart + sample.loopLength);
  const uint64_t sampleEnd = Fixed(sample.length);
  uint64_t position = Fixed(voice.position) | voice.positionFraction;  // wraps like int64 when below 0
  int direction = voice.direction;
  if (direction == VoiceBackward && (sample.loopMode != LoopMode::PingPong || position >= loopEnd)) {
    direction = VoiceForward;
  }

  StartRampIfNeeded(voice);  // as the first run would; a second call changes nothing
  if (SkipSilence(voice, sample, position, step, count)) {
    if (voice.sample != nullptr) {
      voice.position = static_cast<uint32_t>(position >> 32);
      voice.positionFraction = static_cast<uint32_t>(position);
      voice.direction = direction;
    }
    return;
  }

  const double inverseStep = step != 0 ? 1.0 / static_cast<double>(static_cast<int64_t>(step)) : 0.0;
  int done = 0;
  while (done < count) {
    int n = count - done;
    const bool backward = direction == VoiceBackward;
    uint64_t distance = 0;
    if (backward) {
      distance = position > loopStart ? position - loopStart : 0;
    } else {
      const uint64_t boundary = position > loopEnd ? sampleEnd : loopEnd;
      distance = boundary > position ? boundary - position : 0;
    }
    const uint64_t toBoundary = FramesToBoundary(distance, step, inverseStep, n);
    bool reachesBoundary = toBoundary <= static_cast<uint64_t>(n);
    if (reachesBoundary) n = static_cast<int>(toBoundary);

    StartRampIfNeeded(voice);
    const bool ramping = voice.rampFramesLeft > 0;
    if (ramping && n > voice.rampFramesLeft) {
      n = voice.rampFramesLeft;
      reachesBoundary = false;
    }

    float* out = frames + 2 * done;
    if (ramping) {
      float gainLeft = voice.currentGainLeft;
      float gainRight = voice.currentGainRight;
      if (backward) {
        MixRamped<true>(data, position, step, out, n, gainLeft, gainRight, voice.rampIncrementLeft,
                        voice.rampIncrementRight);
      } else {
        MixRamped<false>(data, position, step, out, n, gainLeft, gainRight, voice.rampIncrementLeft,
                         voice.rampIncrementRight);
      }
      voice.rampFramesLeft -= n;
      if (voice.rampFramesLeft == 0) {
        voice.rampIncrementLeft = 0.0f;
        voice.rampIncrementRight = 0.0f;
        voice.currentGainLeft = voice.rampTargetLeft;
        voice.currentGainRight = voice.rampTargetRight;
      } else {
        voice.currentGainLeft = gainLeft;
        voice.currentGainRight = gainRight;
      }
    } else if (voice.currentGainLeft == 0.0f && voice.currentGainRight == 0.0f) {
      // Silent voices keep their place in the sample without being mixed.
      position = Advance(position, step, n, backward);
    } else if (backward) {
      MixSteady<true>(data, position, step, out, n, voice.currentGainLeft, voice.currentGainRight);
    } else {
      MixSteady<false>(data, position, step, out, n, voice.currentGainLeft, voice.currentGainRight);
    }
    done += n;

    if (reachesBoundary) {
      int64_t signedPosition = static_cast<int64_t>(position);
      if (!HandleBoundary(sample, signedPosition, direction)) {
        // The sample has ended: its last output fades out instead of dropping to zero.
        const float last = n > 0 ? LastValue(data, position, step, backward) : 0.0f;
        voice.tailLeft = last * voice.currentGainLeft;
        voice.tailRight = last * voice.currentGainRight;
        voice.tailFramesLeft = voice.tailLeft != 0.0f || voice.tailRight != 0.0f ? RampLength : 0;
        IdleVoice(voice);
        if (voice.tailFramesLeft > 0) MixTail(voice, frames + 2 * done, count - done);
        return;
      }
      position = static_cast<uint64_t>(signedPosition);
    }
  }
  voice.position = static_cast<uint32_t>(position >> 32);
  voice.positionFraction = static_cast<uint32_t>(position);
  voice.direction = direction;
}

}  // namespace

bool AllowWideMixing(bool allowed) {
#if defined(ZUB_MIX_AVX2)
  WideMixingAllowed = allowed;
  return allowed && ProcessorHasWideMixing();
#else
  (void)allowed;
  return false;
#endif
}

void MixVoices(VoicePool& voices, float* frames, int count) {
  if (count <= 0) return;
  for (Voice& voice : voices) {
    if (voice.sample != nullptr) {
      MixVoice(voice, frames, count);
    } else if (voice.tailFramesLeft > 0) {
      MixTail(voice, frames, count);
    }
  }
}

#if defined(ZUB_MIX_AVX2)
namespace {

// Sixteen values per pass, limited and rounded exactly as the narrower loops do; the packs work
// within 128-bit halves, so the four 64-bit blocks are put back in order.
__attribute__((target("avx2"))) int ConvertWide(int16_t* destination, const float* source, int count) {
  const __m256 low = _mm256_set1_ps(-32768.0f);
  const __m256 high = _mm256_set1_ps(32767.0f);
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256 a = _mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(source + i), low), high);
    const __m256 b = _mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(source + i + 8), low), high);
    const __m256i packed = _mm256_packs_epi32(_mm256_cvtps_epi32(a), _mm256_cvtps_epi32(b));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i),
                        _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
  }
  return i;
}

}  // namespace
#endif

void ConvertToPcm16(int16_t* destination, const float* source, int frameCount) {
  int i = 0;
#if defined(ZUB_MIX_AVX2)
  if (HasWideMixing() && frameCount > 0) i = ConvertWide(destination, source, 2 * frameCount);
#endif
#if defined(__SSE2__)
  // Eight values per pass: limit, convert with the default round-half-to-even mode, pack.
  const __m128 low = _mm_set1_ps(-32768.0f);
  const __m128 high = _mm_set1_ps(32767.0f);
  for (; i + 8 <= 2 * frameCount; i += 8) {
    const __m128 a = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(source + i), low), high);
    const __m128 b = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(source + i + 4), low), high);
    const __m128i packed = _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), packed);
  }
#endif
  for (; i < 2 * frameCount; ++i) {
    // Limiting first keeps the conversion defined for any float; lrint rounds halves to even.
    const float limited = std::clamp(source[i], -32768.0f, 32767.0f);
    destination[i] = static_cast<int16_t>(std::lrint(limited));
  }
}
