// Star layers: flakes scattered over a rectangle that drift together, each kind at its own speed, and wrap.
#include "effects/effects.h"
#include "maths/maths.h"
#include "platform/platform.h"

StarField Stars;

namespace {

constexpr int StarsPerLayer = 100;
constexpr int FrameSize = 16;

bool ValidLayer(int layer) {
  return layer >= 0 && layer < static_cast<int>(Stars.layers.size());
}

// Star indexes beyond the table are not stars; a negative last star means none.
int LastStarInTable(int lastStar) {
  return lastStar < StarsPerLayer ? lastStar : StarsPerLayer - 1;
}

// The frame a star of `kind` draws on `layer`; 0 for none, and for kinds beyond the frame slots.
int FrameOf(int layer, int kind) {
  if (layer < 0 || layer >= static_cast<int>(Stars.frames.size())) return 0;
  if (kind < 0 || kind >= static_cast<int>(Stars.frames[layer].size())) return 0;
  return Stars.frames[layer][kind];
}

}  // namespace

int InitStarLayers(int lastLayer) {
  Stars = StarField{};
  Stars.layers.assign(lastLayer >= 0 ? static_cast<std::size_t>(lastLayer) + 1 : 0, std::array<Star, 100>{});
  return 0;
}

int CreateStarLayer(int layer, int lastStar, int minX, int minY, int rangeX, int rangeY, const void* sheetBmp,
                    std::size_t sheetSize) {
  if (!ValidLayer(layer)) return 0;
  const int last = LastStarInTable(lastStar);
  for (int i = 0; i <= last; ++i) {
    Star& star = Stars.layers[layer][i];
    // The random numbers are drawn in this order, so a seeded run places the same stars.
    star.x = minX + RandomInt(rangeX);
    star.y = minY + RandomInt(rangeY);
    star.kind = 1 + RandomInt(2);
  }

  if (layer >= static_cast<int>(Stars.frames.size()) || sheetBmp == nullptr || sheetSize == 0) return 0;
  const int sheet = LoadSprite(0, sheetBmp, sheetSize, false);
  if (sheet == 0) return 0;
  // The flakes sit on magenta whatever key the other pictures of this moment take; the default
  // found in force is put back afterwards.
  const uint32_t found = DefaultTransparentColour();
  SetDefaultTransparentColour(255, 0, 255);
  SetCurrentBuffer(sheet);
  for (int f = 1; f <= 3; ++f) {
    const int sprite = GrabSprite(0, FrameSize * f, 0, FrameSize, FrameSize, true);
    Stars.frames[layer][f] = sprite == 0 ? 0 : Create3DSprite(0, sprite);
  }
  SetCurrentBuffer(0);
  SetDefaultTransparentColour(static_cast<int>(found & 0xFF), static_cast<int>((found >> 8) & 0xFF),
                              static_cast<int>(found >> 16));
  FreeSprite(sheet);
  return 0;
}

int DrawStarLayer(int layer, int lastStar, int minX, int minY, int maxX, int maxY, float dx, float dy) {
  if (!ValidLayer(layer)) return 0;
  const int last = LastStarInTable(lastStar);
  Begin3D();
  for (int i = 0; i <= last; ++i) {
    Star& star = Stars.layers[layer][i];
    const float k = static_cast<float>(star.kind);
    // Positions are whole pixels and each step is rounded: a step under half a pixel is no step.
    star.x = RoundHalfEven(static_cast<float>(star.x) + k * dx);
    star.y = RoundHalfEven(static_cast<float>(star.y) + k * dy);
    if (star.x > maxX) star.x = minX + 1;
    if (star.x < minX) star.x = maxX - 1;
    if (star.y > maxY) star.y = minY + 1;
    if (star.y < minY) star.y = maxY - 1;
    const int frame = FrameOf(layer, star.kind);
    if (frame != 0) Draw3DSprite(frame, star.x, star.y, 255);
  }
  End3D();
  return 0;
}
