// Writes the fuzzer's seed modules (run with --gtest_also_run_disabled_tests) and checks that
// every seed loads and plays. Damaged inputs are covered by the loader's malformed-module table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "music/music_support.h"

namespace {

using namespace music_test;

// Small modules that between them reach every effect, both frequency modes, envelopes and
// every loop kind.
std::vector<std::pair<std::string, xm::ModulePlan>> SeedModules() {
  std::vector<std::pair<std::string, xm::ModulePlan>> seeds;
  for (int effect = 0; effect < 36; ++effect) {
    xm::ModulePlan plan = OnePatternModule(8, 2);
    // The flags, vibrato type and loop type cycle with the effect number at periods of 2, 4 and 3,
    // so the settings vary from seed to seed without more modules.
    plan.flags = effect % 2;
    plan.instruments[0].volumeEnvelope = {{{0, 64}, {4, 40}, {10, 20}, {16, 0}}, 1 | 2 | 4, 1, 1, 2};
    plan.instruments[0].panningEnvelope = {{{0, 0}, {8, 64}}, 1, 0, 0, 0};
    plan.instruments[0].fadeOut = 0x400;
    plan.instruments[0].vibratoType = static_cast<uint8_t>(effect % 4);
    plan.instruments[0].vibratoDepth = 4;
    plan.instruments[0].vibratoRate = 20;
    plan.instruments[0].samples[0].loopType = static_cast<uint8_t>(effect % 3);
    for (int row = 0; row < 8; ++row) {
      // The cast wraps at 256: row 6 gives 0xE3, and row 7's 262 becomes 6.
      const uint8_t parameter = static_cast<uint8_t>(row * 0x23 + 0x11);
      // Rows 3 and 7 hold note 97, the key off, so the effect also runs on a released note. The
      // volume column climbs from 0x10 to 0xF0.
      CellOf(plan, 0, row, 0) = {static_cast<uint8_t>(row % 4 == 3 ? 97 : 40 + row), 1,
                                 static_cast<uint8_t>(0x10 + row * 0x20), static_cast<uint8_t>(effect), parameter};
      // The second channel has no note or instrument. Its row number is the high digit of effect
      // E's parameter, giving E02 to E72.
      CellOf(plan, 0, row, 1) = {0, 0, static_cast<uint8_t>(0x60 + row * 0x10 + 3), 0x0E,
                                 static_cast<uint8_t>(row << 4 | 2)};
    }
    seeds.emplace_back("effect_" + std::to_string(effect) + ".xm", plan);
  }
  return seeds;
}

// Disabled because it writes into the source tree, replacing seeds of the same name.
TEST(FuzzCorpus, DISABLED_WriteSeeds) {
  const std::filesystem::path directory = std::filesystem::path(ZUB_SOURCE_DIR) / "fuzz" / "corpus";
  std::filesystem::create_directories(directory);
  for (const auto& [name, plan] : SeedModules()) {
    const std::vector<uint8_t> bytes = xm::BuildModule(plan);
    ASSERT_LT(bytes.size(), 20000u);
    std::ofstream(directory / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
}

using SeedTest = MusicFixture;

TEST_F(SeedTest, EverySeedLoadsAndPlays) {
  int accepted = 0;
  // One second of interleaved stereo at 44100 Hz. Its contents are not compared with anything.
  std::vector<int16_t> audio(2 * 44100);
  for (const auto& [name, plan] : SeedModules()) {
    Song* song = LoadBytes(xm::BuildModule(plan));
    EXPECT_NE(song, nullptr) << name;
    // Moving on lets the remaining seeds be tried.
    if (song == nullptr) continue;
    ++accepted;
    ASSERT_TRUE(PrepareOfflineRender(MusicOutput, song));
    RenderOfflineFrames(MusicOutput, audio.data(), 44100);
    FinishOfflineRender(MusicOutput);
    EXPECT_TRUE(FreeSong(song));
  }
  // Without this count, an empty seed list would pass.
  EXPECT_EQ(accepted, 36);  // every seed is a valid module
}

}  // namespace
