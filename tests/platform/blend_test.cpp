// Drawing straight into pixels: every draw leaves the colours SDL's own software blit of the
// same picture leaves, at every alpha and clipped at every edge, keyed or with partial alpha.
#include "platform/blend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int PictureWidth = 37;
constexpr int PictureHeight = 23;
constexpr int TargetWidth = 120;
constexpr int TargetHeight = 80;

uint32_t NextNoise(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state;
}

// Bands of transparent, opaque and partly transparent texels, so that each row holds runs of
// every kind, with a few single texels of each inside the bands.
std::vector<uint32_t> MixedAlphaPicture() {
  std::vector<uint32_t> pixels(PictureWidth * PictureHeight);
  uint32_t state = 99;
  for (int y = 0; y < PictureHeight; ++y) {
    for (int x = 0; x < PictureWidth; ++x) {
      const uint32_t noise = NextNoise(state);
      uint32_t alpha = ((x + y) / 5) % 3 == 0 ? 0 : ((x + y) / 5) % 3 == 1 ? 255 : (noise >> 24) % 254 + 1;
      if (noise % 17 == 0) alpha = 0;
      if (noise % 19 == 0) alpha = 255;
      pixels[y * PictureWidth + x] = (alpha << 24) | ((noise >> 4) & 0xFFFFFF);
    }
  }
  return pixels;
}

std::vector<uint32_t> NoiseTarget() {
  std::vector<uint32_t> pixels(TargetWidth * TargetHeight);
  uint32_t state = 7;
  for (uint32_t& pixel : pixels) pixel = NextNoise(state) >> 8;
  return pixels;
}

// What SDL's blit of the ARGB picture, blended with the alpha as the surface's alpha
// modulation, makes of the target: the software renderer's own unscaled draw.
std::vector<uint32_t> SdlBlit(const std::vector<uint32_t>& picture, int width, int height, std::vector<uint32_t> target,
                              int x, int y, int alpha) {
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(picture.data()), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* into = SDL_CreateRGBSurfaceWithFormatFrom(target.data(), TargetWidth, TargetHeight, 32, TargetWidth * 4,
                                                         SDL_PIXELFORMAT_RGB888);
  EXPECT_NE(source, nullptr);
  EXPECT_NE(into, nullptr);
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceAlphaMod(source, static_cast<Uint8>(alpha));
  SDL_Rect where{x, y, width, height};
  SDL_BlitSurface(source, nullptr, into, &where);
  SDL_FreeSurface(source);
  SDL_FreeSurface(into);
  return target;
}

// The colour channels only: the top byte of an RGB888 pixel means nothing.
void ExpectSameColours(const std::vector<uint32_t>& ours, const std::vector<uint32_t>& sdl, const std::string& what) {
  int wrong = 0;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    if ((ours[i] & 0xFFFFFF) != (sdl[i] & 0xFFFFFF) && ++wrong <= 3) {
      ADD_FAILURE() << what << ": pixel (" << i % TargetWidth << ", " << i / TargetWidth << ") is " << std::hex
                    << (ours[i] & 0xFFFFFF) << ", SDL's " << (sdl[i] & 0xFFFFFF);
    }
  }
  EXPECT_EQ(wrong, 0) << what;
}

struct DrawCase {
  const char* name;
  int x;
  int y;
  int alpha;
};

// One prepared picture serves every case in turn, so an alpha coming back after another is
// worked out again rather than taken from the last draw.
TEST(BlendTest, EveryDrawEqualsSdlsOwnBlit) {
  const std::vector<uint32_t> picture = MixedAlphaPicture();
  const PixelPicture view{picture.data(), PictureWidth, PictureHeight, PictureWidth};
  BlendPicture prepared = PrepareBlendPicture(view);
  EXPECT_FALSE(prepared.opaque);
  const std::vector<DrawCase> cases = {
      {"inside, alpha 255", 40, 30, 255},
      {"inside, alpha 200", 40, 30, 200},
      {"inside, alpha 254", 41, 29, 254},
      {"inside, alpha 1", 40, 30, 1},
      {"alpha 200 again", 3, 4, 200},
      {"off the left and top", -11, -7, 255},
      {"off the right and bottom", 100, 70, 255},
      {"off the left and top, alpha 90", -20, -13, 90},
      {"off the right and bottom, alpha 90", 110, 77, 90},
      {"wholly outside", -50, 10, 255},
      {"wholly below", 10, 80, 128},
  };
  const std::vector<uint32_t> start = NoiseTarget();
  for (const DrawCase& c : cases) {
    std::vector<uint32_t> ours = start;
    DrawPicture(PixelTarget{ours.data(), TargetWidth, TargetHeight, TargetWidth}, view, prepared, c.x, c.y, c.alpha);
    ExpectSameColours(ours, SdlBlit(picture, PictureWidth, PictureHeight, start, c.x, c.y, c.alpha), c.name);
  }
}

// A sprite's picture with its key colour made alpha 0, as its texture holds it, drawn by SDL;
// ours draws the opaque picture with the key skipped.
TEST(BlendTest, AKeyedPictureEqualsSdlsBlitOfItsTexture) {
  constexpr uint32_t Key = 0xFF00FF;
  std::vector<uint32_t> opaque(PictureWidth * PictureHeight);
  std::vector<uint32_t> texture(opaque.size());
  uint32_t state = 3;
  for (std::size_t i = 0; i < opaque.size(); ++i) {
    const uint32_t noise = NextNoise(state);
    opaque[i] = 0xFF000000 | (noise % 3 == 0 ? Key : (noise >> 8) & 0xFFFFFF);
    texture[i] = (opaque[i] & 0xFFFFFF) == Key ? opaque[i] & 0xFFFFFF : opaque[i];
  }
  const PixelPicture view{opaque.data(), PictureWidth, PictureHeight, PictureWidth};
  BlendPicture prepared = PrepareKeyedPicture(view, Key);
  const std::vector<uint32_t> start = NoiseTarget();
  for (const DrawCase& c : {DrawCase{"inside", 30, 20, 255}, DrawCase{"clipped", -5, 70, 255}}) {
    std::vector<uint32_t> ours = start;
    DrawPicture(PixelTarget{ours.data(), TargetWidth, TargetHeight, TargetWidth}, view, prepared, c.x, c.y, 255);
    ExpectSameColours(ours, SdlBlit(texture, PictureWidth, PictureHeight, start, c.x, c.y, 255), c.name);
  }
}

// Copied in place of a clear and a draw over it, the baked picture gives what the two give,
// for each colour the clear may have; an opaque picture is its own.
TEST(BlendTest, TheBakedPictureIsTheDrawOverItsClear) {
  const std::vector<uint32_t> picture = MixedAlphaPicture();
  const PixelPicture view{picture.data(), PictureWidth, PictureHeight, PictureWidth};
  BlendPicture prepared = PrepareBlendPicture(view);
  for (const uint32_t under : {0x000000u, 0x3080C0u, 0x000000u}) {
    const PixelPicture baked = BakedOver(view, prepared, under);
    std::vector<uint32_t> ours(TargetWidth * TargetHeight, 0x123456);
    CopyPicture(PixelTarget{ours.data(), TargetWidth, TargetHeight, TargetWidth}, baked, 5, 6);
    std::vector<uint32_t> cleared(TargetWidth * TargetHeight, 0x123456);
    FillPixels(PixelTarget{cleared.data(), TargetWidth, TargetHeight, TargetWidth}, 5, 6, PictureWidth, PictureHeight,
               under);
    ExpectSameColours(ours, SdlBlit(picture, PictureWidth, PictureHeight, cleared, 5, 6, 255),
                      "over " + std::to_string(under));
  }
  std::vector<uint32_t> solid(16, 0xFF102030);
  const PixelPicture opaque{solid.data(), 4, 4, 4};
  BlendPicture whole = PrepareBlendPicture(opaque);
  EXPECT_TRUE(whole.opaque);
  EXPECT_EQ(BakedOver(opaque, whole, 0).pixels, solid.data());
}

TEST(BlendTest, FillsAndCopiesClipToTheTarget) {
  std::vector<uint32_t> target(TargetWidth * TargetHeight, 0);
  const PixelTarget view{target.data(), TargetWidth, TargetHeight, TargetWidth};
  FillPixels(view, -5, 78, 10, 10, 0xAA);
  FillPixels(view, 118, -3, 10, 5, 0xBB);
  FillPixels(view, 200, 0, 10, 5, 0xCC);
  std::vector<uint32_t> picture(9, 0xDD);
  CopyPicture(view, PixelPicture{picture.data(), 3, 3, 3}, 119, 79);
  int counted[4] = {};
  for (const uint32_t pixel : target) {
    if (pixel == 0xAA) ++counted[0];
    if (pixel == 0xBB) ++counted[1];
    if (pixel == 0xCC) ++counted[2];
    if (pixel == 0xDD) ++counted[3];
  }
  EXPECT_EQ(counted[0], 5 * 2);
  EXPECT_EQ(counted[1], 2 * 2);
  EXPECT_EQ(counted[2], 0);
  EXPECT_EQ(counted[3], 1);
  EXPECT_EQ(target[79 * TargetWidth + 119], 0xDDu);
}

}  // namespace
