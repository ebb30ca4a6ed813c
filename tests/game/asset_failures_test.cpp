// Assets that are missing or will not load are named on stderr, each once in a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/assets.h"
#include "support/game_harness.h"

namespace {

// Bytes that are no bitmap and no WAV file.
const std::vector<unsigned char> Garbage(64, 0x5A);
AssetBytes GarbageBytes() {
  return AssetBytes{Garbage.data(), Garbage.size()};
}

// The lines written to stderr while `run` runs.
template <typename Run>
std::vector<std::string> StderrLines(Run run) {
  testing::internal::CaptureStderr();
  run();
  const std::string text = testing::internal::GetCapturedStderr();
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

bool StartsWith(const std::string& line, const std::string& start) {
  return line.compare(0, start.size(), start) == 0;
}

TEST(AssetFailures, AMissingAssetIsNamedOnceAndGivesNoBytes) {
  AssetBytes first;
  AssetBytes second;
  const auto lines = StderrLines([&] {
    first = NeedAsset("images/missing_for_the_test.bmp");
    second = NeedAsset("images/missing_for_the_test.bmp");
  });
  EXPECT_EQ(first.data, nullptr);
  EXPECT_EQ(second.size, 0u);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"zub: images/missing_for_the_test.bmp is not among the game's built-in assets"}));
  EXPECT_NE(NeedAsset("images/street.bmp").data, nullptr);
}

// Not only the first failure of the run: each picture that will not load is named, with SDL's
// reason, and each only once.
TEST(AssetFailures, EveryPictureThatWillNotLoadIsNamedOnceWithItsReason) {
  StartHeadlessGame();
  std::vector<int> ids;
  const auto lines = StderrLines([&] {
    for (const char* name : {"images/broken_one.bmp", "images/broken_two.bmp", "images/broken_one.bmp"}) {
      ids.push_back(LoadPictureAsset(0, name, GarbageBytes(), false));
    }
  });
  EXPECT_EQ(ids, (std::vector<int>{0, 0, 0}));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(StartsWith(lines[0], "zub: the picture images/broken_one.bmp would not load (")) << lines[0];
  EXPECT_TRUE(StartsWith(lines[1], "zub: the picture images/broken_two.bmp would not load (")) << lines[1];
  EXPECT_GT(lines[0].size(), std::string("zub: the picture images/broken_one.bmp would not load ()").size())
      << "SDL's reason is given";
  const AssetBytes street = FindAsset("images/street.bmp");
  const auto quiet = StderrLines([&] { EXPECT_NE(LoadPictureAsset(0, "images/street.bmp", street, false), 0); });
  EXPECT_TRUE(quiet.empty());
}

// A missing picture is said once, as missing: the load that follows adds nothing.
TEST(AssetFailures, AMissingPictureIsSaidAsMissingOnly) {
  StartHeadlessGame();
  int id = -1;
  const auto lines = StderrLines([&] {
    id = LoadPictureAsset(0, "images/gone_for_the_test.bmp", NeedAsset("images/gone_for_the_test.bmp"), true);
  });
  EXPECT_EQ(id, 0);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"zub: images/gone_for_the_test.bmp is not among the game's built-in assets"}));
}

TEST(AssetFailures, ASoundThatWillNotLoadIsNamedOnce) {
  StartHeadlessGame();
  bool loaded = true;
  const auto lines = StderrLines([&] {
    loaded = LoadSoundAsset(90, "sounds/broken_for_the_test.wav", GarbageBytes());
    LoadSoundAsset(91, "sounds/broken_for_the_test.wav", GarbageBytes());
  });
  EXPECT_FALSE(loaded);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(StartsWith(lines[0], "zub: the sound sounds/broken_for_the_test.wav would not load (")) << lines[0];
}

}  // namespace
