// Files, random numbers, a lost render device, and bringing the platform down and up again.
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "platform/audio_device.h"
#include "platform/headless_screen.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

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
  EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 1);
}

// Every save writes a temporary of its own: what another saver has in flight, or a crash left
// behind, is neither used nor removed.
TEST_F(FileTest, ReplaceLeavesOtherSaversTemporariesAlone) {
  const std::string path = Path("scores.dat");
  const std::string other = Path(".scores.dat.OTHER1");
  ASSERT_TRUE(ReplaceFileAtomically(other, "another game's bytes"));
  ASSERT_TRUE(ReplaceFileAtomically(Path("scores.dat.tmp"), "left over from a crash"));
  ASSERT_TRUE(ReplaceFileAtomically(path, "new"));
  EXPECT_EQ(Read(path), "new");
  EXPECT_EQ(Read(other), "another game's bytes");
  EXPECT_EQ(Read(Path("scores.dat.tmp")), "left over from a crash");
}

// Each way to fail must report false with a reason and leave the old file as it was.
TEST_F(FileTest, FailedReplaceKeepsTheOldFileAndSaysWhy) {
  const std::string path = Path("scores.dat");
  ASSERT_TRUE(ReplaceFileAtomically(path, "old"));
  std::string error;

  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_FALSE(ReplaceFileAtomically(path, "new", &error)) << "a read-only file";
  EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  EXPECT_EQ(Read(path), "old");
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);

  const std::string directoryTarget = Path("a_directory");
  fs::create_directory(directoryTarget);
  EXPECT_FALSE(ReplaceFileAtomically(directoryTarget, "new", &error)) << "the target is a directory";
  EXPECT_NE(error.find("directory"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(directoryTarget));

  EXPECT_FALSE(ReplaceFileAtomically(Path("missing/scores.dat"), "new", &error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(Path("missing")));
  EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 2) << "no temporaries";
}

TEST_F(FileTest, TheSaveTargetFollowsLinksToFilesButNeverToAnythingElse) {
  fs::create_directory(Path("real"));
  ASSERT_TRUE(ReplaceFileAtomically(Path("real/table"), "x"));
  fs::create_symlink("real/table", Path("to_file"));
  fs::create_symlink("to_file", Path("to_link"));
  fs::create_symlink("real/not_yet", Path("to_missing"));
  fs::create_symlink("/dev/zero", Path("to_device"));
  fs::create_symlink("real", Path("to_directory"));
  fs::create_symlink("loop", Path("loop"));
  EXPECT_EQ(SaveTarget(Path("to_file")), Path("real/table"));
  EXPECT_EQ(SaveTarget(Path("to_link")), Path("real/table"));
  EXPECT_EQ(SaveTarget(Path("to_missing")), Path("real/not_yet"));
  EXPECT_EQ(SaveTarget(Path("to_device")), Path("to_device"));
  EXPECT_EQ(SaveTarget(Path("to_directory")), Path("to_directory"));
  EXPECT_EQ(SaveTarget(Path("loop")), Path("loop"));
  EXPECT_EQ(SaveTarget(Path("plain")), Path("plain"));
}

TEST_F(FileTest, ReadRegularFileReadsFilesUpToTheLimitAndNothingElse) {
  std::string bytes = "untouched";
  EXPECT_EQ(ReadRegularFile(Path("absent"), 100, bytes), FileRead::Missing);
  EXPECT_EQ(bytes, "");
  ASSERT_TRUE(ReplaceFileAtomically(Path("ten"), "0123456789"));
  EXPECT_EQ(ReadRegularFile(Path("ten"), 10, bytes), FileRead::Read);
  EXPECT_EQ(bytes, "0123456789");
  EXPECT_EQ(ReadRegularFile(Path("ten"), 9, bytes), FileRead::TooLarge);
  EXPECT_EQ(bytes, "012345678");
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);  // nobody writes it: opening would block
  EXPECT_EQ(ReadRegularFile(Path("fifo"), 100, bytes), FileRead::NotRegular);
  EXPECT_EQ(ReadRegularFile(directory.string(), 100, bytes), FileRead::NotRegular);
  fs::create_symlink("/dev/zero", Path("zero"));
  EXPECT_EQ(ReadRegularFile(Path("zero"), 100, bytes), FileRead::NotRegular);
  EXPECT_EQ(bytes, "");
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
