// Shared set-up for the platform tests: one headless screen, tiny BMP and WAV files built in code.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_bitmaps.h"

// Brings up the platform headless and unpaced with a 640 x 480 screen, unless it is up already.
void OpenHeadlessScreen();

// A Windows bitmap, rows stored bottom-up. For 4 and 8 bits `pixels` are palette indexes and
// `palette` holds colours; for 24 bits `pixels` are colours. Colours are 0xBBGGRR, as the
// platform takes and gives them. `pixels` is top-down.
std::string MakeBmp(int bitsPerPixel, int width, int height, const std::vector<uint32_t>& palette,
                    const std::vector<uint32_t>& pixels);

// A 24-bit bitmap of one 0xBBGGRR colour with the listed pixels painted over it.
struct PaintedPixel {
  int x = 0;
  int y = 0;
  uint32_t colour = 0;  // 0xBBGGRR
};
std::string MakeSolidBmp(int width, int height, uint32_t colour, const std::vector<PaintedPixel>& painted = {});

// A mono PCM WAV of `frames` samples at 22050 Hz holding a square wave.
std::string MakeWav(int bitsPerSample, int frames);

// Each test starts on a black back buffer with black as the default transparent colour, no 2-D
// target, no 3-D block and nearest filtering.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};
