// Sprites: pictures from built-in BMP data or made blank or grabbed, drawn opaque or keyed.
#include <algorithm>

#include "platform/platform_state.h"

namespace {

int AllocateSpriteId() {
  while (Platform.sprites.contains(Platform.nextSpriteId)) ++Platform.nextSpriteId;
  return Platform.nextSpriteId++;
}

void DestroySpriteTexture(Sprite& sprite) {
  if (sprite.texture != nullptr) SDL_DestroyTexture(sprite.texture);
  sprite.texture = nullptr;
}

// Stores a finished picture under the id (0: a new one), replacing what was there.
int StoreSprite(int id, Sprite sprite) {
  if (id < 0) return 0;
  if (id == 0) id = AllocateSpriteId();
  if (Sprite* old = FindSprite(id)) DestroySpriteTexture(*old);
  sprite.key = Platform.defaultKey;
  Sprite& stored = Platform.sprites[id] = std::move(sprite);
  RefreshSpriteTexture(stored);
  return id;
}

}  // namespace

// Drawing into a sprite and reading another go pixel by pixel, each asking for the same two
// sprites: the last two found are kept (a sprite stays where it is in the table until it is
// erased, and erasing forgets them).
Sprite* FindSprite(int id) {
  for (int slot = 0; slot < 2; ++slot) {
    if (Platform.foundSprites[slot] != nullptr && Platform.foundSpriteIds[slot] == id) {
      return Platform.foundSprites[slot];
    }
  }
  const auto found = Platform.sprites.find(id);
  if (found == Platform.sprites.end()) return nullptr;
  const int slot = Platform.nextFoundSlot;
  Platform.nextFoundSlot = 1 - slot;
  Platform.foundSpriteIds[slot] = id;
  Platform.foundSprites[slot] = &found->second;
  return &found->second;
}

SDL_Texture* MakeStaticTexture(const uint32_t* pixels, int width, int height) {
  if (Platform.renderer == nullptr) return nullptr;
  SDL_Texture* texture =
      SDL_CreateTexture(Platform.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (texture == nullptr) {
    ReportFailure("cannot make a texture");
    return nullptr;
  }
  SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
  return texture;
}

void RefreshSpriteTexture(Sprite& sprite) {
  DestroySpriteTexture(sprite);
  sprite.stale = false;
  sprite.keyedReady = false;
  // The software renderer draws sprites from their pixels; a texture is made only for a draw
  // the renderer must do itself.
  if (!Platform.softwareRenderer) MakeSpriteTexture(sprite);
}

SDL_Texture* SpriteTexture(Sprite& sprite) {
  if (sprite.texture == nullptr) MakeSpriteTexture(sprite);
  return sprite.texture;
}

void MakeSpriteTexture(Sprite& sprite) {
  if (Platform.renderer == nullptr || sprite.width <= 0 || sprite.height <= 0) return;
  std::vector<uint32_t> keyed(sprite.pixels);
  for (uint32_t& pixel : keyed) {
    if ((pixel & 0xFFFFFF) == sprite.key) pixel &= 0xFFFFFF;
  }
  sprite.texture = MakeStaticTexture(keyed.data(), sprite.width, sprite.height);
}

void FreeSprites() {
  for (auto& [id, sprite] : Platform.sprites) DestroySpriteTexture(sprite);
  Platform.sprites.clear();
  Platform.foundSprites[0] = Platform.foundSprites[1] = nullptr;
  for (auto& [id, sprite] : Platform.sprites3D) {
    if (sprite.texture != nullptr) SDL_DestroyTexture(sprite.texture);
  }
  Platform.sprites3D.clear();
  Platform.scaledPixels = 0;
}

void SetDefaultTransparentColour(int red, int green, int blue) {
  Platform.defaultKey = (static_cast<uint32_t>(red & 0xFF) << 16) | (static_cast<uint32_t>(green & 0xFF) << 8) |
                        static_cast<uint32_t>(blue & 0xFF);
}

uint32_t DefaultTransparentColour() {
  const uint32_t key = Platform.defaultKey;
  return ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
}

int LoadSprite(int id, const void* bmp, std::size_t size, bool textureCapable) {
  if (!Platform.sdlUp || bmp == nullptr || size == 0 || size > INT32_MAX || id < 0) return 0;
  SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(bmp, static_cast<int>(size)), 1);
  if (loaded == nullptr) return 0;
  // Converted by SDL's own copy blit straight into the sprite's pixels.
  Sprite sprite;
  sprite.width = loaded->w;
  sprite.height = loaded->h;
  sprite.textureCapable = textureCapable;
  sprite.pixels.resize(static_cast<std::size_t>(sprite.width) * sprite.height);
  SDL_Surface* into = SDL_CreateRGBSurfaceWithFormatFrom(sprite.pixels.data(), sprite.width, sprite.height, 32,
                                                         sprite.width * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_SetSurfaceBlendMode(loaded, SDL_BLENDMODE_NONE);
  const bool converted = into != nullptr && SDL_BlitSurface(loaded, nullptr, into, nullptr) == 0;
  SDL_FreeSurface(into);
  SDL_FreeSurface(loaded);
  if (!converted) return 0;
  // Palette entries and 32-bit files may carry any alpha; a sprite's own pixels are always opaque.
  for (uint32_t& pixel : sprite.pixels) pixel |= 0xFF000000;
  return StoreSprite(id, std::move(sprite));
}

int CreateSprite(int id, int width, int height, bool textureCapable) {
  if (width <= 0 || height <= 0 || id < 0) return 0;
  Sprite sprite;
  sprite.width = width;
  sprite.height = height;
  sprite.textureCapable = textureCapable;
  sprite.pixels.assign(static_cast<std::size_t>(width) * height, 0xFF000000);
  return StoreSprite(id, std::move(sprite));
}

void FreeSprite(int id) {
  Sprite* sprite = FindSprite(id);
  if (sprite == nullptr) return;
  DestroySpriteTexture(*sprite);
  // A freed grab source or 2-D target stays selected and reads or draws nothing from then on.
  Platform.sprites.erase(id);
  Platform.foundSprites[0] = Platform.foundSprites[1] = nullptr;
}

int SpriteWidth(int id) {
  const Sprite* sprite = FindSprite(id);
  return sprite != nullptr ? sprite->width : 0;
}

int SpriteHeight(int id) {
  const Sprite* sprite = FindSprite(id);
  return sprite != nullptr ? sprite->height : 0;
}

void SetCurrentBuffer(int spriteId) {
  Platform.currentBuffer = spriteId;
}

int GrabSprite(int id, int x, int y, int width, int height, bool textureCapable) {
  if (width <= 0 || height <= 0 || id < 0) return 0;
  const uint32_t* source = nullptr;
  int sourceWidth = 0;
  int sourceHeight = 0;
  if (Platform.currentBuffer == 0) {
    const std::vector<uint32_t>& screen = ScreenPixels();
    if (screen.empty()) return 0;
    source = screen.data();
    sourceWidth = Platform.screenWidth;
    sourceHeight = Platform.screenHeight;
  } else {
    const Sprite* from = FindSprite(Platform.currentBuffer);
    if (from == nullptr) return 0;
    source = from->pixels.data();
    sourceWidth = from->width;
    sourceHeight = from->height;
  }
  // Parts of the rectangle outside the source come out black.
  Sprite sprite;
  sprite.width = width;
  sprite.height = height;
  sprite.textureCapable = textureCapable;
  sprite.pixels.assign(static_cast<std::size_t>(width) * height, 0xFF000000);
  const int left = std::max(x, 0);
  const int right = std::min(x + width, sourceWidth);
  for (int row = std::max(y, 0); row < std::min(y + height, sourceHeight); ++row) {
    for (int column = left; column < right; ++column) {
      sprite.pixels[static_cast<std::size_t>(row - y) * width + (column - x)] =
          source[static_cast<std::size_t>(row) * sourceWidth + column] | 0xFF000000;
    }
  }
  return StoreSprite(id, std::move(sprite));
}

void DrawSprite(int id, int x, int y, bool keyed) {
  Sprite* sprite = FindSprite(id);
  if (sprite == nullptr || !ScreenDrawable()) return;
  // Straight into the software renderer's back buffer, as its blit would: an opaque draw copies
  // the pixels, a keyed one the runs between key-coloured pixels.
  if (!sprite->stale && DrawsIntoPixels()) {
    const PixelPicture picture{sprite->pixels.data(), sprite->width, sprite->height, sprite->width};
    if (keyed && !sprite->keyedReady) {
      sprite->keyed = PrepareKeyedPicture(picture, sprite->key);
      sprite->keyedReady = true;
    }
    // A backdrop over all of a clear still held back is copied in its place, with what it
    // leaves of the clear worked in.
    uint32_t cleared = 0;
    const bool coversClear = TakeHeldClearUnder(x, y, sprite->width, sprite->height, cleared);
    PixelTarget target;
    BackBufferPixels(target);
    if (!keyed) {
      CopyPicture(target, picture, x, y);
    } else if (coversClear) {
      CopyPicture(target, BakedOver(picture, sprite->keyed, cleared), x, y);
    } else {
      DrawPicture(target, picture, sprite->keyed, x, y, 255);
    }
    MarkScreenChanged();
    return;
  }
  if (SpriteTexture(*sprite) == nullptr) return;
  DoHeldClear();
  SDL_SetTextureBlendMode(sprite->texture, keyed ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  const SDL_Rect where{x, y, sprite->width, sprite->height};
  SDL_RenderCopy(Platform.renderer, sprite->texture, nullptr, &where);
  MarkScreenChanged();
}

uint32_t SpritePixel(int id, int x, int y) {
  const Sprite* sprite = FindSprite(id);
  if (sprite == nullptr || x < 0 || y < 0 || x >= sprite->width || y >= sprite->height) return 0;
  return SwapRedBlue(sprite->pixels[static_cast<std::size_t>(y) * sprite->width + x] & 0xFFFFFF);
}
