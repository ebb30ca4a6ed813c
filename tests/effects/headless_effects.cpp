// The effects tests' own set-up.
#include "effects/headless_effects.h"

#include <gtest/gtest.h>

#include "effects/effects.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

// Closes the platform after the last test, so the leak checker of sanitizer builds sees
// whether ClosePlatform really releases everything.
class ClosePlatformAtExit : public ::testing::Environment {
 public:
  void TearDown() override { ClosePlatform(); }
};

const auto* const Closer = ::testing::AddGlobalTestEnvironment(new ClosePlatformAtExit);

}  // namespace

void StartHeadlessEffects() {
  static bool started = false;
  if (!started) {
    PlatformTestOptions options;
    options.headless = true;
    options.unpaced = true;
    options.fixedSeed = true;
    SetPlatformTestOptions(options);
    ASSERT_TRUE(InitPlatform());
    ASSERT_TRUE(OpenScreen(640, 480, "Zub", false));
    SetFrameRate(60);
    SetTextureFiltering(true);  // the quality start-up chooses
    InitEffects();
    started = true;
  }
  Effects = EffectState{};
  SeedRandom(1);
}

uint32_t PixelAt(int x, int y) {
  return ReadScreenPixel(x, y);
}
