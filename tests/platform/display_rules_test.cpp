// The display's decisions on their own: the renderer chosen from the names a machine reports,
// where the picture sits in a window, crisp enlargement, and the pacer's schedule under vsync.
#include "platform/display_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- renderer choice
struct RendererCase {
  const char* requested;
  const char* glRenderer;
  RendererKind expected;
};

class RendererChoiceTest : public testing::TestWithParam<RendererCase> {};

TEST_P(RendererChoiceTest, DrawsOnTheCpuOnlyWhereTheAcceleratedRendererWouldToo) {
  const RendererCase& c = GetParam();
  EXPECT_EQ(ChooseRenderer(c.requested, c.glRenderer), c.expected)
      << "'" << c.requested << "', '" << c.glRenderer << "'";
}

INSTANTIATE_TEST_SUITE_P(ReportedNames, RendererChoiceTest,
                         testing::Values(
                             // CPU rasterisers behind SDL's OpenGL renderer
                             RendererCase{"", "llvmpipe (LLVM 15.0.6, 256 bits)", RendererKind::Software},
                             RendererCase{"", "LLVMPIPE (LLVM 11.0.1, 128 bits)", RendererKind::Software},
                             RendererCase{"", "softpipe", RendererKind::Software},
                             RendererCase{"", "Mesa DRI swrast", RendererKind::Software},
                             RendererCase{"", "Software Rasterizer", RendererKind::Software},
                             RendererCase{"", "Apple Software Renderer", RendererKind::Software},
                             // Windows' own OpenGL 1.1 where no GPU driver is installed
                             RendererCase{"", "GDI Generic", RendererKind::Software},
                             // No OpenGL to ask (or no GPU device at all): SDL could only fall back to software.
                             RendererCase{"", "", RendererKind::Software},
                             // Real GPUs, including drivers that name LLVM as their compiler and virtual GPUs that
                             // hand the work to the host's GPU
                             RendererCase{"", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", RendererKind::Accelerated},
                             RendererCase{"",
                                          "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)",
                                          RendererKind::Accelerated},
                             RendererCase{"", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", RendererKind::Accelerated},
                             RendererCase{"", "SVGA3D; build: RELEASE;  LLVM;", RendererKind::Accelerated},
                             RendererCase{"", "virgl (Intel(R) Iris(R) Xe Graphics)", RendererKind::Accelerated},
                             RendererCase{"", "D3D12 (NVIDIA GeForce RTX 3070)", RendererKind::Accelerated},
                             // A driver asked for by name through SDL's own hint wins over the probe.
                             RendererCase{"software", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", RendererKind::Software},
                             RendererCase{"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", RendererKind::Accelerated},
                             RendererCase{"opengles2", "", RendererKind::Accelerated}));

// ---------------------------------------------------------------- layout
struct LayoutCase {
  int windowWidth;
  int windowHeight;
  PictureLayout expected;
};

class LayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, FillsWhatFitsCentredWithItsAspectKept) {
  const LayoutCase& c = GetParam();
  const PictureLayout layout = LayOutPicture(640, 480, c.windowWidth, c.windowHeight);
  EXPECT_EQ(layout.x, c.expected.x);
  EXPECT_EQ(layout.y, c.expected.y);
  EXPECT_EQ(layout.width, c.expected.width);
  EXPECT_EQ(layout.height, c.expected.height);
  EXPECT_EQ(layout.wholeFactor, c.expected.wholeFactor);
  EXPECT_EQ(layout.whole, c.expected.whole);
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutTest,
                         testing::Values(LayoutCase{640, 480, {0, 0, 640, 480, 1, true}},
                                         LayoutCase{1280, 960, {0, 0, 1280, 960, 2, true}},
                                         LayoutCase{1280, 1024, {0, 32, 1280, 960, 2, true}},
                                         LayoutCase{2560, 1440, {320, 0, 1920, 1440, 3, true}},
                                         LayoutCase{1920, 1080, {240, 0, 1440, 1080, 2, false}},
                                         LayoutCase{960, 720, {0, 0, 960, 720, 1, false}},
                                         LayoutCase{1366, 768, {171, 0, 1024, 768, 1, false}},
                                         LayoutCase{800, 1000, {0, 200, 800, 600, 1, false}},
                                         LayoutCase{320, 240, {0, 0, 320, 240, 1, false}}));

// ---------------------------------------------------------------- crisp scaling
constexpr int SourceWidth = 640;
constexpr int SourceHeight = 480;

// A picture where neighbouring pixels nearly always differ.
std::vector<uint32_t> Noise() {
  std::vector<uint32_t> pixels(SourceWidth * SourceHeight);
  uint32_t state = 12345;
  for (uint32_t& pixel : pixels) {
    state = state * 1664525u + 1013904223u;
    pixel = state >> 8;
  }
  return pixels;
}

std::vector<uint32_t> Scale(const std::vector<uint32_t>& source, int width, int height) {
  CrispScaler scaler;
  PrepareScaler(scaler, SourceWidth, SourceHeight, width, height);
  std::vector<uint32_t> target(static_cast<std::size_t>(width) * height, 0);
  ScaleCrisp(scaler, source.data(), SourceWidth, target.data(), width, 0, height);
  return target;
}

class WholeScaleTest : public testing::TestWithParam<int> {};

TEST_P(WholeScaleTest, EveryWindowPixelIsOneSourcePixel) {
  const int factor = GetParam();
  const std::vector<uint32_t> source = Noise();
  const std::vector<uint32_t> target = Scale(source, factor * SourceWidth, factor * SourceHeight);
  int wrong = 0;
  for (int y = 0; y < factor * SourceHeight; ++y) {
    for (int x = 0; x < factor * SourceWidth; ++x) {
      const uint32_t expected = 0xFF000000 | (source[(y / factor) * SourceWidth + x / factor] & 0xFFFFFF);
      if (target[static_cast<std::size_t>(y) * factor * SourceWidth + x] != expected && ++wrong <= 5) {
        ADD_FAILURE() << "window pixel (" << x << ", " << y << ") is not source pixel (" << x / factor << ", "
                      << y / factor << ")";
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Factors, WholeScaleTest, testing::Values(1, 2, 3));

// Stripes two source pixels wide, alternately black and white.
std::vector<uint32_t> Stripes(bool vertical) {
  std::vector<uint32_t> pixels(SourceWidth * SourceHeight);
  for (int y = 0; y < SourceHeight; ++y) {
    for (int x = 0; x < SourceWidth; ++x)
      pixels[y * SourceWidth + x] = ((vertical ? x : y) / 2 % 2 == 0) ? 0 : 0xFFFFFF;
  }
  return pixels;
}

struct FractionCase {
  int width;
  int height;
};

class FractionalScaleTest : public testing::TestWithParam<FractionCase> {};

// Along a line of the enlarged stripes: a run of pure black or white for every stripe, and
// between two runs at most one mixed pixel, grey in all three channels alike.
void ExpectCrispLine(const std::vector<uint32_t>& line, int stripes, const std::string& where) {
  int mixedInARow = 0;
  int worst = 0;
  int runs = 0;
  uint32_t previous = 1;
  for (const uint32_t pixel : line) {
    const uint32_t colour = pixel & 0xFFFFFF;
    if (colour == 0 || colour == 0xFFFFFF) {
      mixedInARow = 0;
      if (colour != previous) ++runs;
      previous = colour;
      continue;
    }
    const uint32_t red = colour & 0xFF;
    ASSERT_EQ(colour, red | (red << 8) | (red << 16)) << where << ": a mixed pixel that is no grey";
    worst = std::max(worst, ++mixedInARow);
  }
  EXPECT_LE(worst, 1) << where << ": an edge smeared over " << worst << " pixels";
  EXPECT_EQ(runs, stripes) << where;
}

TEST_P(FractionalScaleTest, EachEdgeTakesAtMostOneMixedPixel) {
  const FractionCase& c = GetParam();
  for (const bool vertical : {true, false}) {
    const std::vector<uint32_t> target = Scale(Stripes(vertical), c.width, c.height);
    std::vector<uint32_t> line;
    if (vertical) {
      line.assign(target.begin() + static_cast<std::ptrdiff_t>(c.height / 2) * c.width,
                  target.begin() + static_cast<std::ptrdiff_t>(c.height / 2 + 1) * c.width);
    } else {
      for (int y = 0; y < c.height; ++y) line.push_back(target[static_cast<std::size_t>(y) * c.width + c.width / 2]);
    }
    ExpectCrispLine(line, (vertical ? SourceWidth : SourceHeight) / 2,
                    std::to_string(c.width) + "x" + std::to_string(c.height) + (vertical ? " across" : " down"));
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, FractionalScaleTest,
                         testing::Values(FractionCase{960, 720}, FractionCase{1024, 768}, FractionCase{1440, 1080},
                                         FractionCase{1707, 1280}));

// At 1.5 the pixels come in threes per two source pixels: one plain copy of each and one half
// and half of the two.
TEST(CrispScaling, AtOneAndAHalfTheMixedPixelIsHalfOfEach) {
  const std::vector<ScaleTap> taps = ScaleTaps(4, 6);
  ASSERT_EQ(taps.size(), 6u);
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 128}, {1, 0}, {2, 0}, {2, 128}, {3, 0}};
  for (std::size_t j = 0; j < taps.size(); ++j) {
    EXPECT_EQ(taps[j].source, expected[j].first) << "window pixel " << j;
    EXPECT_EQ(taps[j].nextWeight, expected[j].second) << "window pixel " << j;
  }
}

// A window smaller than the picture takes the nearest source pixel, and never reads past it.
TEST(CrispScaling, ShrinkingTakesTheNearestPixelInside) {
  const std::vector<ScaleTap> taps = ScaleTaps(640, 100);
  for (std::size_t j = 0; j < taps.size(); ++j) {
    EXPECT_EQ(taps[j].nextWeight, 0);
    EXPECT_EQ(taps[j].source, static_cast<int>((2 * j + 1) * 640 / 200));
  }
}

// Enlarging only the window rows that TargetRowsOf names for the changed source rows gives the
// same window as enlarging everything again.
TEST(CrispScaling, RedrawingTheRowsOfAChangeEqualsRedrawingAll) {
  for (const FractionCase& size : {FractionCase{1280, 960}, FractionCase{960, 720}, FractionCase{1440, 1080}}) {
    for (const std::pair<int, int>& changed :
         {std::pair{0, 1}, std::pair{1, 2}, std::pair{200, 203}, std::pair{479, 480}, std::pair{0, 480}}) {
      std::vector<uint32_t> source = Noise();
      CrispScaler scaler;
      PrepareScaler(scaler, SourceWidth, SourceHeight, size.width, size.height);
      std::vector<uint32_t> window(static_cast<std::size_t>(size.width) * size.height, 0);
      ScaleCrisp(scaler, source.data(), SourceWidth, window.data(), size.width, 0, size.height);
      for (int y = changed.first; y < changed.second; ++y) {
        for (int x = 0; x < SourceWidth; ++x) source[y * SourceWidth + x] ^= 0x5A5A5A;
      }
      const RowSpan rows = TargetRowsOf(scaler, changed.first, changed.second);
      ScaleCrisp(scaler, source.data(), SourceWidth, window.data(), size.width, rows.first, rows.end);
      EXPECT_EQ(window, Scale(source, size.width, size.height))
          << size.width << "x" << size.height << ", source rows " << changed.first << ".." << changed.second;
    }
  }
}

// The vector passes and the plain ones give the same window, pixel for pixel, at whole,
// fractional and odd scales, with every row mixed or copied as it falls.
TEST(CrispScaling, TheVectorPassesEqualThePlainOnes) {
  if (!ScalerHasVectorPasses()) GTEST_SKIP() << "this processor has no vector passes";
  const std::vector<uint32_t> source = Noise();
  for (const FractionCase& size :
       {FractionCase{960, 720}, FractionCase{1440, 1080}, FractionCase{1280, 960}, FractionCase{1707, 1280},
        FractionCase{641, 481}, FractionCase{1003, 752}, FractionCase{2560, 1920}, FractionCase{648, 486}}) {
    std::vector<uint32_t> windows[2];
    for (const bool vector : {false, true}) {
      CrispScaler scaler;
      PrepareScaler(scaler, SourceWidth, SourceHeight, size.width, size.height);
      ASSERT_TRUE(scaler.vectorPasses);
      // Only the window pixels of the last nine source columns may be left to the plain tail.
      ASSERT_GE(static_cast<int>(scaler.blocks.size()) * 8, size.width - 9 * size.width / SourceWidth - 16)
          << size.width << "x" << size.height << ": the blocks stop short";
      scaler.vectorPasses = vector;
      std::vector<uint32_t>& window = windows[vector ? 1 : 0];
      window.assign(static_cast<std::size_t>(size.width) * size.height, 0);
      ScaleCrisp(scaler, source.data(), SourceWidth, window.data(), size.width, 0, size.height);
    }
    EXPECT_EQ(windows[0], windows[1]) << size.width << "x" << size.height;
  }
}

// ---------------------------------------------------------------- pacing under vsync
// With vsync the present waits for the retrace, so the schedule follows the display instead of
// waiting; a frame that missed a retrace still makes the next one skip, and a driver that does
// not wait at all still gets no more than 60 frames a second.
TEST(FramePacerUnderVsync, FollowsTheDisplayAndSkipsAfterAMissedRetrace) {
  FramePacer pacer;
  StartPacing(pacer, 60);
  const int64_t retrace = 16'683'350;  // a 59.94 Hz display, slower than the schedule
  int64_t now = 0;
  EndFrame(pacer, now, true);
  for (int frame = 0; frame < 1000; ++frame) {
    now += retrace;
    const FrameDecision decision = EndFrame(pacer, now, true);
    ASSERT_FALSE(decision.skipNext) << "frame " << frame << ": the display's own drift is no lateness";
    ASSERT_LE(decision.waitUntil, now);
  }
  now += 2 * retrace;  // this frame missed its retrace
  EXPECT_TRUE(EndFrame(pacer, now, true).skipNext);
  now += 1'000'000;
  EXPECT_FALSE(EndFrame(pacer, now, true).skipNext);

  // Presents that return at once: each frame is held to its place in the schedule.
  for (int frame = 0; frame < 120; ++frame) {
    now += 2'000'000;
    const FrameDecision decision = EndFrame(pacer, now, true);
    ASSERT_FALSE(decision.skipNext);
    ASSERT_GE(decision.waitUntil, now + pacer.period - 2'000'000 - 1) << "frame " << frame;
    now = decision.waitUntil;
  }
}

}  // namespace
