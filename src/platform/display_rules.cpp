// The display's decisions: renderer choice, picture layout, crisp scaling and frame pacing.
#include "platform/display_rules.h"

#include <algorithm>
#include <array>
#include <cstring>

// ---------------------------------------------------------------- renderer choice
namespace {

// Parts of the names CPU rasterisers report (Mesa's three, and the generic "Software
// Rasterizer" / "Software Renderer" of other stacks).
constexpr std::array<std::string_view, 4> CpuRasteriserMarks = {"llvmpipe", "softpipe", "swrast", "software"};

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

// The source row enlarged across, from the two-row cache; rows come in rising order, so the
// lower-numbered of the two is the one to replace.
PIXEL_LOOP const uint32_t* EnlargedRow(CrispScaler& scaler, const uint32_t* source, int sourcePitch, int row) {
  for (int slot = 0; slot < 2; ++slot) {
    if (scaler.enlargedRow[slot] == row) return scaler.enlarged[slot].data();
  }
  const int slot = scaler.enlargedRow[0] <= scaler.enlargedRow[1] ? 0 : 1;
  scaler.enlargedRow[slot] = row;
  uint32_t* out = scaler.enlarged[slot].data();
  const uint32_t* in = source + static_cast<std::ptrdiff_t>(row) * sourcePitch;
  // Hot loop: one pass per source row a frame, a run of copies per source column.
  const ColumnRun* runs = scaler.columnRuns.data();
  const int columns = scaler.sourceWidth;
  for (int x = 0; x < columns; ++x) {
    const ColumnRun run = runs[x];
    const uint32_t pixel = 0xFF000000 | in[x];
    for (int copy = 0; copy < run.copies; ++copy) *out++ = pixel;
    if (run.mixWeight != 0) *out++ = 0xFF000000 | Mix(in[x], in[x + 1], run.mixWeight);
  }
  return scaler.enlarged[slot].data();
}

}  // namespace

PIXEL_LOOP void ScaleCrisp(CrispScaler& scaler, const uint32_t* source, int sourcePitch, uint32_t* target,
                           int targetPitch, int firstTargetRow, int endTargetRow) {
  scaler.enlargedRow[0] = scaler.enlargedRow[1] = -1;  // the source changed since the last call
  firstTargetRow = std::max(firstTargetRow, 0);
  endTargetRow = std::min(endTargetRow, scaler.targetHeight);
  const std::size_t rowBytes = static_cast<std::size_t>(scaler.targetWidth) * sizeof(uint32_t);
  for (int y = firstTargetRow; y < endTargetRow; ++y) {
    const ScaleTap tap = scaler.rows[static_cast<std::size_t>(y)];
    uint32_t* out = target + static_cast<std::ptrdiff_t>(y) * targetPitch;
    const uint32_t* upper = EnlargedRow(scaler, source, sourcePitch, tap.source);
    if (tap.nextWeight == 0) {
      std::memcpy(out, upper, rowBytes);
      continue;
    }
    // The cache keeps the upper row: of its two rows the lower-numbered one is replaced.
    const uint32_t* lower = EnlargedRow(scaler, source, sourcePitch, tap.source + 1);
    // Hot loop: byte by byte, which compilers turn into 16-bit vector multiplies; both rows
    // are opaque, so the alpha bytes come out 0xFF as well.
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
