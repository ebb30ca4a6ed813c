// The display's decisions: renderer choice, picture layout, crisp scaling and frame pacing.
#include "platform/display_rules.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CRISP_SCALER_AVX2 1
#endif

// ---------------------------------------------------------------- renderer choice
namespace {

// Parts of the names CPU rasterisers report (Mesa's three, Windows' own OpenGL without a GPU
// driver, and the generic "Software Rasterizer" / "Software Renderer" of other stacks).
constexpr std::array<std::string_view, 5> CpuRasteriserMarks = {"llvmpipe", "softpipe", "swrast", "gdi generic",
                                                                "software"};

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < part.size()) {
      char c = text[at + i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != part[i]) break;
      ++i;
    }
    if (i == part.size()) return true;
  }
  return false;
}

}  // namespace

bool IsSoftwareRasteriser(std::string_view glRenderer) {
  return std::any_of(CpuRasteriserMarks.begin(), CpuRasteriserMarks.end(),
                     [&](std::string_view mark) { return ContainsIgnoringCase(glRenderer, mark); });
}

RendererKind ChooseRenderer(std::string_view requestedDriver, std::string_view glRenderer) {
  if (!requestedDriver.empty()) {
    return ContainsIgnoringCase(requestedDriver, "software") ? RendererKind::Software : RendererKind::Accelerated;
  }
  if (glRenderer.empty() || IsSoftwareRasteriser(glRenderer)) return RendererKind::Software;
  return RendererKind::Accelerated;
}

// ---------------------------------------------------------------- crisp scaling
PictureLayout LayOutPicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight) {
  PictureLayout layout;
  if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return layout;
  // Compare the two aspect ratios in integers: the narrower side limits the scale.
  const int64_t widthLimited = int64_t(windowWidth) * pictureHeight;
  const int64_t heightLimited = int64_t(windowHeight) * pictureWidth;
  if (widthLimited <= heightLimited) {
    layout.width = windowWidth;
    layout.height = static_cast<int>((widthLimited + pictureWidth / 2) / pictureWidth);
  } else {
    layout.height = windowHeight;
    layout.width = static_cast<int>((heightLimited + pictureHeight / 2) / pictureHeight);
  }
  layout.width = std::clamp(layout.width, 1, windowWidth);
  layout.height = std::clamp(layout.height, 1, windowHeight);
  layout.x = (windowWidth - layout.width) / 2;
  layout.y = (windowHeight - layout.height) / 2;
  layout.wholeFactor = std::max(1, std::min(layout.width / pictureWidth, layout.height / pictureHeight));
  layout.whole =
      layout.width == layout.wholeFactor * pictureWidth && layout.height == layout.wholeFactor * pictureHeight;
  return layout;
}

std::vector<ScaleTap> ScaleTaps(int sourceLength, int targetLength) {
  std::vector<ScaleTap> taps(static_cast<std::size_t>(std::max(targetLength, 0)));
  if (sourceLength <= 0 || targetLength <= 0) return taps;
  const int64_t n = sourceLength;
  const int64_t d = targetLength;
  for (int64_t j = 0; j < d; ++j) {
    ScaleTap& tap = taps[static_cast<std::size_t>(j)];
    if (d < n) {
      tap.source = static_cast<int>(((2 * j + 1) * n) / (2 * d));  // the nearest source pixel
      continue;
    }
    // Window pixel j spans [j * n, (j + 1) * n) in source pixels times d.
    const int64_t start = j * n;
    const int64_t end = start + n;
    const int64_t source = start / d;
    const int64_t edge = (source + 1) * d;
    tap.source = static_cast<int>(source);
    if (end <= edge) continue;
    const int64_t weight = ((end - edge) * 256 + n / 2) / n;
    if (weight >= 256) {
      tap.source = static_cast<int>(source + 1);
    } else {
      tap.nextWeight = static_cast<int>(weight);
    }
  }
  return taps;
}

void PrepareScaler(CrispScaler& scaler, int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
  if (scaler.sourceWidth == sourceWidth && scaler.sourceHeight == sourceHeight && scaler.targetWidth == targetWidth &&
      scaler.targetHeight == targetHeight) {
    return;
  }
  scaler = CrispScaler{};
  scaler.sourceWidth = sourceWidth;
  scaler.sourceHeight = sourceHeight;
  scaler.targetWidth = targetWidth;
  scaler.targetHeight = targetHeight;
  scaler.columns = ScaleTaps(sourceWidth, targetWidth);
  scaler.rows = ScaleTaps(sourceHeight, targetHeight);
  // The taps rise from left to right and a mixed pixel follows the copies of its first column.
  scaler.columnRuns.assign(static_cast<std::size_t>(std::max(sourceWidth, 0)), ColumnRun{});
  for (const ScaleTap& tap : scaler.columns) {
    ColumnRun& run = scaler.columnRuns[static_cast<std::size_t>(tap.source)];
    if (tap.nextWeight == 0) {
      ++run.copies;
    } else {
      run.mixWeight = static_cast<uint16_t>(tap.nextWeight);
    }
  }
  for (std::vector<uint32_t>& row : scaler.enlarged) row.assign(static_cast<std::size_t>(std::max(targetWidth, 0)), 0);
  // The vector pass reads eight source pixels from a block's first column and eight from the
  // next, so a block must show no more than those and end a column before the row does. Only
  // an enlargement keeps a block's columns that close together; the rest go the plain way.
  scaler.vectorPasses = ScalerHasVectorPasses() && targetWidth >= sourceWidth;
  for (int first = 0; scaler.vectorPasses && first + 8 <= targetWidth; first += 8) {
    ScalerBlock block;
    block.source = scaler.columns[static_cast<std::size_t>(first)].source;
    bool fits = block.source + 9 <= sourceWidth;
    for (int k = 0; k < 8 && fits; ++k) {
      // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): the sum is a small index; the cast only makes it unsigned
      const ScaleTap& tap = scaler.columns[static_cast<std::size_t>(first + k)];
      block.offsets[k] = tap.source - block.source;
      fits = block.offsets[k] <= 7;
      uint16_t* weights = (k & 2) == 0 ? block.weightsLow : block.weightsHigh;
      const int slot = (k & 1) + (k >= 4 ? 2 : 0);
      for (int channel = 0; channel < 4; ++channel) weights[slot * 4 + channel] = static_cast<uint16_t>(tap.nextWeight);
    }
    if (!fits) break;
    scaler.blocks.push_back(block);
  }
}

bool ScalerHasVectorPasses() {
#if CRISP_SCALER_AVX2
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

// The scaler's loops run on the main thread alone, over buffers no other thread ever sees. In
// a thread-sanitized build they are left uninstrumented: a check on every byte of every frame
// there finds nothing and made a whole scripted game take nine minutes instead of one.
#if defined(__SANITIZE_THREAD__)
#define PIXEL_LOOP __attribute__((no_sanitize("thread")))
#else
#define PIXEL_LOOP
#endif

namespace {

// a and b mixed with b's share weight / 256, per 8-bit channel (red and blue in one multiply).
PIXEL_LOOP inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t redBlue = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8) & 0xFF00FF;
  const uint32_t green = (((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8) & 0x00FF00;
  return redBlue | green;
}

// One source row enlarged across, the plain way: a run of copies per source column.
PIXEL_LOOP void EnlargeAcross(const CrispScaler& scaler, const uint32_t* in, uint32_t* out) {
  const ColumnRun* runs = scaler.columnRuns.data();
  const int columns = scaler.sourceWidth;
  for (int x = 0; x < columns; ++x) {
    const ColumnRun run = runs[x];
    const uint32_t pixel = 0xFF000000 | in[x];
    for (int copy = 0; copy < run.copies; ++copy) *out++ = pixel;
    if (run.mixWeight != 0) *out++ = 0xFF000000 | Mix(in[x], in[x + 1], run.mixWeight);
  }
}

#if CRISP_SCALER_AVX2
// Hot spot: the scaler's two passes in AVX2, chosen at run time (PrepareScaler), with the plain
// passes beside them for other processors and for the tests. Across: a source row enlarged
// eight window pixels at a time, for every row that changed in every frame. Each block gathers
// its pixels and their right-hand neighbours from two loads by a permute, and mixes them per
// channel in 16 bits as Mix does, a plain copy being a mix with weight 0; the window pixels
// past the blocks go one by one.
__attribute__((target("avx2"))) PIXEL_LOOP void EnlargeAcrossAvx2(const CrispScaler& scaler, const uint32_t* in,
                                                                  uint32_t* out) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i whole = _mm256_set1_epi16(256);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  uint32_t* at = out;
  for (const ScalerBlock& block : scaler.blocks) {
    const __m256i offsets = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block.offsets));
    const __m256i here =
        _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + block.source)), offsets);
    const __m256i next = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + block.source + 1)), offsets);
    const __m256i weightLow = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block.weightsLow));
    const __m256i weightHigh = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block.weightsHigh));
    const __m256i low = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(here, zero), _mm256_sub_epi16(whole, weightLow)),
                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(next, zero), weightLow)),
        8);
    const __m256i high = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(here, zero), _mm256_sub_epi16(whole, weightHigh)),
                         _mm256_mullo_epi16(_mm256_unpackhi_epi8(next, zero), weightHigh)),
        8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_or_si256(_mm256_packus_epi16(low, high), opaque));
    at += 8;
  }
  for (int j = static_cast<int>(scaler.blocks.size()) * 8; j < scaler.targetWidth; ++j) {
    const ScaleTap tap = scaler.columns[static_cast<std::size_t>(j)];
    *at++ =
        0xFF000000 | (tap.nextWeight == 0 ? in[tap.source] : Mix(in[tap.source], in[tap.source + 1], tap.nextWeight));
  }
}

// Down: two enlarged rows mixed per channel as Mix does, eight pixels at a time, upper * (256 -
// weight) + lower * weight shifted down by 8.
__attribute__((target("avx2"))) PIXEL_LOOP void MixRowsAvx2(uint32_t* out, const uint32_t* upper, const uint32_t* lower,
                                                            uint32_t weight, int count) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i lowerWeight = _mm256_set1_epi16(static_cast<int16_t>(weight));
  const __m256i upperWeight = _mm256_set1_epi16(static_cast<int16_t>(256 - weight));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + i));
    const __m256i low =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), upperWeight),
                                           _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), lowerWeight)),
                          8);
    const __m256i high =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), upperWeight),
                                           _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), lowerWeight)),
                          8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(low, high));
  }
  for (; i < count; ++i) out[i] = 0xFF000000 | Mix(upper[i], lower[i], weight);
}
#endif

void EnlargeInto(const CrispScaler& scaler, const uint32_t* in, uint32_t* out) {
#if CRISP_SCALER_AVX2
  if (scaler.vectorPasses) {
    EnlargeAcrossAvx2(scaler, in, out);
    return;
  }
#endif
  EnlargeAcross(scaler, in, out);
}

// Where source row `row` lies enlarged across, or null when it is not.
const uint32_t* Enlarged(const CrispScaler& scaler, int row) {
  for (int slot = 0; slot < 2; ++slot) {
    if (scaler.enlargedRow[slot] == row) return scaler.enlargedAt[slot];
  }
  return nullptr;
}

// Enlarges source row `row` into `into`, or into a buffer of the two-row cache when that is
// null, and remembers where. Rows come in rising order, so the lower-numbered of the two
// remembered is the one to forget.
PIXEL_LOOP const uint32_t* Enlarge(CrispScaler& scaler, const uint32_t* source, int sourcePitch, int row,
                                   uint32_t* into) {
  const int slot = scaler.enlargedRow[0] <= scaler.enlargedRow[1] ? 0 : 1;
  uint32_t* out = into != nullptr ? into : scaler.enlarged[slot].data();
  EnlargeInto(scaler, source + static_cast<std::ptrdiff_t>(row) * sourcePitch, out);
  scaler.enlargedRow[slot] = row;
  scaler.enlargedAt[slot] = out;
  return out;
}

}  // namespace

// Each source row is enlarged across once and each window row written once: a row that copies
// a source row gets it enlarged straight into it when it is the first to show it, and a mixed
// row between two such rows enlarges the lower one into its own window row first.
PIXEL_LOOP void ScaleCrisp(CrispScaler& scaler, const uint32_t* source, int sourcePitch, uint32_t* target,
                           int targetPitch, int firstTargetRow, int endTargetRow) {
  scaler.enlargedRow[0] = scaler.enlargedRow[1] = -1;  // the source changed since the last call
  firstTargetRow = std::max(firstTargetRow, 0);
  endTargetRow = std::min(endTargetRow, scaler.targetHeight);
  const std::size_t rowBytes = static_cast<std::size_t>(scaler.targetWidth) * sizeof(uint32_t);
  const auto windowRow = [&](int y) { return target + static_cast<std::ptrdiff_t>(y) * targetPitch; };
  for (int y = firstTargetRow; y < endTargetRow; ++y) {
    const ScaleTap tap = scaler.rows[static_cast<std::size_t>(y)];
    uint32_t* out = windowRow(y);
    const uint32_t* upper = Enlarged(scaler, tap.source);
    if (tap.nextWeight == 0) {
      if (upper == nullptr) {
        Enlarge(scaler, source, sourcePitch, tap.source, out);
      } else if (upper != out) {
        std::memcpy(out, upper, rowBytes);
      }
      continue;
    }
    if (upper == nullptr) upper = Enlarge(scaler, source, sourcePitch, tap.source, nullptr);
    const uint32_t* lower = Enlarged(scaler, tap.source + 1);
    if (lower == nullptr) {
      const bool nextCopies = y + 1 < endTargetRow && scaler.rows[static_cast<std::size_t>(y) + 1].nextWeight == 0 &&
                              scaler.rows[static_cast<std::size_t>(y) + 1].source == tap.source + 1;
      lower = Enlarge(scaler, source, sourcePitch, tap.source + 1, nextCopies ? windowRow(y + 1) : nullptr);
    }
#if CRISP_SCALER_AVX2
    if (scaler.vectorPasses) {
      MixRowsAvx2(out, upper, lower, static_cast<uint32_t>(tap.nextWeight), scaler.targetWidth);
      continue;
    }
#endif
    // Byte by byte, which compilers turn into 16-bit vector multiplies; both rows are opaque,
    // so the alpha bytes come out 0xFF as well.
    const auto* a = reinterpret_cast<const uint8_t*>(upper);
    const auto* b = reinterpret_cast<const uint8_t*>(lower);
    auto* mixed = reinterpret_cast<uint8_t*>(out);
    const uint16_t weight = static_cast<uint16_t>(tap.nextWeight);
    const uint16_t keep = static_cast<uint16_t>(256 - weight);
    const std::size_t bytes = rowBytes;
    for (std::size_t i = 0; i < bytes; ++i) {
      mixed[i] = static_cast<uint8_t>(static_cast<uint16_t>(a[i] * keep + b[i] * weight) >> 8);
    }
  }
}

RowSpan TargetRowsOf(const CrispScaler& scaler, int firstSourceRow, int endSourceRow) {
  RowSpan span{scaler.targetHeight, scaler.targetHeight};
  for (int y = 0; y < scaler.targetHeight; ++y) {
    const ScaleTap tap = scaler.rows[static_cast<std::size_t>(y)];
    const int last = tap.nextWeight == 0 ? tap.source : tap.source + 1;
    if (last < firstSourceRow) continue;
    if (tap.source >= endSourceRow) break;
    if (span.first == scaler.targetHeight) span.first = y;
    span.end = y + 1;
  }
  if (span.first == scaler.targetHeight) span.end = span.first;
  return span;
}

// ---------------------------------------------------------------- frame pacing
void StartPacing(FramePacer& pacer, int framesPerSecond) {
  pacer = FramePacer{};
  if (framesPerSecond <= 0) return;
  pacer.period = (1'000'000'000 + framesPerSecond - 1) / framesPerSecond;
  pacer.recentPresents.assign(static_cast<std::size_t>(std::min(framesPerSecond, 1000)), 0);
}

void RestartSchedule(FramePacer& pacer) {
  pacer.started = false;
  pacer.skippedInARow = 0;
}

int64_t EarliestPresent(const FramePacer& pacer) {
  if (pacer.recentPresents.empty() || pacer.presentsNoted < pacer.recentPresents.size()) return 0;
  return pacer.recentPresents[pacer.oldestPresent] + 1'000'000'000;
}

void NotePresent(FramePacer& pacer, int64_t now) {
  if (pacer.recentPresents.empty()) return;
  pacer.recentPresents[pacer.oldestPresent] = now;
  pacer.oldestPresent = (pacer.oldestPresent + 1) % pacer.recentPresents.size();
  ++pacer.presentsNoted;
}

FrameDecision EndFrame(FramePacer& pacer, int64_t now, bool vsync) {
  if (pacer.period <= 0) return FrameDecision{now, false};
  if (!pacer.started) {
    pacer.started = true;
    pacer.anchor = now;
    pacer.framesSinceAnchor = 0;
    pacer.skippedInARow = 0;
    return FrameDecision{now, false};
  }
  ++pacer.framesSinceAnchor;
  const int64_t deadline = pacer.anchor + pacer.framesSinceAnchor * pacer.period;
  const int64_t late = now - deadline;
  // A little late is scheduling noise: no skip, the next frame simply starts at once. Once
  // frames are being skipped, they go on until the schedule is caught up (under vsync the
  // schedule starts again at every retrace, so lateness never builds up there).
  const int64_t noise = pacer.skippedInARow > 0 && !vsync ? 0 : pacer.period / 2;
  if (late <= noise) {
    pacer.skippedInARow = 0;
    if (vsync && late >= 0) {
      // The present waited for a retrace at or after the deadline: the display's clock is
      // the schedule from here on (a 59.94 Hz display is not late by a frame every 17 s).
      pacer.anchor = now;
      pacer.framesSinceAnchor = 0;
      return FrameDecision{now, false};
    }
    // Early, with or without vsync (a driver may ignore it): the schedule holds the rate.
    return FrameDecision{deadline, false};
  }
  if (pacer.skippedInARow < MaxSkippedFrames && late < (MaxSkippedFrames + 1) * pacer.period) {
    ++pacer.skippedInARow;
    ++pacer.skippedFrames;
    return FrameDecision{now, true};
  }
  // Skipping may not, or cannot, make up the delay: the schedule starts again from now.
  pacer.anchor = now;
  pacer.framesSinceAnchor = 0;
  pacer.skippedInARow = 0;
  ++pacer.scheduleMoves;
  return FrameDecision{now, false};
}
