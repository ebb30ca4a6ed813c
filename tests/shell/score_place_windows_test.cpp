// Where the table goes on Windows: %APPDATA%\zub\scores.dat, %APPDATA% read with the
// wide-character API (a user name beyond ASCII must work), the folder made by the first save; a
// scores.dat of the player's in the working directory and --scores come first, as elsewhere.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/utf16_windows.h"
#include "scores/score_table.h"
#include "shell/command_line.h"
#include "support/score_files.h"

namespace {

namespace fs = std::filesystem;

// Paths made from UTF-8 and named in UTF-8, through the one conversion the platform uses.
fs::path Path(const std::string& utf8) {
  return fs::path(Utf16FromUtf8(utf8));
}
std::string Utf8(const fs::path& path) {
  return Utf8FromUtf16(path.c_str());
}

class WindowsScorePlace : public ::testing::Test {
 protected:
  void SetUp() override {
    // A user's folder with letters beyond ASCII, as for a user named Zoë.
    sandbox = fs::temp_directory_path() / Path("zub-place-Zo\xC3\xAB");
    fs::remove_all(sandbox);
    fs::create_directories(sandbox / "run");
    appData = sandbox / "AppData" / "Roaming";
    fs::create_directories(appData);
    saved.resize(32768);
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", saved.data(), static_cast<DWORD>(saved.size()));
    saved.resize(length);
    hadAppData = length > 0;
    SetEnvironmentVariableW(L"APPDATA", appData.c_str());
    previous = fs::current_path();
    fs::current_path(sandbox / "run");
  }
  void TearDown() override {
    fs::current_path(previous);
    SetEnvironmentVariableW(L"APPDATA", hadAppData ? saved.c_str() : nullptr);
    std::error_code ignored;
    fs::remove_all(sandbox, ignored);
  }
  bool SaveAt(const ScorePlace& place) {
    InitScoreTable(HighScoreRows, place.file, place.folder);
    LoadScoreTable();
    InsertScore("NEWROW", 4321);
    return SaveScoreTable();
  }
  std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path sandbox;
  fs::path appData;
  fs::path previous;
  std::wstring saved;
  bool hadAppData = false;
};

TEST_F(WindowsScorePlace, TheTableGoesIntoAppDataAndItsFolderIsMade) {
  const ScorePlace place = FindScorePlace("");
  EXPECT_EQ(place.file, Utf8(appData / "zub" / "scores.dat"));
  EXPECT_EQ(place.folder, Utf8(appData / "zub"));
  EXPECT_FALSE(place.forLackOfHome);
  ASSERT_TRUE(SaveAt(place));
  EXPECT_EQ(Bytes(appData / "zub" / "scores.dat").substr(0, 12), Row("NEWROW", 4321));
  EXPECT_TRUE(fs::is_empty(sandbox / "run")) << "nothing in the working directory";
}

TEST_F(WindowsScorePlace, ATableInTheWorkingDirectoryOrOneNamedComesFirst) {
  WriteFile("scores.dat", Row("KEPT", 800));
  ScorePlace place = FindScorePlace("");
  EXPECT_EQ(place.file, "scores.dat");
  ASSERT_TRUE(SaveAt(place));
  EXPECT_EQ(Bytes(sandbox / "run" / "scores.dat").substr(0, 22), Row("NEWROW", 4321) + Row("KEPT", 800));

  const std::string named = Utf8(sandbox / Path("mine-\xE5\x90\x8D.dat"));
  place = FindScorePlace(named);
  EXPECT_EQ(place.file, named);
  ASSERT_TRUE(SaveAt(place));
  EXPECT_EQ(Bytes(Path(named)).substr(0, 12), Row("NEWROW", 4321));
  EXPECT_FALSE(fs::exists(appData / "zub"));
}

}  // namespace
