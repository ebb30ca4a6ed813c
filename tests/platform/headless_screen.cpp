// Shared set-up for the platform tests.
#include "platform/headless_screen.h"

#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

// Low byte first, as BMP and WAV store numbers; bits above the sixteenth are dropped. 22050, which
// is 0x5622, becomes 22 56.
void Put16(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Closes the platform after the last test, so the leak checker of sanitizer builds sees
// whether ClosePlatform really releases everything.
class ClosePlatformAtExit : public ::testing::Environment {
 public:
  void TearDown() override { ClosePlatform(); }
};

// The variable exists only so that its initialiser registers the environment before the tests run.
// GoogleTest owns the object and deletes it.
const auto* const Closer = ::testing::AddGlobalTestEnvironment(new ClosePlatformAtExit);

}  // namespace

void OpenHeadlessScreen() {
  // A width of 0 is taken to mean that no screen is open. Later tests share the first one's
  // screen, so PlatformTest::SetUp has to reset its drawing state.
  if (ScreenWidth() != 0) return;
  PlatformTestOptions options;
  options.headless = true;
  options.unpaced = true;
  options.fixedSeed = true;
  SetPlatformTestOptions(options);
  ASSERT_TRUE(InitPlatform());
  ASSERT_TRUE(OpenScreen(640, 480, "Zub"));
  ASSERT_TRUE(OpenSound());
}

std::string MakeBmp(int bitsPerPixel, int width, int height, const std::vector<uint32_t>& palette,
                    const std::vector<uint32_t>& pixels) {
  // Rows are padded to a multiple of four bytes. Three pixels of 24 bits give (72 + 31) / 32 = 3
  // words, so 12 bytes for 9 of colour.
  const int rowBytes = ((width * bitsPerPixel + 31) / 32) * 4;
  const uint32_t paletteBytes = bitsPerPixel <= 8 ? static_cast<uint32_t>(palette.size()) * 4 : 0;
  // The file header takes 14 bytes and the information header 40, so with a 16-colour palette the
  // pixels start at 54 + 64 = 118.
  const uint32_t dataOffset = 14 + 40 + paletteBytes;
  std::string out;
  out += "BM";
  Put32(out, dataOffset + rowBytes * height);
  Put32(out, 0);
  Put32(out, dataOffset);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));  // positive: bottom-up
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(bitsPerPixel));
  Put32(out, 0);  // uncompressed
  Put32(out, rowBytes * height);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, bitsPerPixel <= 8 ? static_cast<uint32_t>(palette.size()) : 0);
  Put32(out, 0);
  if (bitsPerPixel <= 8) {
    // Each entry is stored blue, green, red, 0.
    for (const uint32_t colour : palette) Put32(out, ColourOf(BlueOf(colour), GreenOf(colour), RedOf(colour)));
  }
  for (int y = height - 1; y >= 0; --y) {
    // Starting from zeros fills the padding and lets the 4-bit case OR its nibbles in.
    std::string row(static_cast<std::size_t>(rowBytes), '\0');
    for (int x = 0; x < width; ++x) {
      const uint32_t value = pixels[static_cast<std::size_t>(y) * width + x];
      if (bitsPerPixel == 24) {
        row[x * 3] = static_cast<char>(BlueOf(value));
        row[x * 3 + 1] = static_cast<char>(GreenOf(value));
        row[x * 3 + 2] = static_cast<char>(RedOf(value));
      } else if (bitsPerPixel == 8) {
        row[x] = static_cast<char>(value);
      } else {
        // Two pixels a byte, the left one in the high nibble.
        const int shift = (x % 2 == 0) ? 4 : 0;
        // Indexes 0xA and 0x5 side by side become the byte 0xA5.
        row[x / 2] = static_cast<char>(row[x / 2] | ((value & 0xF) << shift));
      }
    }
    out += row;
  }
  return out;
}

std::string MakeSolidBmp(int width, int height, uint32_t colour, const std::vector<PaintedPixel>& painted) {
  std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height, colour);
  // Positions are not checked, so they must lie inside the bitmap. Where two entries name the same
  // pixel, the later one wins.
  for (const PaintedPixel& pixel : painted) pixels[static_cast<std::size_t>(pixel.y) * width + pixel.x] = pixel.colour;
  return MakeBmp(24, width, height, {}, pixels);
}

// Takes 8 or 16 bits per sample.
std::string MakeWav(int bitsPerSample, int frames) {
  const uint32_t rate = 22050;
  const uint32_t bytesPerSample = static_cast<uint32_t>(bitsPerSample / 8);
  const uint32_t dataBytes = static_cast<uint32_t>(frames) * bytesPerSample;
  std::string out;
  out += "RIFF";
  // The size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data chunk's header make 36.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, rate);
  Put32(out, rate * bytesPerSample);
  Put16(out, bytesPerSample);
  Put16(out, static_cast<uint32_t>(bitsPerSample));
  out += "data";
  Put32(out, dataBytes);
  for (int i = 0; i < frames; ++i) {
    // Fifty samples high, then fifty low: a period of 100 samples, or 220.5 Hz at this rate.
    const bool high = (i / 50) % 2 == 0;
    if (bitsPerSample == 8) {
      out.push_back(static_cast<char>(high ? 200 : 56));  // unsigned, centred on 128
    } else {
      Put16(out, static_cast<uint16_t>(high ? 12000 : -12000));
    }
  }
  return out;
}

void PlatformTest::SetUp() {
  OpenHeadlessScreen();
  // Ends any 2-D target or 3-D block an earlier test left open before the back buffer is chosen
  // and cleared.
  End2D();
  End3D();
  SetTextureFiltering(false);
  SetDefaultTransparentColour(0, 0, 0);
  SetCurrentBuffer(0);
  ClearScreen(0);
}

void PlatformTest::TearDown() {
  SetDefaultTransparentColour(0, 0, 0);
  // A flip hook may hold references to the finished test's locals, so it must not outlive the
  // test.
  SetFlipHook(nullptr);
  // A quit request stays set until forgotten and would otherwise reach the next test.
  ForgetQuitRequest();
}
