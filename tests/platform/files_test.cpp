// The file primitives one user sees: a place settled through the player's own links, reads that
// open nothing but regular files, and replaces through one folder that never write through or
// over anything else. Other users' links and files are tested with two users in
// tests/shell/score_attack_test.cpp.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/test_hooks.h"

namespace {

namespace fs = std::filesystem;

class FileTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zub-files-XXXXXX";
    directory = mkdtemp(pattern);
  }
  void TearDown() override {
    chmod(directory.c_str(), 0755);
    fs::remove_all(directory);
  }
  std::string Path(const std::string& name) const { return (directory / name).string(); }
  static std::string Read(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
  }
  // Settles the place of `path` and replaces its file with `bytes` under its lock; the reason
  // when it fails.
  static bool Save(const std::string& path, const std::string& bytes, std::string* why = nullptr) {
    FilePlace place;
    std::string reason;
    bool saved = OpenFilePlace(path, PlaceNeeds{true, false}, place, reason);
    if (saved) {
      FileLock lock;
      saved = TryLockPlace(place, lock, reason) == LockTaken::Taken && ReplacePlacedFile(place, bytes, reason);
      Unlock(lock);
    }
    CloseFilePlace(place);
    if (why != nullptr) *why = reason;
    return saved;
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
  }
  fs::path directory;
};

TEST_F(FileTest, ReplaceWritesTheNewBytesAndLeavesNoTemporary) {
  const std::string path = Path("scores.dat");
  const std::string first("first\r\n\0\x01\xff", 10);
  for (const std::string& bytes : {first, std::string("second"), std::string()}) {
    ASSERT_TRUE(Save(path, bytes));
    EXPECT_EQ(Read(path), bytes);
  }
  EXPECT_EQ(Names(), (std::set<std::string>{"scores.dat", "scores.dat.lock"}));
}

// The temporary's name does not grow with the table's, so every name the file system takes
// saves; the lock's name is cut to fit where "<name>.lock" would not.
TEST_F(FileTest, EveryNameTheSystemTakesSaves) {
  for (const std::size_t length :
       {std::size_t{1}, std::size_t{240}, std::size_t{248}, std::size_t{250}, std::size_t{251}, std::size_t{255}}) {
    SCOPED_TRACE(length);
    fs::remove_all(directory);
    fs::create_directory(directory);
    const std::string name(length, 'n');
    std::string why;
    ASSERT_TRUE(Save(Path(name), "table", &why)) << why;
    EXPECT_EQ(Read(Path(name)), "table");
    const std::string lock = length + 5 <= 255 ? name + ".lock" : std::string(250, 'n') + ".lock";
    EXPECT_EQ(Names(), (std::set<std::string>{name, lock}));
  }
  std::string why;
  EXPECT_FALSE(Save(Path(std::string(256, 'n')), "table", &why)) << "a name the system does not take";
  EXPECT_NE(why.find("File name too long"), std::string::npos) << why;
}

// Every save writes a temporary of its own: what another saver has in flight, or a crash left
// behind a moment ago, is neither used nor removed.
TEST_F(FileTest, ReplaceLeavesOtherSaversTemporariesAlone) {
  std::ofstream(Path(".zub-save.OTHER1")) << "another game's bytes";
  std::ofstream(Path(".scores.dat.OTHER2")) << "an earlier version's";
  std::ofstream(Path("scores.dat.tmp")) << "left over from a crash";
  ASSERT_TRUE(Save(Path("scores.dat"), "new"));
  FilePlace place;
  std::string reason;
  ASSERT_TRUE(OpenFilePlace(Path("scores.dat"), PlaceNeeds{}, place, reason));
  RemoveStaleTemporaries(place);  // all of them fresh
  CloseFilePlace(place);
  EXPECT_EQ(Read(Path("scores.dat")), "new");
  EXPECT_EQ(Read(Path(".zub-save.OTHER1")), "another game's bytes");
  EXPECT_EQ(Read(Path(".scores.dat.OTHER2")), "an earlier version's");
  EXPECT_EQ(Read(Path("scores.dat.tmp")), "left over from a crash");
}

// Each way to fail reports false with a reason naming the file and leaves the old file as it was.
TEST_F(FileTest, AFailedReplaceKeepsTheOldFileAndSaysWhy) {
  const std::string path = Path("scores.dat");
  ASSERT_TRUE(Save(path, "old"));
  std::string why;

  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_FALSE(Save(path, "new", &why)) << "a read-only file";
  EXPECT_NE(why.find(path + " is read-only"), std::string::npos) << why;
  EXPECT_EQ(Read(path), "old");
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);

  const std::string folder = Path("a_folder");
  fs::create_directory(folder);
  EXPECT_FALSE(Save(folder, "new", &why)) << "a folder in the file's place";
  EXPECT_NE(why.find(folder + " is a folder"), std::string::npos) << why;
  EXPECT_TRUE(fs::is_directory(folder));

  EXPECT_FALSE(Save(Path("missing/scores.dat"), "new", &why));
  EXPECT_NE(why.find("No such file or directory"), std::string::npos) << why;
  EXPECT_FALSE(fs::exists(Path("missing")));
  EXPECT_FALSE(Save(Path("a_folder/"), "new", &why)) << "a name that ends in a slash";
  EXPECT_EQ(Names(), (std::set<std::string>{"a_folder", "scores.dat", "scores.dat.lock"})) << "no temporaries";
}

// The player's own links are followed to the file they lead to, which is then the place: links
// in the middle of a path, chains, relative and absolute ones, and links to a file not there yet.
TEST_F(FileTest, ThePlayersOwnLinksAreFollowedToTheirFile) {
  fs::create_directories(Path("real/deeper"));
  std::ofstream(Path("real/table")) << "x";
  struct Case {
    const char* what;
    std::string link;  // made beside the table, leading to `target`
    std::string target;
    std::string saved;  // where the bytes land, in the sandbox
  };
  const std::vector<Case> cases = {
      {"a link to a file", "to_file", "real/table", "real/table"},
      {"a chain of two", "to_link", "to_file", "real/table"},
      {"an absolute link", "absolute", Path("real/table"), "real/table"},
      {"a link to a file not there yet", "to_missing", "real/not_yet", "real/not_yet"},
      {"a link with .. in it", "round", "real/deeper/../table", "real/table"},
  };
  fs::create_symlink("real/table", Path("to_file"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!fs::is_symlink(fs::symlink_status(Path(c.link)))) fs::create_symlink(c.target, Path(c.link));
    const std::string bytes = std::string("through ") + c.what;
    std::string why;
    ASSERT_TRUE(Save(Path(c.link), bytes, &why)) << why;
    EXPECT_EQ(Read(Path(c.saved)), bytes);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Path(c.link)))) << "the link stays a link";
    EXPECT_TRUE(fs::exists(Path(c.saved + ".lock"))) << "the lock is beside the file, not the link";
  }
  // A link in the folder part of a path.
  fs::create_directory_symlink("real", Path("folder_link"));
  ASSERT_TRUE(Save(Path("folder_link/table"), "through a folder link"));
  EXPECT_EQ(Read(Path("real/table")), "through a folder link");
}

// Links that lead nowhere a file can be: the place is refused, or it is found and its
// read and replace refuse what is there; nothing they lead to changes.
TEST_F(FileTest, LinksThatLeadToNoFileAreNeverSavedThrough) {
  fs::create_directory(Path("real"));
  std::ofstream(Path("real/inside")) << "kept";
  fs::create_symlink("loop_b", Path("loop_a"));
  fs::create_symlink("loop_a", Path("loop_b"));
  fs::create_symlink("self", Path("self"));
  fs::create_directory_symlink("real", Path("to_folder"));
  fs::create_symlink("real/", Path("to_folder_slash"));
  fs::create_symlink("/dev/null", Path("to_device"));
  ASSERT_EQ(mkfifo(Path("real/fifo").c_str(), 0644), 0);
  fs::create_symlink("real/fifo", Path("to_fifo"));
  struct Case {
    const char* name;
    const char* said;
  };
  const std::vector<Case> cases = {
      {"loop_a", "too many symbolic links"},    {"self", "too many symbolic links"}, {"to_folder", "is a folder"},
      {"to_folder_slash", "leads to a folder"}, {"to_device", "is a device"},        {"to_fifo", "is a FIFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(Save(Path(c.name), "new", &why));
    EXPECT_NE(why.find(c.said), std::string::npos) << why;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Path(c.name))));
  }
  EXPECT_EQ(Read(Path("real/inside")), "kept");
  EXPECT_TRUE(fs::is_fifo(Path("real/fifo")));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(FileTest, ReadTakesRegularFilesUpToTheLimitAndOpensNothingElse) {
  std::ofstream(Path("ten")) << "0123456789";
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);  // nobody writes it: opening would block
  fs::create_directory(Path("folder"));
  fs::create_symlink("/dev/zero", Path("zero"));  // opening it would read forever
  struct Case {
    const char* name;
    std::size_t limit;
    FileRead result;
    const char* bytes;
  };
  const std::vector<Case> cases = {
      {"absent", 100, FileRead::Missing, ""},      {"ten", 10, FileRead::Read, "0123456789"},
      {"ten", 9, FileRead::TooLarge, "012345678"}, {"fifo", 100, FileRead::NotRegular, ""},
      {"folder", 100, FileRead::NotRegular, ""},   {"zero", 100, FileRead::NotRegular, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilePlace place;
    std::string reason;
    ASSERT_TRUE(OpenFilePlace(Path(c.name), PlaceNeeds{}, place, reason)) << reason;
    std::string bytes = "untouched";
    EXPECT_EQ(ReadPlacedFile(place, c.limit, bytes, reason), c.result);
    EXPECT_EQ(bytes, c.bytes);
    CloseFilePlace(place);
  }
}

// Once the place is found, its name is judged again by every operation: a link or a FIFO that
// took its place since is neither read nor replaced, and what the link leads to stays as it was.
TEST_F(FileTest, WhatTakesTheNamesPlaceAfterThePlaceIsFoundIsNeitherReadNorReplaced) {
  const std::string path = Path("scores.dat");
  std::ofstream(Path("victim")) << "the player's own file";
  struct Case {
    const char* what;
    std::function<void()> swap;
    FileRead read;
  };
  const std::vector<Case> cases = {
      {"a link", [&] { fs::create_symlink("victim", path); }, FileRead::Refused},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, FileRead::NotRegular},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path);
    std::ofstream(path) << "old";
    FilePlace place;
    std::string reason;
    ASSERT_TRUE(OpenFilePlace(path, PlaceNeeds{true, false}, place, reason)) << reason;
    fs::remove(path);
    c.swap();
    std::string bytes;
    EXPECT_EQ(ReadPlacedFile(place, 100, bytes, reason), c.read);
    EXPECT_NE(reason.find(path), std::string::npos) << reason;
    EXPECT_FALSE(ReplacePlacedFile(place, "new", reason));
    EXPECT_NE(reason.find(path), std::string::npos) << reason;
    CloseFilePlace(place);
    EXPECT_EQ(Read(Path("victim")), "the player's own file");
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(path)));
  }
}

// The folder is held open: renaming it, or putting a link where it was, does not move the save.
TEST_F(FileTest, ThePlaceStaysInTheFolderItOpened) {
  fs::create_directory(Path("table"));
  fs::create_directory(Path("other"));
  FilePlace place;
  std::string reason;
  ASSERT_TRUE(OpenFilePlace(Path("table/scores.dat"), PlaceNeeds{true, false}, place, reason)) << reason;
  fs::rename(Path("table"), Path("moved"));
  fs::create_directory_symlink("other", Path("table"));
  FileLock lock;
  ASSERT_EQ(TryLockPlace(place, lock, reason), LockTaken::Taken) << reason;
  ASSERT_TRUE(ReplacePlacedFile(place, "new", reason)) << reason;
  Unlock(lock);
  CloseFilePlace(place);
  EXPECT_EQ(Read(Path("moved/scores.dat")), "new");
  EXPECT_TRUE(fs::is_empty(Path("other")));
}

TEST_F(FileTest, ReadWholeFileFailsOnMissingFilesWithoutTouchingTheBuffer) {
  std::string bytes = "untouched";
  EXPECT_FALSE(ReadWholeFile(Path("absent"), bytes));
  EXPECT_EQ(bytes, "untouched");
  const std::string big(200000, 'x');
  ASSERT_TRUE(Save(Path("big"), big));
  EXPECT_EQ(Read(Path("big")), big);
}

}  // namespace
