// Pictures drawn straight into a 32-bit pixel buffer on the CPU, with the arithmetic of SDL's
// own software blits, so that a frame drawn here matches one SDL's software renderer draws, bit
// for bit in every colour channel. Plain functions, without SDL.
//
// Pixels are 0xAARRGGBB. In a target buffer only the colour channels count: the top byte is
// whatever the last draw left there, as in SDL's RGB888 surfaces.
#pragma once

#include <cstdint>
#include <vector>

// The texels of a picture that a draw must touch, as runs along each row. A texel with alpha 0
// leaves the target as it was under every draw, so it belongs to no run.
struct AlphaRun {
  int start = 0;  // first column
  int length = 0;
  bool opaque = false;  // every texel of the run has alpha 255
};
struct AlphaRuns {
  std::vector<AlphaRun> runs;
  std::vector<uint32_t> rowStarts;  // the runs of row y are [rowStarts[y], rowStarts[y + 1])
};

// A picture in memory: width x height pixels, rows `pitch` pixels apart.
struct PixelPicture {
  const uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
};
// A buffer to draw into, likewise.
struct PixelTarget {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
};

// What a picture drawn again and again keeps beside its pixels: its runs, and its texels worked
// out for the last alpha below 255 it was drawn with.
struct BlendPicture {
  AlphaRuns runs;
  bool opaque = false;                  // every texel has alpha 255
  int modulatedAlpha = 0;               // 0 while none is worked out
  std::vector<uint32_t> premultiplied;  // each channel times the texel's alpha for the draw, 0x00RRGGBB
  std::vector<uint32_t> keeps;          // 255 minus that alpha, in each colour byte: 0x00KKKKKK
  bool bakedReady = false;              // `baked` is the picture drawn over `bakedOver`
  uint32_t bakedOver = 0;
  std::vector<uint32_t> baked;
};
BlendPicture PrepareBlendPicture(const PixelPicture& picture);  // the runs; `picture` is tightly packed
// An opaque picture with one colour (0x00RRGGBB) keyed out: every run opaque.
BlendPicture PrepareKeyedPicture(const PixelPicture& picture, uint32_t key);

// Draws `picture` with its top-left corner at (x, y), clipped to the target, with a uniform
// alpha of 1..255 over the picture's own. At 255 it is SDL's per-pixel alpha blit: opaque texels
// are copied and the others mixed as (s * a >> 8) + (d * (255 - a) >> 8) per channel. Below 255
// it is SDL's modulated blend: a = texel alpha * alpha / 255, then s * a / 255 + d * (255 - a) / 255
// per channel, each division truncated. `prepared` is the picture's; a new alpha below 255
// works its texels out again.
void DrawPicture(const PixelTarget& target, const PixelPicture& picture, BlendPicture& prepared, int x, int y,
                 int alpha);

// The picture as DrawPicture at alpha 255 leaves it over a buffer of the one pixel `under`: its
// own pixels when it is opaque, else a copy worked out once for that pixel. Copied in place of
// that draw, it saves clearing the buffer first.
PixelPicture BakedOver(const PixelPicture& picture, BlendPicture& prepared, uint32_t under);

// Copies the picture's pixels as they are (an opaque draw), clipped to the target.
void CopyPicture(const PixelTarget& target, const PixelPicture& picture, int x, int y);

// Fills a rectangle, clipped to the target, with `pixel`.
void FillPixels(const PixelTarget& target, int x, int y, int width, int height, uint32_t pixel);
