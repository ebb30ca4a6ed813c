// The Lissajous chain's pulsing size, the placement of its copies and its counter.
#include <gtest/gtest.h>

#include <string>

#include "effects/effects.h"
#include "effects/headless_effects.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "support/test_bitmaps.h"
#include "support/test_font.h"

namespace {

// Sets the wave counter by hand, draws the chain once and checks the sprite's size or the pixels
// at the edges of a copy. DrawLissajousSprites advances the counter before using it, so a test
// that wants N stores N - 1. SolidBall resets the effects' state on each call and therefore has to
// run before the counter is set.
constexpr uint32_t BallColour = 0x2080E0;

int SolidBall() {
  static int ball = 0;
  StartHeadlessEffects();
  if (ball == 0) {
    // A single colour all over means that any pixel inside a copy reads as BallColour, at whatever
    // size it is drawn.
    const std::string bmp = MakeBmp24(64, 64, [](int, int) { return BallColour; });
    ball = Create3DSprite(0, LoadSprite(0, bmp.data(), bmp.size(), true));
  }
  return ball;
}

TEST(Lissajous, SizePulsesBetween64And24) {
  const int ball = SolidBall();
  struct Case {
    int n;
    int size;
  };
  // The sizes match 44 + 20 cos N, rounded, with N in degrees: 120 gives 44 - 10 = 34 and -60
  // gives 44 + 10 = 54.
  for (const Case c : {Case{1, 64}, Case{180, 24}, Case{90, 44}, Case{360, 64}, Case{120, 34}, Case{-60, 54}}) {
    Effects.waveCounter = c.n - 1;
    DrawLissajousSprites(3, ball, 320, 200, 280, 280, 2, 1, 40);
    EXPECT_EQ(Effects.waveCounter, c.n);
    // The size is left on the shared 3-D sprite, so it can be read after the call.
    EXPECT_EQ(Sprite3DWidth(ball), c.size) << "N = " << c.n;
    EXPECT_EQ(Sprite3DHeight(ball), c.size) << "N = " << c.n;
  }
}

TEST(Lissajous, ASingleCopyStandsAtTheCurvesPoint) {
  const int ball = SolidBall();
  // N = 1: x = 320 + 280 cos 1 sin 4 = 339.5..., y = 200 + 280 sin 1 cos 2 = 204.88...
  Effects.waveCounter = 0;
  ClearScreen(Background);
  DrawLissajousSprites(1, ball, 320, 200, 280, 280, 2, 1, 40);
  // The point rounds to (340, 205) and is the copy's top left corner; at size 64 it ends at (403,
  // 268), and the background probes lie one pixel outside.
  EXPECT_EQ(PixelAt(340, 205), BallColour);
  EXPECT_EQ(PixelAt(403, 268), BallColour);
  EXPECT_EQ(PixelAt(339, 230), Background);
  EXPECT_EQ(PixelAt(370, 204), Background);
  EXPECT_EQ(PixelAt(404, 230), Background);
  EXPECT_EQ(PixelAt(370, 269), Background);
}

TEST(Lissajous, CopiesFollowTheirPhases) {
  const int ball = SolidBall();
  // N = 90, second copy (i = 2): phaseA = 92, phaseB = 91;
  // x = 320 + 280 cos 92 sin 8 = 318.64 -> 319, y = 200 + 280 sin 91 cos 92 = 190.23 -> 190. Size 44.
  Effects.waveCounter = 89;
  ClearScreen(Background);
  DrawLissajousSprites(2, ball, 320, 200, 280, 280, 2, 1, 40);
  EXPECT_EQ(PixelAt(319, 190), BallColour);
  // 319 + 44 - 1 = 362 and 190 + 44 - 1 = 233.
  EXPECT_EQ(PixelAt(362, 233), BallColour);
  EXPECT_EQ(PixelAt(318, 215), Background);
  EXPECT_EQ(PixelAt(340, 189), Background);
}

TEST(Lissajous, TheCounterAdvancesEvenWithNoCopies) {
  const int ball = SolidBall();
  Effects.waveCounter = 41;
  ClearScreen(Background);
  DrawLissajousSprites(0, ball, 320, 200, 280, 280, 2, 1, 40);
  DrawLissajousSprites(-3, ball, 320, 200, 280, 280, 2, 1, 40);
  // Two calls, with 0 and -3 copies, take 41 to 43.
  EXPECT_EQ(Effects.waveCounter, 43);
  for (int x = 0; x < 640; x += 20) EXPECT_EQ(PixelAt(x, 200), Background) << x;
}

}  // namespace
