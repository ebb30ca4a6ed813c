// 3-D sprites: textured quads with their own drawn size, rotation and alpha, zoomed crisp or smooth.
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
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if ((pixels[i] & 0xFFFFFF) == sprite.key) {
      pixels[i] &= 0xFFFFFF;
    } else {
      coloured[i] = 1;
    }
  }
  std::vector<std::size_t> filled;
  for (int pass = 0; pass < BleedPasses; ++pass) {
    filled.clear();
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * width + x;
        if (coloured[at] != 0) continue;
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
    }
    if (filled.empty()) break;
    // Texels filled in this pass become sources only for the next one, so each ring averages
    // the ring inside it and not its own half-finished neighbours.
    for (const std::size_t at : filled) coloured[at] = 1;
  }
  return pixels;
}

// Draws of one size in a row before a scaled copy is made, and the largest copy kept.
constexpr int DrawsBeforeScaledCopy = 3;
constexpr int LargestScaledCopy = 1024 * 1024;

// The texture to draw for an unrotated, unmirrored quad of `width` x `height`: a copy scaled
// once by the renderer itself (so it looks exactly like the scaled draw), or the texture.
SDL_Texture* ScaledFor(Sprite3D& sprite, int width, int height) {
  if (!Platform.softwareRenderer || (width == sprite.textureWidth && height == sprite.textureHeight)) {
    return sprite.texture;
  }
  if (width == sprite.lastWidth && height == sprite.lastHeight) {
    ++sprite.sameSizeDraws;
  } else {
    sprite.lastWidth = width;
    sprite.lastHeight = height;
    sprite.sameSizeDraws = 1;
  }
  if (sprite.scaled != nullptr && sprite.scaledWidth == width && sprite.scaledHeight == height) return sprite.scaled;
  if (sprite.sameSizeDraws < DrawsBeforeScaledCopy || width * height > LargestScaledCopy) return sprite.texture;
  DropScaledCopy(sprite);
  SDL_Texture* copy =
      SDL_CreateTexture(Platform.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (copy == nullptr) return sprite.texture;
  SDL_Texture* target = SDL_GetRenderTarget(Platform.renderer);
  SDL_SetRenderTarget(Platform.renderer, copy);
  SDL_SetTextureAlphaMod(sprite.texture, 255);
  SDL_SetTextureBlendMode(sprite.texture, SDL_BLENDMODE_NONE);  // copy colour and alpha as they are
  SDL_RenderCopy(Platform.renderer, sprite.texture, nullptr, nullptr);
  SDL_SetTextureBlendMode(sprite.texture, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(Platform.renderer, target);
  SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(copy, SDL_ScaleModeNearest);
  sprite.scaled = copy;
  sprite.scaledWidth = width;
  sprite.scaledHeight = height;
  return copy;
}

}  // namespace

void DropScaledCopy(Sprite3D& sprite) {
  if (sprite.scaled != nullptr) SDL_DestroyTexture(sprite.scaled);
  sprite.scaled = nullptr;
  sprite.scaledWidth = 0;
  sprite.scaledHeight = 0;
}

void Refresh3DTexture(Sprite3D& sprite) {
  DropScaledCopy(sprite);
  if (sprite.texture != nullptr) SDL_DestroyTexture(sprite.texture);
  sprite.texture = nullptr;
  if (Platform.renderer == nullptr || sprite.textureWidth <= 0 || sprite.textureHeight <= 0) return;
  sprite.texture = MakeStaticTexture(sprite.pixels.data(), sprite.textureWidth, sprite.textureHeight);
  if (sprite.texture == nullptr) return;
  SDL_SetTextureBlendMode(sprite.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(sprite.texture, Platform.bilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

int Create3DSprite(int id, int spriteId) {
  if (id < 0) return 0;
  const auto source = Platform.sprites.find(spriteId);
  if (source == Platform.sprites.end()) return 0;
  if (id == 0) {
    while (Platform.sprites3D.count(Platform.nextSprite3DId) != 0) ++Platform.nextSprite3DId;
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
    DropScaledCopy(*old);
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

int Sprite3DWidth(int id) {
  const Sprite3D* sprite = Find3D(id);
  return sprite != nullptr ? sprite->width : 0;
}

int Sprite3DHeight(int id) {
  const Sprite3D* sprite = Find3D(id);
  return sprite != nullptr ? sprite->height : 0;
}

void SetTextureFiltering(bool bilinear) {
  Platform.bilinear = bilinear;
  const SDL_ScaleMode mode = bilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
  for (auto& [id, sprite] : Platform.sprites3D) {
    if (sprite.texture != nullptr) SDL_SetTextureScaleMode(sprite.texture, mode);
    DropScaledCopy(sprite);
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
  if (sprite == nullptr || sprite->texture == nullptr || !ScreenDrawable()) return;
  if (sprite->width == 0 || sprite->height == 0 || alpha <= 0) return;
  // The quad spans (x, y)..(x + w, y + h); a negative side is the same rectangle mirrored on
  // that axis, and both negative is the half turn.
  const SDL_Rect where{sprite->width < 0 ? x + sprite->width : x, sprite->height < 0 ? y + sprite->height : y,
                       std::abs(sprite->width), std::abs(sprite->height)};
  const int flip = (sprite->width < 0 ? SDL_FLIP_HORIZONTAL : 0) | (sprite->height < 0 ? SDL_FLIP_VERTICAL : 0);
  const Uint8 alphaMod = static_cast<Uint8>(alpha > 255 ? 255 : alpha);
  if (flip == 0 && sprite->angle == 0) {
    SDL_Texture* texture = ScaledFor(*sprite, where.w, where.h);
    SDL_SetTextureAlphaMod(texture, alphaMod);
    SDL_RenderCopy(Platform.renderer, texture, nullptr, &where);
  } else {
    SDL_SetTextureAlphaMod(sprite->texture, alphaMod);
    SDL_RenderCopyEx(Platform.renderer, sprite->texture, nullptr, &where, sprite->angle, nullptr,
                     static_cast<SDL_RendererFlip>(flip));
  }
  MarkScreenChanged();
}
