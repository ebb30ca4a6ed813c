// 3-D sprites: textured quads with their own drawn size, rotation and alpha, zoomed crisp or smooth.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/platform_state.h"

namespace {

constexpr int BleedPasses = 4;
bool NestingReported = false;

Sprite3D* Find3D(int id) {
  const auto found = Platform.sprites3D.find(id);
  return found == Platform.sprites3D.end() ? nullptr : &found->second;
}

// Keyed texels become alpha 0 and take the mean colour of their coloured 8-neighbours, a ring
// at a time. A bilinear sample mixes a texel only with its neighbours, so the visible edge of
// an enlarged sprite blends towards its own colour instead of the key colour.
std::vector<uint32_t> BleedKeyColour(const Sprite& sprite) {
  const int width = sprite.width;
  const int height = sprite.height;
  std::vector<uint32_t> pixels(sprite.pixels);
  std::vector<uint8_t> coloured(pixels.size());
  const uint32_t key = sprite.key;
  // Straight loops without tests, which the compiler turns into vector code: start-up runs
  // this over every 3-D sprite's texels.
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const bool keyed = (pixels[i] & 0xFFFFFF) == key;
    coloured[i] = keyed ? 0 : 1;
    pixels[i] = keyed ? pixels[i] & 0xFFFFFF : pixels[i];
  }
  // The first ring can only take keyed texels beside a coloured one: the coloured texels
  // widened by one across and then down tell them.
  std::vector<uint8_t> across(pixels.size());
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = &coloured[static_cast<std::size_t>(y) * width];
    uint8_t* out = &across[static_cast<std::size_t>(y) * width];
    out[0] = row[0] | (width > 1 ? row[1] : 0);
    for (int x = 1; x + 1 < width; ++x) out[x] = row[x - 1] | row[x] | row[x + 1];
    if (width > 1) out[width - 1] = row[width - 2] | row[width - 1];
  }
  std::vector<uint8_t> near(across);
  for (int y = 0; y < height; ++y) {
    uint8_t* out = &near[static_cast<std::size_t>(y) * width];
    if (y > 0) {
      const uint8_t* above = &across[static_cast<std::size_t>(y - 1) * width];
      for (int x = 0; x < width; ++x) out[x] |= above[x];
    }
    if (y + 1 < height) {
      const uint8_t* below = &across[static_cast<std::size_t>(y + 1) * width];
      for (int x = 0; x < width; ++x) out[x] |= below[x];
    }
  }
  std::vector<std::size_t> candidates;  // the keyed texels the next ring may take
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (near[i] > coloured[i]) candidates.push_back(i);
  }
  std::vector<std::size_t> filled;
  std::vector<uint8_t> queued(pixels.size());
  for (int pass = 0; pass < BleedPasses && !candidates.empty(); ++pass) {
    filled.clear();
    for (const std::size_t at : candidates) {
      const int x = static_cast<int>(at % static_cast<std::size_t>(width));
      const int y = static_cast<int>(at / static_cast<std::size_t>(width));
      uint32_t red = 0;
      uint32_t green = 0;
      uint32_t blue = 0;
      uint32_t count = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx;
          const int ny = y + dy;
          if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          const std::size_t near = static_cast<std::size_t>(ny) * width + nx;
          if (coloured[near] != 1) continue;
          red += (pixels[near] >> 16) & 0xFF;
          green += (pixels[near] >> 8) & 0xFF;
          blue += pixels[near] & 0xFF;
          ++count;
        }
      }
      if (count == 0) continue;
      pixels[at] = ((red / count) << 16) | ((green / count) << 8) | (blue / count);
      filled.push_back(at);
    }
    // Texels filled in this pass become sources only for the next one, so each ring averages
    // the ring inside it and not its own half-finished neighbours. A keyed texel that had a
    // coloured neighbour took it in this pass, so the next ring lies next to this one.
    for (const std::size_t at : filled) coloured[at] = 1;
    candidates.clear();
    for (const std::size_t at : filled) {
      const int x = static_cast<int>(at % static_cast<std::size_t>(width));
      const int y = static_cast<int>(at / static_cast<std::size_t>(width));
      for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny) {
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
          const std::size_t near = static_cast<std::size_t>(ny) * width + nx;
          if (coloured[near] != 0 || queued[near] == pass + 1) continue;
          queued[near] = static_cast<uint8_t>(pass + 1);
          candidates.push_back(near);
        }
      }
    }
  }
  return pixels;
}

// The copies a sprite keeps, the largest one kept, and the pixels all sprites' copies may hold
// together (each copy is made again when it is drawn after being dropped).
constexpr std::size_t MostScaledCopies = 48;
constexpr int64_t LargestScaledCopy = 1024 * 1024;
constexpr std::size_t ScaledCopyBudget = 4 * 1024 * 1024;

void DropCopy(Sprite3D& sprite, std::size_t index) {
  Platform.scaledPixels -= sprite.scaledCopies[index].pixels.size();
  sprite.scaledCopies.erase(sprite.scaledCopies.begin() + static_cast<std::ptrdiff_t>(index));
}

std::size_t OldestCopy(const Sprite3D& sprite) {
  std::size_t oldest = 0;
  for (std::size_t i = 1; i < sprite.scaledCopies.size(); ++i) {
    if (sprite.scaledCopies[i].lastUse < sprite.scaledCopies[oldest].lastUse) oldest = i;
  }
  return oldest;
}

// Makes room for `pixels` more within the budget, dropping the least recently drawn copies of
// any sprite.
void MakeRoomFor(std::size_t pixels) {
  while (Platform.scaledPixels + pixels > ScaledCopyBudget) {
    Sprite3D* owner = nullptr;
    std::size_t index = 0;
    for (auto& [id, sprite] : Platform.sprites3D) {
      if (sprite.scaledCopies.empty()) continue;
      const std::size_t oldest = OldestCopy(sprite);
      if (owner == nullptr || sprite.scaledCopies[oldest].lastUse < owner->scaledCopies[index].lastUse) {
        owner = &sprite;
        index = oldest;
      }
    }
    if (owner == nullptr) return;
    DropCopy(*owner, index);
  }
}

// The texture at `width` x `height` (both positive, not its own size) as SDL's linear stretch
// makes it; null when the size is too large to keep or the stretch fails, and the draw is then
// left to the renderer.
ScaledCopy* ScaledCopyFor(Sprite3D& sprite, int width, int height) {
  const uint64_t serial = ++Platform.drawSerial;
  for (ScaledCopy& copy : sprite.scaledCopies) {
    if (copy.width == width && copy.height == height) {
      copy.lastUse = serial;
      return &copy;
    }
  }
  if (int64_t(width) * height > LargestScaledCopy) return nullptr;
  ScaledCopy copy;
  copy.width = width;
  copy.height = height;
  copy.pixels.resize(static_cast<std::size_t>(width) * height);
  copy.lastUse = serial;
  SDL_Surface* from =
      SDL_CreateRGBSurfaceWithFormatFrom(sprite.pixels.data(), sprite.textureWidth, sprite.textureHeight, 32,
                                         sprite.textureWidth * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* to =
      SDL_CreateRGBSurfaceWithFormatFrom(copy.pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
  const bool stretched = from != nullptr && to != nullptr && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
  SDL_FreeSurface(from);
  SDL_FreeSurface(to);
  if (!stretched) return nullptr;
  copy.blend = PrepareBlendPicture(PixelPicture{copy.pixels.data(), width, height, width});
  if (sprite.scaledCopies.size() >= MostScaledCopies) DropCopy(sprite, OldestCopy(sprite));
  MakeRoomFor(copy.pixels.size());
  Platform.scaledPixels += copy.pixels.size();
  sprite.scaledCopies.push_back(std::move(copy));
  return &sprite.scaledCopies.back();
}

// Draws an unrotated, unmirrored quad into the software renderer's back buffer the way the
// renderer itself would; false when the draw must be left to the renderer.
bool DrawQuadIntoPixels(Sprite3D& sprite, const SDL_Rect& where, int alpha) {
  if (!DrawsIntoPixels()) return false;
  PixelPicture picture{sprite.pixels.data(), sprite.textureWidth, sprite.textureHeight, sprite.textureWidth};
  BlendPicture* prepared = &sprite.blend;
  if (where.w == sprite.textureWidth && where.h == sprite.textureHeight) {
    if (!sprite.blendReady) {
      sprite.blend = PrepareBlendPicture(picture);
      sprite.blendReady = true;
    }
  } else {
    // The renderer scales nearest-neighbour in the blit itself, with its own rounding.
    if (!Platform.bilinear) return false;
    // A quad wholly off the screen draws nothing, and is not worth a copy.
    if (int64_t(where.x) + where.w <= 0 || int64_t(where.y) + where.h <= 0 || where.x >= Platform.screenWidth ||
        where.y >= Platform.screenHeight) {
      return true;
    }
    ScaledCopy* copy = ScaledCopyFor(sprite, where.w, where.h);
    if (copy == nullptr) return false;
    picture = PixelPicture{copy->pixels.data(), copy->width, copy->height, copy->width};
    prepared = &copy->blend;
  }
  // A backdrop over all of a clear still held back is copied in its place, with what it
  // leaves of the clear worked in.
  uint32_t cleared = 0;
  const bool coversClear = alpha == 255 && TakeHeldClearUnder(where.x, where.y, where.w, where.h, cleared);
  PixelTarget target;
  BackBufferPixels(target);
  if (coversClear) {
    CopyPicture(target, BakedOver(picture, *prepared, cleared), where.x, where.y);
  } else {
    DrawPicture(target, picture, *prepared, where.x, where.y, alpha);
  }
  return true;
}

}  // namespace

void DropScaledCopies(Sprite3D& sprite) {
  for (const ScaledCopy& copy : sprite.scaledCopies) Platform.scaledPixels -= copy.pixels.size();
  sprite.scaledCopies.clear();
}

void Refresh3DTexture(Sprite3D& sprite) {
  if (sprite.texture != nullptr) SDL_DestroyTexture(sprite.texture);
  sprite.texture = nullptr;
  if (!Platform.softwareRenderer) Sprite3DTexture(sprite);
}

SDL_Texture* Sprite3DTexture(Sprite3D& sprite) {
  if (sprite.texture != nullptr) return sprite.texture;
  if (Platform.renderer == nullptr || sprite.textureWidth <= 0 || sprite.textureHeight <= 0) return nullptr;
  sprite.texture = MakeStaticTexture(sprite.pixels.data(), sprite.textureWidth, sprite.textureHeight);
  if (sprite.texture == nullptr) return nullptr;
  SDL_SetTextureBlendMode(sprite.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(sprite.texture, Platform.bilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return sprite.texture;
}

int Create3DSprite(int id, int spriteId) {
  if (id < 0) return 0;
  const auto source = Platform.sprites.find(spriteId);
  if (source == Platform.sprites.end()) return 0;
  if (id == 0) {
    while (Platform.sprites3D.contains(Platform.nextSprite3DId)) ++Platform.nextSprite3DId;
    id = Platform.nextSprite3DId++;
  }
  Sprite3D made;
  made.textureWidth = source->second.width;
  made.textureHeight = source->second.height;
  made.width = made.textureWidth;
  made.height = made.textureHeight;
  made.pixels = BleedKeyColour(source->second);
  if (Sprite3D* old = Find3D(id); old != nullptr) {
    if (old->texture != nullptr) SDL_DestroyTexture(old->texture);
    DropScaledCopies(*old);
  }
  Sprite3D& stored = Platform.sprites3D[id] = std::move(made);
  Refresh3DTexture(stored);
  return id;
}

void Size3DSprite(int id, int width, int height) {
  Sprite3D* sprite = Find3D(id);
  if (sprite == nullptr) return;
  sprite->width = width;
  sprite->height = height;
  sprite->angle = 0;
}

void Rotate3DSprite(int id, int degrees) {
  if (Sprite3D* sprite = Find3D(id)) sprite->angle = degrees;
}

void SetTextureFiltering(bool bilinear) {
  Platform.bilinear = bilinear;
  const SDL_ScaleMode mode = bilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
  for (auto& [id, sprite] : Platform.sprites3D) {
    if (sprite.texture != nullptr) SDL_SetTextureScaleMode(sprite.texture, mode);
    DropScaledCopies(sprite);
  }
}

void Begin3D() {
  if (Platform.in3D) {
    if (!NestingReported)
      std::fprintf(stderr, "zub: a 3-D block was opened inside another; the inner one is ignored\n");
    NestingReported = true;
    return;
  }
  Platform.in3D = true;
}

void End3D() {
  Platform.in3D = false;
}

// Drawn outside a block as well: a forgotten Begin3D should not blank the picture.
void Draw3DSprite(int id, int x, int y, int alpha) {
  Sprite3D* sprite = Find3D(id);
  if (sprite == nullptr || sprite->pixels.empty() || !ScreenDrawable()) return;
  if (sprite->width == 0 || sprite->height == 0 || alpha <= 0) return;
  // The quad spans (x, y)..(x + w, y + h); a negative side is the same rectangle mirrored on
  // that axis, and both negative is the half turn.
  const SDL_Rect where{sprite->width < 0 ? x + sprite->width : x, sprite->height < 0 ? y + sprite->height : y,
                       std::abs(sprite->width), std::abs(sprite->height)};
  const int flip = (sprite->width < 0 ? SDL_FLIP_HORIZONTAL : 0) | (sprite->height < 0 ? SDL_FLIP_VERTICAL : 0);
  const Uint8 alphaMod = static_cast<Uint8>(alpha > 255 ? 255 : alpha);
  const bool straight = flip == 0 && sprite->angle == 0;
  if (!straight || !DrawQuadIntoPixels(*sprite, where, alphaMod)) {
    // Left to the renderer: rotated or mirrored quads, and any other it must draw itself.
    SDL_Texture* texture = Sprite3DTexture(*sprite);
    if (texture == nullptr) return;
    DoHeldClear();
    SDL_SetTextureAlphaMod(texture, alphaMod);
    if (straight) {
      SDL_RenderCopy(Platform.renderer, texture, nullptr, &where);
    } else {
      SDL_RenderCopyEx(Platform.renderer, texture, nullptr, &where, sprite->angle, nullptr,
                       static_cast<SDL_RendererFlip>(flip));
    }
  }
  MarkScreenChanged();
}

std::vector<uint32_t> Sprite3DTexels(int id) {
  const Sprite3D* sprite = Find3D(id);
  return sprite != nullptr ? sprite->pixels : std::vector<uint32_t>{};
}
