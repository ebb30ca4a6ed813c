// 3-D sprites: alpha, drawn size and half turns, rotation, and no key-coloured fringe when zoomed.
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless_screen.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

using Sprite3DTest = PlatformTest;

// A 3-D sprite from a 24-bit picture; returns its id and frees the plain sprite.
int Make3D(const std::string& bmp) {
  const int sprite = LoadSprite(0, bmp.data(), bmp.size(), true);
  const int made = Create3DSprite(0, sprite);
  FreeSprite(sprite);
  return made;
}

TEST_F(Sprite3DTest, AlphaBlendsWithTheBackground) {
  const int id = Make3D(MakeSolidBmp(4, 4, 0xFFFFFF));
  ASSERT_NE(id, 0);
  struct AlphaCase {
    int alpha;
    int expected;  // each channel over black
  };
  for (const AlphaCase& c : std::vector<AlphaCase>{{255, 255}, {128, 128}, {64, 64}, {0, 0}}) {
    SCOPED_TRACE(c.alpha);
    ClearScreen(0);
    Begin3D();
    Draw3DSprite(id, 20, 20, c.alpha);
    End3D();
    const uint32_t pixel = ReadScreenPixel(21, 21);
    EXPECT_NEAR(RedOf(pixel), c.expected, 2);
    EXPECT_NEAR(GreenOf(pixel), c.expected, 2);
    EXPECT_NEAR(BlueOf(pixel), c.expected, 2);
  }
  ClearScreen(0x0000FF);
  Draw3DSprite(id, 0, 0, 128);
  const uint32_t over = ReadScreenPixel(1, 1);
  EXPECT_NEAR(RedOf(over), 255, 2) << "white over red keeps the red";
  EXPECT_NEAR(GreenOf(over), 128, 2);
}

// A 4 x 4 picture with a distinct colour in each corner, drawn 40 x 40 with nearest filtering.
struct CornerCheck {
  int x;
  int y;
  uint32_t expected;  // 0xBBGGRR
};

class Sprite3DCorners : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    id = Make3D(MakeSolidBmp(4, 4, 0x404040, {{0, 0, 0x0000FF}, {3, 0, 0x00FF00}, {0, 3, 0xFF0000}, {3, 3, 0x00FFFF}}));
    ASSERT_NE(id, 0);
  }
  void TearDown() override { PlatformTest::TearDown(); }
  void ExpectCorners(const std::vector<CornerCheck>& checks) {
    for (const CornerCheck& check : checks) {
      EXPECT_EQ(ReadScreenPixel(check.x, check.y), check.expected) << "at " << check.x << "," << check.y;
    }
  }
  int id = 0;
};

TEST_F(Sprite3DCorners, SizeDefaultsToThePictureAndCanBeSet) {
  EXPECT_EQ(Sprite3DWidth(id), 4);
  EXPECT_EQ(Sprite3DHeight(id), 4);
  Size3DSprite(id, 40, 40);
  EXPECT_EQ(Sprite3DWidth(id), 40);
  Draw3DSprite(id, 100, 100, 255);
  ExpectCorners({{105, 105, 0x0000FF},
                 {135, 105, 0x00FF00},
                 {105, 135, 0xFF0000},
                 {135, 135, 0x00FFFF},
                 {99, 99, 0x000000},
                 {140, 140, 0x000000}});
}

// The quad spans (x, y)..(x + w, y + h): with both sides negative it lies up and left of (x, y)
// and shows the picture turned half a turn.
TEST_F(Sprite3DCorners, NegativeSizeTurnsHalfATurn) {
  Size3DSprite(id, -40, -40);
  EXPECT_EQ(Sprite3DWidth(id), -40);
  EXPECT_EQ(Sprite3DHeight(id), -40);
  Draw3DSprite(id, 140, 140, 255);
  ExpectCorners(
      {{105, 105, 0x00FFFF}, {135, 105, 0xFF0000}, {105, 135, 0x00FF00}, {135, 135, 0x0000FF}, {141, 141, 0x000000}});
}

TEST_F(Sprite3DCorners, RotationIsClockwiseAboutTheCentreAndSizingDropsIt) {
  Size3DSprite(id, 40, 40);
  Rotate3DSprite(id, 90);
  Draw3DSprite(id, 100, 100, 255);
  // A quarter turn clockwise carries the top-left corner to the top-right.
  ExpectCorners({{135, 105, 0x0000FF}, {135, 135, 0x00FF00}, {105, 135, 0x00FFFF}, {105, 105, 0xFF0000}});
  ClearScreen(0);
  Rotate3DSprite(id, 450);  // absolute, not added to the last angle
  Draw3DSprite(id, 100, 100, 255);
  ExpectCorners({{135, 105, 0x0000FF}});
  ClearScreen(0);
  Size3DSprite(id, 40, 40);
  Draw3DSprite(id, 100, 100, 255);
  ExpectCorners({{105, 105, 0x0000FF}, {135, 135, 0x00FFFF}});
}

TEST_F(Sprite3DCorners, ZeroSizeAndUnknownIdsDrawNothing) {
  Size3DSprite(id, 0, 40);
  Draw3DSprite(id, 100, 100, 255);
  Draw3DSprite(0, 100, 100, 255);
  Draw3DSprite(777777, 100, 100, 255);
  Size3DSprite(0, 5, 5);
  Rotate3DSprite(777777, 5);
  EXPECT_EQ(Sprite3DWidth(777777), 0);
  EXPECT_EQ(Create3DSprite(0, 777777), 0) << "no such plain sprite";
  EXPECT_EQ(ReadScreenPixel(105, 105), 0u);
}

// A red square on magenta, keyed, enlarged 12.5 times with bilinear filtering over black: the
// soft edge must blend red into black, never towards magenta.
TEST_F(Sprite3DTest, ZoomedKeyedTextureHasNoKeyFringe) {
  std::vector<PaintedPixel> square;
  for (int y = 4; y < 12; ++y) {
    for (int x = 4; x < 12; ++x) square.push_back({x, y, 0x0000FF});
  }
  SetDefaultTransparentColour(255, 0, 255);
  const int id = Make3D(MakeSolidBmp(16, 16, 0xFF00FF, square));
  ASSERT_NE(id, 0);
  SetTextureFiltering(true);
  Size3DSprite(id, 200, 200);
  Begin3D();
  Draw3DSprite(id, 100, 100, 255);
  End3D();
  int softEdge = 0;
  int worstBlue = 0;
  for (int y = 95; y < 305; ++y) {
    for (int x = 95; x < 305; ++x) {
      const uint32_t pixel = ReadScreenPixel(x, y);
      worstBlue = std::max(worstBlue, BlueOf(pixel));
      if (RedOf(pixel) > 20 && RedOf(pixel) < 235) ++softEdge;
    }
  }
  EXPECT_EQ(worstBlue, 0) << "a magenta tint reached the screen";
  EXPECT_EQ(ReadScreenPixel(200, 200), 0x0000FFu);
  EXPECT_EQ(ReadScreenPixel(110, 110), 0u) << "the key stays transparent";
  EXPECT_GT(softEdge, 100) << "bilinear filtering should soften the edge";
}

// Drawing one zoomed sprite many times at one size, at several alphas, shows the same
// pixels every time (the renderer may keep a scaled copy after a few draws), and a new size
// or a rotation is honoured at once.
TEST_F(Sprite3DTest, RepeatedZoomedDrawsLookLikeTheFirst) {
  std::vector<PaintedPixel> marks = {{0, 0, 0x0000FF}, {7, 0, 0x00FF00}, {3, 4, 0xFF0000}};
  SetDefaultTransparentColour(255, 0, 255);
  const int id = Make3D(MakeSolidBmp(8, 8, 0xFF00FF, marks));
  ASSERT_NE(id, 0);
  SetTextureFiltering(true);
  auto frame = [&](int width, int height, int alpha) {
    ClearScreen(0x204060);
    Size3DSprite(id, width, height);
    Begin3D();
    Draw3DSprite(id, 50, 40, alpha);
    End3D();
    std::vector<uint32_t> pixels;
    for (int y = 30; y < 260; y += 3) {
      for (int x = 40; x < 300; x += 3) pixels.push_back(ReadScreenPixel(x, y));
    }
    return pixels;
  };
  for (const int alpha : {255, 140}) {
    SCOPED_TRACE(alpha);
    const std::vector<uint32_t> first = frame(200, 160, alpha);
    for (int draw = 0; draw < 6; ++draw) EXPECT_EQ(frame(200, 160, alpha), first) << "draw " << draw;
  }
  const std::vector<uint32_t> large = frame(200, 160, 255);
  const std::vector<uint32_t> small = frame(100, 80, 255);
  EXPECT_NE(small, large);
  EXPECT_EQ(ReadScreenPixel(51, 41), 0x0000FFu) << "the red corner at the new size";
  EXPECT_EQ(ReadScreenPixel(160, 50), 0x204060u) << "nothing beyond the new size";
  frame(200, 160, 255);
  Rotate3DSprite(id, 180);
  ClearScreen(0);
  Begin3D();
  Draw3DSprite(id, 50, 40, 255);
  End3D();
  EXPECT_EQ(RedOf(ReadScreenPixel(245, 195)), 255) << "a half turn puts the red corner at the far end";
}

TEST_F(Sprite3DTest, TextureKeepsThePixelsOfItsCreation) {
  const int sprite = CreateSprite(0, 4, 4, true);
  Begin2D(sprite);
  FillBox(0, 0, 4, 4, 0x00FF00);
  End2D();
  const int id = Create3DSprite(0, sprite);
  Begin2D(sprite);
  FillBox(0, 0, 4, 4, 0x0000FF);
  End2D();
  FreeSprite(sprite);
  Draw3DSprite(id, 0, 0, 255);
  EXPECT_EQ(ReadScreenPixel(1, 1), 0x00FF00u);
}

// SDL's own software renderer on a 640 x 480 surface of its own, given the draws the back
// buffer is given: the platform draws most of them straight into its pixels instead, and the
// two pictures must be the same.
class SdlsOwnRenderer {
 public:
  SdlsOwnRenderer() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888);
    renderer_ = surface_ != nullptr ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  }
  ~SdlsOwnRenderer() {
    for (SDL_Texture* texture : textures_) SDL_DestroyTexture(texture);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  bool Ready() const { return renderer_ != nullptr; }
  SDL_Texture* Texture(const std::vector<uint32_t>& texels, int width, int height) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    SDL_UpdateTexture(texture, nullptr, texels.data(), width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    textures_.push_back(texture);
    return texture;
  }
  void Clear(uint32_t colour) {
    SDL_SetRenderDrawColor(renderer_, colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16, 255);
    SDL_RenderClear(renderer_);
  }
  void Box(int x, int y, int width, int height, uint32_t colour) {
    SDL_SetRenderDrawColor(renderer_, colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16, 255);
    const SDL_Rect box{x, y, width, height};
    SDL_RenderFillRect(renderer_, &box);
  }
  void Copy(SDL_Texture* texture, int x, int y, int width, int height, int alpha, int angle = 0) {
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(alpha));
    const SDL_Rect where{x, y, width, height};
    SDL_RenderCopyEx(renderer_, texture, nullptr, &where, angle, nullptr, SDL_FLIP_NONE);
  }
  uint32_t Pixel(int x, int y) const {
    const uint32_t pixel = static_cast<const uint32_t*>(surface_->pixels)[y * (surface_->pitch / 4) + x];
    return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<SDL_Texture*> textures_;
};

// Every pixel of the back buffer against SDL's own picture; the count of those that differ.
int CountDifferences(const SdlsOwnRenderer& sdl, const std::string& what) {
  int wrong = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const uint32_t ours = ReadScreenPixel(x, y);
      if (ours != sdl.Pixel(x, y) && ++wrong <= 3) {
        ADD_FAILURE() << what << ": (" << x << ", " << y << ") is " << std::hex << ours << ", SDL's "
                      << sdl.Pixel(x, y);
      }
    }
  }
  return wrong;
}

// A 20 x 14 picture of stripes and a ring of key colour: zoomed, its edges take partial alpha.
std::vector<PaintedPixel> KeyedPattern() {
  std::vector<PaintedPixel> painted;
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool key = x < 2 || y < 2 || x >= 18 || y >= 12 || (x >= 8 && x < 11 && y >= 5 && y < 9);
      const uint32_t colour = key ? 0xFF00FF : (x % 3 == 0 ? 0x2080F0 : y % 2 == 0 ? 0x10C040 : 0xF0F0F0);
      painted.push_back({x, y, colour});
    }
  }
  return painted;
}

// Unrotated quads at their own size, enlarged, reduced and clipped at each edge, at several
// alphas and again after other sizes, between boxes and a rotated quad that the renderer draws
// itself: the same picture as SDL's renderer draws.
TEST_F(Sprite3DTest, DrawsEqualSdlsOwnRenderer) {
  SdlsOwnRenderer sdl;
  ASSERT_TRUE(sdl.Ready());
  SetDefaultTransparentColour(255, 0, 255);
  const int id = Make3D(MakeSolidBmp(20, 14, 0xFF00FF, KeyedPattern()));
  ASSERT_NE(id, 0);
  SetTextureFiltering(true);
  SDL_Texture* texture = sdl.Texture(Sprite3DTexels(id), 20, 14);
  struct Quad {
    int x, y, width, height, alpha, angle;
  };
  const std::vector<Quad> quads = {
      {10, 10, 20, 14, 255, 0},     {100, 50, 80, 56, 255, 0},  {100, 50, 80, 56, 200, 0},  {-7, 300, 23, 17, 128, 0},
      {500, 400, 300, 210, 255, 0}, {-40, -30, 90, 70, 77, 0},  {200, 200, 7, 5, 255, 0},   {300, 100, 80, 56, 255, 30},
      {120, 60, 80, 56, 200, 0},    {630, 470, 20, 14, 200, 0}, {-100, 10, 80, 56, 255, 0}, {320, 240, 640, 480, 1, 0},
      {400, 300, 80, 30, 255, 0},   {40, 400, 30, 56, 200, 0},
  };
  ClearScreen(0x405060);
  sdl.Clear(0x405060);
  Begin3D();
  for (const Quad& quad : quads) {
    Size3DSprite(id, quad.width, quad.height);
    Rotate3DSprite(id, quad.angle);
    Draw3DSprite(id, quad.x, quad.y, quad.alpha);
    sdl.Copy(texture, quad.x, quad.y, quad.width, quad.height, quad.alpha, quad.angle);
    FillBox(quad.x + 5, quad.y + 3, 9, 4, 0x10E0A0);
    sdl.Box(quad.x + 5, quad.y + 3, 9, 4, 0x10E0A0);
  }
  End3D();
  EXPECT_EQ(CountDifferences(sdl, "zoomed and clipped quads"), 0);
}

// A quad over all of a fresh clear takes the clear's place: over every colour of clear, and
// drawn over again the frame after, it leaves what the clear and the draw leave.
TEST_F(Sprite3DTest, ABackdropOverAClearEqualsTheClearAndTheDraw) {
  SdlsOwnRenderer sdl;
  ASSERT_TRUE(sdl.Ready());
  SetDefaultTransparentColour(255, 0, 255);
  const int id = Make3D(MakeSolidBmp(20, 14, 0xFF00FF, KeyedPattern()));
  SetTextureFiltering(true);
  SDL_Texture* texture = sdl.Texture(Sprite3DTexels(id), 20, 14);
  for (const uint32_t colour : {0x000000u, 0x0000FFu, 0x000000u}) {
    SCOPED_TRACE(colour);
    ClearScreen(colour);
    sdl.Clear(colour);
    Size3DSprite(id, 640, 480);
    Draw3DSprite(id, 0, 0, 255);
    sdl.Copy(texture, 0, 0, 640, 480, 255);
    Size3DSprite(id, 60, 40);
    Draw3DSprite(id, 300, 200, 255);
    sdl.Copy(texture, 300, 200, 60, 40, 255);
    EXPECT_EQ(CountDifferences(sdl, "backdrop over a clear"), 0);
    FlipScreen();
  }
  ClearScreen(0x00FFFF);
  sdl.Clear(0x00FFFF);
  Size3DSprite(id, 640, 480);
  Draw3DSprite(id, 1, 0, 255);  // one column short of covering the clear
  sdl.Copy(texture, 1, 0, 640, 480, 255);
  EXPECT_EQ(CountDifferences(sdl, "a backdrop short of the left edge"), 0);
  ClearScreen(0x00FF00);
  sdl.Clear(0x00FF00);
  Size3DSprite(id, 700, 500);  // larger than the screen, off it on every side
  Draw3DSprite(id, -30, -10, 255);
  sdl.Copy(texture, -30, -10, 700, 500, 255);
  EXPECT_EQ(CountDifferences(sdl, "backdrop beyond the screen"), 0);
  ClearScreen(0xFF0000);
  sdl.Clear(0xFF0000);
  Size3DSprite(id, 640, 480);
  Draw3DSprite(id, 0, 0, 200);  // not opaque: the clear must show through
  sdl.Copy(texture, 0, 0, 640, 480, 200);
  EXPECT_EQ(CountDifferences(sdl, "a translucent backdrop"), 0);
}

// The copies kept at each drawn size go with what they were made from: a 3-D sprite made again
// under the same id, and a change of filtering, show at once at a size drawn before.
TEST_F(Sprite3DTest, CopiesAtOneSizeFollowTheirPictureAndTheFiltering) {
  SdlsOwnRenderer sdl;
  ASSERT_TRUE(sdl.Ready());
  SetDefaultTransparentColour(255, 0, 255);
  SetTextureFiltering(true);
  const std::string pattern = MakeSolidBmp(20, 14, 0xFF00FF, KeyedPattern());
  const int id = Make3D(pattern);
  auto drawBoth = [&](SDL_Texture* texture) {
    ClearScreen(0x204060);
    sdl.Clear(0x204060);
    Size3DSprite(id, 80, 56);
    Draw3DSprite(id, 100, 50, 255);
    sdl.Copy(texture, 100, 50, 80, 56, 255);
  };
  drawBoth(sdl.Texture(Sprite3DTexels(id), 20, 14));
  EXPECT_EQ(CountDifferences(sdl, "first picture"), 0);

  const std::string other = MakeSolidBmp(20, 14, 0x00C0FF, {{3, 3, 0xFF00FF}, {15, 9, 0x000000}});
  const int sprite = LoadSprite(0, other.data(), other.size(), true);
  ASSERT_EQ(Create3DSprite(id, sprite), id);
  FreeSprite(sprite);
  drawBoth(sdl.Texture(Sprite3DTexels(id), 20, 14));
  EXPECT_EQ(CountDifferences(sdl, "made again under the same id"), 0);

  SetTextureFiltering(false);
  SDL_Texture* nearest = sdl.Texture(Sprite3DTexels(id), 20, 14);
  SDL_SetTextureScaleMode(nearest, SDL_ScaleModeNearest);
  drawBoth(nearest);
  EXPECT_EQ(CountDifferences(sdl, "nearest filtering"), 0);
  SetTextureFiltering(true);
  drawBoth(sdl.Texture(Sprite3DTexels(id), 20, 14));
  EXPECT_EQ(CountDifferences(sdl, "bilinear again"), 0);
}

// More sizes than a sprite keeps copies of, and large ones beyond what all copies together may
// hold: the copies dropped to make room are made again when drawn, alike.
TEST_F(Sprite3DTest, CopiesDroppedForRoomAreMadeAgainAlike) {
  SdlsOwnRenderer sdl;
  ASSERT_TRUE(sdl.Ready());
  SetDefaultTransparentColour(255, 0, 255);
  SetTextureFiltering(true);
  const std::string pattern = MakeSolidBmp(20, 14, 0xFF00FF, KeyedPattern());
  const int small = Make3D(pattern);
  const int large = Make3D(pattern);
  SDL_Texture* texture = sdl.Texture(Sprite3DTexels(small), 20, 14);
  ClearScreen(0);
  sdl.Clear(0);
  for (int pass = 0; pass < 2; ++pass) {
    for (int size = 0; size < 60; ++size) {
      Size3DSprite(small, 21 + size, 15 + size / 2);
      Draw3DSprite(small, 5 * size, 3 * size, 160);
      sdl.Copy(texture, 5 * size, 3 * size, 21 + size, 15 + size / 2, 160);
    }
    for (int size = 0; size < 24; ++size) {
      Size3DSprite(large, 800 + 7 * size, 600 + 3 * size);
      Draw3DSprite(large, -300 + 11 * size, -200, size % 2 == 0 ? 255 : 90);
      sdl.Copy(texture, -300 + 11 * size, -200, 800 + 7 * size, 600 + 3 * size, size % 2 == 0 ? 255 : 90);
    }
  }
  EXPECT_EQ(CountDifferences(sdl, "after the copies were dropped and made again"), 0);
}

}  // namespace
