// The Lissajous chain: copies of one 3-D sprite swirling along a drifting curve, their size pulsing.
#include "effects/effects.h"
#include "maths/maths.h"
#include "platform/platform.h"

// The phase advances one degree per call, shared by every chain drawn, even when count is zero or
// less and nothing is drawn.
int DrawLissajousSprites(int count, int sprite, int centreX, int centreY, int ampX, int ampY, int stepA, int stepB,
                         int baseSize) {
  Effects.waveCounter += 1;
  const int n = Effects.waveCounter;
  const float base = static_cast<float>(baseSize);
  // Pulses over 360 calls: a baseSize of 32 gives 52 at n = 360 and 20 at n = 180.
  const int size = RoundHalfEven(CosDeg(static_cast<float>(n)) * (base / 2.0f) + base + 4.0f);
  Begin3D();
  for (int i = 1; i <= count; ++i) {
    const int phaseA = n + (i - 1) * stepA;
    const int phaseB = n + (i - 1) * stepB;
    Size3DSprite(sprite, size, size);
    // The sine factor ignores n, so each copy keeps a fixed horizontal reach; copy 45 stays at
    // centreX.
    const int x = RoundHalfEven(CosDeg(static_cast<float>(phaseA)) * SinDeg(static_cast<float>(4 * i)) *
                                    static_cast<float>(ampX) +
                                static_cast<float>(centreX));
    // Here the reach itself changes with n.
    const int y = RoundHalfEven(SinDeg(static_cast<float>(phaseB)) * CosDeg(static_cast<float>(n + i)) *
                                    static_cast<float>(ampY) +
                                static_cast<float>(centreY));
    Draw3DSprite(sprite, x, y, 255);
  }
  End3D();
  return 0;
}
