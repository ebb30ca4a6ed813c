// Pictures drawn straight into a pixel buffer with the arithmetic of SDL's software blits.
#include "platform/blend.h"

#include <algorithm>
#include <cstring>

namespace {

// x / 255 for 0 <= x <= 255 * 255, without a division.
inline uint32_t DivideBy255(uint32_t x) {
  return (x + 1 + (x >> 8)) >> 8;
}

// SDL's per-pixel alpha blit on x86 (its MMX loop): each channel of source and target scaled by
// the alpha and by 255 - alpha, each product shifted down by 8, and the two added. Red and blue
// are worked in one multiply: each product fits its 16 bits. The alpha channel takes the
// source's at full weight.
inline uint32_t MixTexel(uint32_t source, uint32_t target) {
  const uint32_t alpha = source >> 24;
  const uint32_t keep = 255 - alpha;
  const uint32_t redBlue =
      ((((source & 0xFF00FF) * alpha) >> 8) & 0xFF00FF) + ((((target & 0xFF00FF) * keep) >> 8) & 0xFF00FF);
  const uint32_t green = ((((source & 0xFF00) * alpha) >> 8) & 0xFF00) + ((((target & 0xFF00) * keep) >> 8) & 0xFF00);
  const uint32_t outAlpha = ((alpha * 255) >> 8) + (((target >> 24) * keep) >> 8);
  return (outAlpha << 24) | redBlue | green;
}

// SDL's blend with an alpha modulation below 255 takes, per channel, s * a / 255 + d * (255 - a) / 255
// with a = texel alpha * modulation / 255, every division truncated. The first term and 255 - a
// depend on the texel alone and are worked out once per picture and alpha; the draw then does
// the rest byte by byte, in 16 bits, which the compiler turns into vector multiplies. The
// target's top byte comes out 0, as SDL's does.
void WorkOutModulated(const PixelPicture& picture, BlendPicture& prepared, uint32_t modulation) {
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  prepared.premultiplied.resize(count);
  prepared.keeps.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const uint32_t texel = picture.pixels[i];
    const uint32_t alpha = DivideBy255((texel >> 24) * modulation);
    const uint32_t red = DivideBy255(((texel >> 16) & 0xFF) * alpha);
    const uint32_t green = DivideBy255(((texel >> 8) & 0xFF) * alpha);
    const uint32_t blue = DivideBy255((texel & 0xFF) * alpha);
    prepared.premultiplied[i] = (red << 16) | (green << 8) | blue;
    prepared.keeps[i] = (255 - alpha) * 0x010101;
  }
  prepared.modulatedAlpha = static_cast<int>(modulation);
}

void MixModulated(const uint32_t* premultiplied, const uint32_t* keeps, uint32_t* out, int count) {
  const auto* add = reinterpret_cast<const uint8_t*>(premultiplied);
  const auto* keep = reinterpret_cast<const uint8_t*>(keeps);
  auto* bytes = reinterpret_cast<uint8_t*>(out);
  const std::size_t length = static_cast<std::size_t>(count) * 4;
  for (std::size_t i = 0; i < length; ++i) {
    const uint16_t product = static_cast<uint16_t>(bytes[i] * keep[i]);
    bytes[i] = static_cast<uint8_t>(add[i] + ((product + 1 + (product >> 8)) >> 8));
  }
}

// The part of [x, x + length) inside [0, limit), as a first column and a length.
struct Clipped {
  int first = 0;
  int length = 0;
};
Clipped Clip(int x, int length, int limit) {
  const int64_t first = std::max<int64_t>(x, 0);
  const int64_t end = std::min<int64_t>(int64_t(x) + length, limit);
  return Clipped{static_cast<int>(first), static_cast<int>(std::max<int64_t>(end - first, 0))};
}

AlphaRuns FindAlphaRuns(const uint32_t* pixels, int width, int height) {
  AlphaRuns found;
  found.rowStarts.reserve(static_cast<std::size_t>(std::max(height, 0)) + 1);
  for (int y = 0; y < height; ++y) {
    found.rowStarts.push_back(static_cast<uint32_t>(found.runs.size()));
    const uint32_t* row = pixels + static_cast<std::size_t>(y) * width;
    int x = 0;
    while (x < width) {
      const uint32_t alpha = row[x] >> 24;
      if (alpha == 0) {
        ++x;
        continue;
      }
      const bool opaque = alpha == 255;
      const int start = x;
      while (x < width && (row[x] >> 24) != 0 && ((row[x] >> 24) == 255) == opaque) ++x;
      found.runs.push_back(AlphaRun{start, x - start, opaque});
    }
  }
  found.rowStarts.push_back(static_cast<uint32_t>(found.runs.size()));
  return found;
}

AlphaRuns FindKeyedRuns(const uint32_t* pixels, int width, int height, uint32_t key) {
  AlphaRuns found;
  found.rowStarts.reserve(static_cast<std::size_t>(std::max(height, 0)) + 1);
  for (int y = 0; y < height; ++y) {
    found.rowStarts.push_back(static_cast<uint32_t>(found.runs.size()));
    const uint32_t* row = pixels + static_cast<std::size_t>(y) * width;
    int x = 0;
    while (x < width) {
      if ((row[x] & 0xFFFFFF) == key) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width && (row[x] & 0xFFFFFF) != key) ++x;
      found.runs.push_back(AlphaRun{start, x - start, true});
    }
  }
  found.rowStarts.push_back(static_cast<uint32_t>(found.runs.size()));
  return found;
}

}  // namespace

// Opaque when every row is one opaque run across the whole width.
bool CoversWhole(const AlphaRuns& runs, int width, int height) {
  if (runs.runs.size() != static_cast<std::size_t>(height)) return false;
  return std::all_of(runs.runs.begin(), runs.runs.end(),
                     [&](const AlphaRun& run) { return run.opaque && run.start == 0 && run.length == width; });
}

BlendPicture PrepareBlendPicture(const PixelPicture& picture) {
  BlendPicture prepared;
  prepared.runs = FindAlphaRuns(picture.pixels, picture.width, picture.height);
  prepared.opaque = CoversWhole(prepared.runs, picture.width, picture.height);
  return prepared;
}

BlendPicture PrepareKeyedPicture(const PixelPicture& picture, uint32_t key) {
  BlendPicture prepared;
  prepared.runs = FindKeyedRuns(picture.pixels, picture.width, picture.height, key);
  prepared.opaque = CoversWhole(prepared.runs, picture.width, picture.height);
  return prepared;
}

PixelPicture BakedOver(const PixelPicture& picture, BlendPicture& prepared, uint32_t under) {
  if (prepared.opaque) return picture;
  if (!prepared.bakedReady || prepared.bakedOver != under) {
    prepared.baked.assign(static_cast<std::size_t>(picture.width) * picture.height, under);
    const PixelTarget canvas{prepared.baked.data(), picture.width, picture.height, picture.width};
    DrawPicture(canvas, picture, prepared, 0, 0, 255);
    prepared.bakedReady = true;
    prepared.bakedOver = under;
  }
  return PixelPicture{prepared.baked.data(), picture.width, picture.height, picture.width};
}

void DrawPicture(const PixelTarget& target, const PixelPicture& picture, BlendPicture& prepared, int x, int y,
                 int alpha) {
  if (alpha <= 0) return;
  const uint32_t modulation = static_cast<uint32_t>(std::min(alpha, 255));
  if (modulation < 255 && prepared.modulatedAlpha != alpha) WorkOutModulated(picture, prepared, modulation);
  const AlphaRuns& runs = prepared.runs;
  const Clipped columns = Clip(x, picture.width, target.width);
  const Clipped rows = Clip(y, picture.height, target.height);
  if (columns.length == 0 || rows.length == 0) return;
  const int left = columns.first - x;  // the visible columns of the picture
  const int right = left + columns.length;
  for (int row = rows.first - y; row < rows.first - y + rows.length; ++row) {
    const uint32_t* source = picture.pixels + static_cast<std::ptrdiff_t>(row) * picture.pitch;
    uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(row + y) * target.pitch + x;
    for (uint32_t k = runs.rowStarts[row]; k < runs.rowStarts[row + 1]; ++k) {
      const AlphaRun& run = runs.runs[k];
      const int first = std::max(run.start, left);
      const int end = std::min(run.start + run.length, right);
      if (first >= end) continue;
      // Hot loops: straight runs of texels, with no test inside.
      if (modulation == 255) {
        if (run.opaque) {
          std::memcpy(out + first, source + first, static_cast<std::size_t>(end - first) * sizeof(uint32_t));
        } else {
          for (int i = first; i < end; ++i) out[i] = MixTexel(source[i], out[i]);
        }
      } else {
        const std::size_t at = static_cast<std::size_t>(row) * picture.width + first;
        MixModulated(&prepared.premultiplied[at], &prepared.keeps[at], out + first, end - first);
      }
    }
  }
}

void CopyPicture(const PixelTarget& target, const PixelPicture& picture, int x, int y) {
  const Clipped columns = Clip(x, picture.width, target.width);
  const Clipped rows = Clip(y, picture.height, target.height);
  if (columns.length == 0) return;
  for (int row = rows.first; row < rows.first + rows.length; ++row) {
    std::memcpy(target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitch + columns.first,
                picture.pixels + static_cast<std::ptrdiff_t>(row - y) * picture.pitch + (columns.first - x),
                static_cast<std::size_t>(columns.length) * sizeof(uint32_t));
  }
}

void FillPixels(const PixelTarget& target, int x, int y, int width, int height, uint32_t pixel) {
  const Clipped columns = Clip(x, width, target.width);
  const Clipped rows = Clip(y, height, target.height);
  if (columns.length == 0) return;
  for (int row = rows.first; row < rows.first + rows.length; ++row) {
    uint32_t* line = target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitch + columns.first;
    std::fill(line, line + columns.length, pixel);
  }
}
