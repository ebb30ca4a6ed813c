// Files, random numbers, a lost render device, and bringing the platform down and up again.
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "music/audio_device.h"
#include "platform/headless_screen.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

class FileTest : public testing::Test {
 protected:
  void SetUp() override {
    directory = fs::path(testing::TempDir()) / ("zub_files_" + std::to_string(getpid()));
    fs::remove_all(directory);
    fs::create_directories(directory);
  }
  void TearDown() override { fs::remove_all(directory); }
  std::string Path(const char* name) const { return (directory / name).string(); }
  static std::string Read(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
  }
  fs::path directory;
};

TEST_F(FileTest, ReplaceWritesNewBytesAndLeavesNoTemporary) {
  const std::string path = Path("scores.dat");
  const std::string first("first\r\n\0\x01\xff", 10);
  ASSERT_TRUE(ReplaceFileAtomically(path, first));
  EXPECT_EQ(Read(path), first);
  ASSERT_TRUE(ReplaceFileAtomically(path, "second"));
  EXPECT_EQ(Read(path), "second");
  ASSERT_TRUE(ReplaceFileAtomically(path, ""));
  EXPECT_EQ(Read(path), "");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(FileTest, ReplaceClearsAStaleTemporaryFile) {
  const std::string path = Path("scores.dat");
  ASSERT_TRUE(ReplaceFileAtomically(path + ".tmp", "left over from a crash, much longer than the new bytes"));
  ASSERT_TRUE(ReplaceFileAtomically(path, "new"));
  EXPECT_EQ(Read(path), "new");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

// Each way to fail must report false and leave the old file as it was. (The tests run as root,
// so permissions cannot make a write fail; directories in the way do.)
TEST_F(FileTest, FailedReplaceKeepsTheOldFile) {
  const std::string path = Path("scores.dat");
  ASSERT_TRUE(ReplaceFileAtomically(path, "old"));

  fs::create_directory(path + ".tmp");
  EXPECT_FALSE(ReplaceFileAtomically(path, "new")) << "temporary name taken by a directory";
  EXPECT_EQ(Read(path), "old");
  EXPECT_TRUE(fs::is_directory(path + ".tmp")) << "not ours to remove";
  fs::remove(path + ".tmp");

  const std::string directoryTarget = Path("a_directory");
  fs::create_directory(directoryTarget);
  EXPECT_FALSE(ReplaceFileAtomically(directoryTarget, "new")) << "the target is a directory";
  EXPECT_TRUE(fs::is_directory(directoryTarget));
  EXPECT_FALSE(fs::exists(directoryTarget + ".tmp")) << "the temporary must be cleaned up";

  EXPECT_FALSE(ReplaceFileAtomically(Path("missing/scores.dat"), "new"));
  EXPECT_FALSE(fs::exists(Path("missing")));
}

TEST_F(FileTest, ReadWholeFileFailsOnMissingFilesWithoutTouchingTheBuffer) {
  std::string bytes = "untouched";
  EXPECT_FALSE(ReadWholeFile(Path("absent"), bytes));
  EXPECT_EQ(bytes, "untouched");
  const std::string big(200000, 'x');
  ASSERT_TRUE(ReplaceFileAtomically(Path("big"), big));
  EXPECT_EQ(Read(Path("big")), big);
}

TEST(RandomTest, StaysWithinZeroToNInclusive) {
  SeedRandom(7);
  for (const int n : {0, 1, 2, 6, 20, 1000, 2147483647}) {
    int lowest = n;
    int highest = 0;
    for (int i = 0; i < 4000; ++i) {
      const int value = RandomInt(n);
      ASSERT_GE(value, 0) << "n " << n;
      ASSERT_LE(value, n) << "n " << n;
      lowest = std::min(lowest, value);
      highest = std::max(highest, value);
    }
    if (n <= 20) {
      EXPECT_EQ(lowest, 0) << "n " << n;
      EXPECT_EQ(highest, n) << "n " << n;
    }
  }
  EXPECT_EQ(RandomInt(-5), 0);
}

// Each of the seven outcomes of RandomInt(6) comes up about equally often.
TEST(RandomTest, CoversTheRangeEvenly) {
  SeedRandom(12345);
  std::array<int, 7> counts{};
  const int draws = 70000;
  for (int i = 0; i < draws; ++i) ++counts[RandomInt(6)];
  double chiSquare = 0;
  for (const int count : counts) chiSquare += (count - 10000.0) * (count - 10000.0) / 10000.0;
  EXPECT_LT(chiSquare, 30.0) << "far beyond chance for six degrees of freedom";
}

TEST(RandomTest, SeedingRepeatsTheSequence) {
  SeedRandom(99);
  std::array<int, 16> first{};
  for (int& value : first) value = RandomInt(1000000);
  SeedRandom(99);
  for (const int value : first) EXPECT_EQ(RandomInt(1000000), value);
  SeedRandom(100);
  int same = 0;
  for (const int value : first) same += RandomInt(1000000) == value ? 1 : 0;
  EXPECT_LT(same, 3);
}

using DeviceTest = PlatformTest;

// After the renderer loses its device every texture is rebuilt from the pixels kept in memory.
TEST_F(DeviceTest, TexturesSurviveALostDevice) {
  SetDefaultTransparentColour(255, 0, 255);
  const std::string bmp = MakeSolidBmp(4, 4, 0x00FF00, {{0, 0, 0xFF00FF}});
  const int sprite = LoadSprite(0, bmp.data(), bmp.size(), true);
  const int quad = Create3DSprite(0, sprite);
  ClearScreen(0xFFFFFF);
  for (const Uint32 lost : {SDL_RENDER_DEVICE_RESET, SDL_RENDER_TARGETS_RESET}) {
    SCOPED_TRACE(lost == SDL_RENDER_DEVICE_RESET ? "device reset" : "targets reset");
    SDL_Event event{};
    event.type = lost;
    SDL_PushEvent(&event);
    FlipScreen();
    ClearScreen(0x0000FF);
    DrawSprite(sprite, 10, 10, true);
    Draw3DSprite(quad, 20, 10, 255);
    EXPECT_EQ(ReadScreenPixel(10, 10), 0x0000FFu);
    EXPECT_EQ(ReadScreenPixel(11, 11), 0x00FF00u);
    EXPECT_EQ(ReadScreenPixel(20, 10), 0x0000FFu);
    EXPECT_EQ(ReadScreenPixel(21, 11), 0x00FF00u);
  }
  FreeSprite(sprite);
}

// ClosePlatform releases everything; calls made while it is down do nothing; it comes back up.
TEST_F(DeviceTest, CloseThenEverythingIsANoOpUntilInitAgain) {
  const int sprite = CreateSprite(0, 4, 4, true);
  ClosePlatform();
  EXPECT_EQ(ScreenWidth(), 0);
  EXPECT_EQ(SpriteWidth(sprite), 0);
  ClearScreen(0xFFFFFF);
  DrawSprite(sprite, 0, 0, false);
  FillBox(0, 0, 10, 10, 0xFFFFFF);
  Begin3D();
  Draw3DSprite(1, 0, 0, 255);
  End3D();
  FlipScreen();
  const std::string wav = MakeWav(16, 100);
  EXPECT_FALSE(LoadSound(1, wav.data(), wav.size()));
  PlaySound(1);
  EXPECT_EQ(ReadScreenPixel(0, 0), 0u);
  EXPECT_FALSE(SaveScreenshot(testing::TempDir() + "zub_closed.bmp"));
  EXPECT_FALSE(PlatformAudioDevice()->open()) << "no mixer while the platform is down";

  OpenHeadlessScreen();
  EXPECT_EQ(ScreenWidth(), 640);
  EXPECT_EQ(ScreenHeight(), 480);
  ClearScreen(0x00FF00);
  EXPECT_EQ(ReadScreenPixel(5, 5), 0x00FF00u);
}

}  // namespace
