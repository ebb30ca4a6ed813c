// Where the high-score table goes: found from XDG_DATA_HOME, HOME, a table already in the
// working directory and --scores, each case followed by a real save into a sandbox, checking
// where the file went, which folders were made (mode 0700) and that nothing else appeared.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "scores/score_table.h"
#include "shell/command_line.h"
#include "support/score_files.h"

namespace {

namespace fs = std::filesystem;

// "@" at the start of a value stands for the sandbox.
struct PlaceCase {
  const char* what;
  const char* xdgDataHome;  // nullptr: unset
  const char* home;         // nullptr: unset
  bool tableInWorkingDirectory;
  const char* scoresOption;              // "" : none given
  const char* expectedFile;              // under the sandbox
  std::vector<const char*> madeFolders;  // under the sandbox, each made with mode 0700
  bool forLackOfHome = false;            // the working directory for want of a home
};

// The sandbox: run/ is the working directory, home/ a home folder, data/ a data folder, and
// elsewhere/ a folder for --scores; all there before the game starts.
const std::vector<std::string> SandboxFolders = {"run", "home", "data", "elsewhere"};

const std::vector<PlaceCase> PlaceCases = {
    {"XdgDataHomeSet", "@/data", "@/home", false, "", "data/zub/scores.dat", {"data/zub"}},
    {"XdgDataHomeWithATrailingSlash", "@/data/", "@/home", false, "", "data/zub/scores.dat", {"data/zub"}},
    {"XdgDataHomeNotThereYet",
     "@/new/data",
     "@/home",
     false,
     "",
     "new/data/zub/scores.dat",
     {"new", "new/data", "new/data/zub"}},
    {"XdgDataHomeUnset",
     nullptr,
     "@/home",
     false,
     "",
     "home/.local/share/zub/scores.dat",
     {"home/.local", "home/.local/share", "home/.local/share/zub"}},
    {"XdgDataHomeRelative",
     "data",
     "@/home",
     false,
     "",
     "home/.local/share/zub/scores.dat",
     {"home/.local", "home/.local/share", "home/.local/share/zub"}},
    {"XdgDataHomeEmpty",
     "",
     "@/home",
     false,
     "",
     "home/.local/share/zub/scores.dat",
     {"home/.local", "home/.local/share", "home/.local/share/zub"}},
    {"HomeUnsetXdgDataHomeSet", "@/data", nullptr, false, "", "data/zub/scores.dat", {"data/zub"}},
    {"HomeAndXdgDataHomeUnset", nullptr, nullptr, false, "", "run/scores.dat", {}, true},
    {"HomeRelativeXdgDataHomeUnset", nullptr, "home", false, "", "run/scores.dat", {}, true},
    {"TableInTheWorkingDirectory", "@/data", "@/home", true, "", "run/scores.dat", {}},
    {"TableInTheWorkingDirectoryWithoutHome", nullptr, nullptr, true, "", "run/scores.dat", {}},
    {"ScoresOptionAbsolute", "@/data", "@/home", true, "@/elsewhere/mine.dat", "elsewhere/mine.dat", {}},
    {"ScoresOptionRelative", "@/data", "@/home", false, "mine.dat", "run/mine.dat", {}},
    {"ScoresOptionWithoutHome", nullptr, nullptr, false, "@/elsewhere/mine.dat", "elsewhere/mine.dat", {}},
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
  *out << c.what;
}

// What a sandbox holds: folders and files by their path under it.
struct Tree {
  std::set<std::string> folders;
  std::set<std::string> files;
};

Tree ListTree(const fs::path& root) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    (entry.is_directory() ? tree.folders : tree.files).insert(name);
  }
  return tree;
}

// The old table a player kept in the working directory.
std::string KeptTable() {
  std::string file = Row("KEPT", 800);
  for (int i = 0; i < 9; ++i) file += Row("", 0);
  return file;
}

class ScorePlaceSandbox : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zub-place-XXXXXX";
    sandbox = mkdtemp(pattern);
    for (const std::string& folder : SandboxFolders) fs::create_directory(sandbox / folder);
    savedTable = ScoreTable;
    savedDirectory = fs::current_path();
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      savedEnvironment.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    fs::current_path(sandbox / "run");
  }
  void TearDown() override {
    for (const auto& [name, value] : savedEnvironment) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    fs::current_path(savedDirectory);
    ScoreTable = savedTable;
    fs::remove_all(sandbox);
  }
  // "@..." becomes a path in the sandbox.
  std::string InSandbox(const char* value) const {
    const std::string text = value;
    return text.rfind('@', 0) == 0 ? sandbox.string() + text.substr(1) : text;
  }
  void SetVariable(const char* name, const char* value) const {
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, InSandbox(value).c_str(), 1);
    }
  }
  // The place found as the game finds it, then a save of a table holding one new row.
  bool SaveAt(const ScorePlace& place) const {
    InitScoreTable(HighScoreRows, place.file, place.folder);
    LoadScoreTable();
    InsertScore("NEWROW", 4321);
    return SaveScoreTable();
  }

  fs::path sandbox;
  HighScoreTable savedTable;
  fs::path savedDirectory;
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment;
};

class ScorePlaceTest : public ScorePlaceSandbox, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(ScorePlaceTest, ARealSaveLandsThereAndNowhereElse) {
  const PlaceCase& c = GetParam();
  SetVariable("XDG_DATA_HOME", c.xdgDataHome);
  SetVariable("HOME", c.home);
  if (c.tableInWorkingDirectory) WriteFile("scores.dat", KeptTable());
  const Tree before = ListTree(sandbox);

  const ScorePlace place = FindScorePlace(InSandbox(c.scoresOption));
  EXPECT_EQ(place.forLackOfHome, c.forLackOfHome);
  EXPECT_EQ(place.file.find("//"), std::string::npos) << place.file;
  ASSERT_TRUE(SaveAt(place));

  const std::string expected = c.expectedFile;
  const std::string bytes = ReadFile((sandbox / expected).string());
  // The new row on top; a table kept in the working directory keeps its rows below it.
  const bool kept = c.tableInWorkingDirectory && expected == "run/scores.dat";
  const std::string rows = Row("NEWROW", 4321) + (kept ? Row("KEPT", 800) : Row("", 0));
  EXPECT_EQ(bytes.substr(0, rows.size()), rows) << "in " << expected;

  // Nothing but the table, its lock beside it and the folders made for them.
  const Tree after = ListTree(sandbox);
  std::set<std::string> newFiles;
  std::set_difference(after.files.begin(), after.files.end(), before.files.begin(), before.files.end(),
                      std::inserter(newFiles, newFiles.end()));
  std::set<std::string> wanted;
  for (const std::string& file : {expected, expected + ".lock"}) {
    if (!before.files.contains(file)) wanted.insert(file);
  }
  EXPECT_EQ(newFiles, wanted);
  std::set<std::string> newFolders;
  std::set_difference(after.folders.begin(), after.folders.end(), before.folders.begin(), before.folders.end(),
                      std::inserter(newFolders, newFolders.end()));
  EXPECT_EQ(newFolders, std::set<std::string>(c.madeFolders.begin(), c.madeFolders.end()));
  for (const char* folder : c.madeFolders) {
    struct stat info {};
    ASSERT_EQ(stat((sandbox / folder).c_str(), &info), 0) << folder;
    EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
  }
}

INSTANTIATE_TEST_SUITE_P(Places, ScorePlaceTest, ::testing::ValuesIn(PlaceCases),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) { return info.param.what; });

using ScorePlaceFolders = ScorePlaceSandbox;

TEST_F(ScorePlaceFolders, AFolderThatIsThereKeepsItsMode) {
  SetVariable("XDG_DATA_HOME", "@/data");
  fs::create_directory(sandbox / "data/zub");
  chmod((sandbox / "data/zub").c_str(), 0755);
  ASSERT_TRUE(SaveAt(FindScorePlace("")));
  struct stat info {};
  ASSERT_EQ(stat((sandbox / "data/zub").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  EXPECT_TRUE(fs::exists(sandbox / "data/zub/scores.dat"));
}

// A folder named by --scores is the player's: a missing one is not made, and the save fails.
TEST_F(ScorePlaceFolders, AScoresFileInAMissingFolderIsNotMade) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveAt(FindScorePlace(sandbox.string() + "/typo/mine.dat")));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_FALSE(fs::exists(sandbox / "typo"));
}

// A file where the data folder should be: the save fails with one line naming it, and the
// file is left alone.
TEST_F(ScorePlaceFolders, AFileInTheWayOfTheFolderFailsTheSaveWithOneLine) {
  SetVariable("XDG_DATA_HOME", "@/data");
  WriteFile((sandbox / "data/zub").string(), "not a folder");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveAt(FindScorePlace("")));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(said.rfind("zub: the high scores were not saved: cannot make the folder ", 0), 0u) << said;
  EXPECT_NE(said.find((sandbox / "data/zub").string()), std::string::npos) << said;
  EXPECT_EQ(ReadFile((sandbox / "data/zub").string()), "not a folder");
}

}  // namespace
