// The table's file operations on Windows (files_windows.cpp), where the POSIX tests' FIFOs,
// modes and second users do not exist: the lock another game holds, the replace that leaves the
// old bytes or the new ones and nothing beside them, what is refused, stale temporaries, and
// names beyond ASCII all the way down to the wide-character calls.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files.h"
#include "platform/utf16_windows.h"

namespace {

namespace fs = std::filesystem;

// Paths made from UTF-8 and named in UTF-8, through the one conversion the platform uses.
fs::path Path(const std::string& utf8) {
  // Windows paths are wide, so the bytes are converted first; handing the narrow string to the
  // path directly could read it in the system's code page.
  return fs::path(Utf16FromUtf8(utf8));
}
std::string Utf8(const fs::path& path) {
  return Utf8FromUtf16(path.c_str());
}

class WindowsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // A name beyond ASCII, so every call on the way must take UTF-16 for the table to be found.
    folder = fs::temp_directory_path() / Path(std::string("zub-\xC3\xA9t\xC3\xA9-\xE5\x90\x8D-") + test->name());
    // Clears what an interrupted run of the same test may have left. The folder is named after the
    // test, so different tests never share one.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    std::error_code ignored;
    // A test that stops early may leave the table read-only, which can keep Windows from deleting
    // it. The error code takes the failure when there is no table, instead of an exception.
    fs::permissions(folder / "scores.dat", fs::perms::owner_write, fs::perm_options::add, ignored);
    fs::remove_all(folder, ignored);
  }
  std::string Table() const { return Utf8(folder / "scores.dat"); }
  std::string Bytes(const fs::path& path) const {
    // Binary mode keeps "\r\n" as two bytes, so comparisons are byte for byte. A file that cannot
    // be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Write(const fs::path& path, const std::string& bytes) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // Opens the test's own table, for saving unless told otherwise, and never asks for the folder to
  // be made. The caller closes the place.
  FilePlace Open(bool save = true) const {
    FilePlace place;
    std::string reason;
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this
    // function returns the place.
    EXPECT_TRUE(OpenFilePlace(Table(), PlaceNeeds{save, false}, place, reason)) << reason;
    return place;
  }
  // Everything in the folder but the table and its lock.
  std::vector<std::string> Strays() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = Utf8(entry.path().filename());
      if (name != "scores.dat" && name != "scores.dat.lock") names.push_back(name);
    }
    return names;
  }

  fs::path folder;
};

TEST_F(WindowsFilesTest, ASecondGameFindsTheLockHeldUntilTheFirstLetsGo) {
  FilePlace first = Open();
  // A second place on the same table stands in for the other game, all within one process.
  FilePlace second = Open();
  FileLock mine;
  FileLock theirs;
  std::string reason;
  ASSERT_EQ(TryLockPlace(first, mine, reason), LockTaken::Taken) << reason;
  EXPECT_TRUE(fs::is_regular_file(folder / "scores.dat.lock"));
  // LockFileEx belongs to a handle: another handle, in this process or another, is refused.
  EXPECT_EQ(TryLockPlace(second, theirs, reason), LockTaken::Held);
  EXPECT_NE(reason.find("scores.dat.lock is held by another game"), std::string::npos) << reason;
  Unlock(mine);
  EXPECT_EQ(TryLockPlace(second, theirs, reason), LockTaken::Taken) << reason;
  Unlock(theirs);
  // Unlocking gives up the lock but does not delete its file.
  EXPECT_TRUE(fs::is_regular_file(folder / "scores.dat.lock")) << "the lock file stays for the next saver";
  CloseFilePlace(first);
  CloseFilePlace(second);
}

TEST_F(WindowsFilesTest, ASaveReplacesTheTableWholeAndLeavesNothingBeside) {
  Write(folder / "scores.dat", "OLD\r\n\x01\x00\x00\x00");
  FilePlace place = Open();
  std::string reason;
  // The length 9 is spelled out because the literal holds zero bytes: three letters, "\r\n", then
  // 02 00 00 00. Without it the string would end at the first zero. The filler brings the table to
  // 100009 bytes.
  const std::string table = std::string("NEW\r\n\x02\x00\x00\x00", 9) + std::string(100000, 'x');
  ASSERT_TRUE(ReplacePlacedFile(place, table, reason)) << reason;
  EXPECT_EQ(Bytes(folder / "scores.dat"), table);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(Strays().empty()) << Strays().front();
  // Read back through the place, within a limit and past it.
  std::string bytes;
  EXPECT_EQ(ReadPlacedFile(place, table.size(), bytes, reason), FileRead::Read) << reason;
  EXPECT_EQ(bytes, table);
  // With a limit of 9 the read reports TooLarge yet still hands over the first nine bytes.
  EXPECT_EQ(ReadPlacedFile(place, 9, bytes, reason), FileRead::TooLarge);
  EXPECT_EQ(bytes, table.substr(0, 9));
  CloseFilePlace(place);
}

TEST_F(WindowsFilesTest, ANewTableIsMadeWhereNoneWas) {
  FilePlace place = Open();
  std::string reason;
  std::string bytes;
  // A missing table does not stop the place from opening for a save; it shows up only as the
  // result of the read.
  EXPECT_EQ(ReadPlacedFile(place, 100, bytes, reason), FileRead::Missing);
  ASSERT_TRUE(ReplacePlacedFile(place, "FIRST\r\n", reason)) << reason;
  EXPECT_EQ(Bytes(folder / "scores.dat"), "FIRST\r\n");
  EXPECT_TRUE(Strays().empty());
  CloseFilePlace(place);
}

TEST_F(WindowsFilesTest, AReadOnlyTableOrAFolderInItsPlaceIsRefusedAndKept) {
  Write(folder / "scores.dat", "KEPT");
  SetFileAttributesW((folder / "scores.dat").c_str(), FILE_ATTRIBUTE_READONLY);
  // Opening succeeds even though the table is read-only; the refusal comes from the replace below.
  FilePlace place = Open();
  std::string reason;
  EXPECT_FALSE(ReplacePlacedFile(place, "NEW", reason));
  EXPECT_NE(reason.find("is read-only"), std::string::npos) << reason;
  EXPECT_EQ(Bytes(folder / "scores.dat"), "KEPT");
  EXPECT_TRUE(Strays().empty());
  CloseFilePlace(place);
  // The attribute is cleared first, since a read-only file may refuse deletion and this form of
  // remove throws on failure.
  SetFileAttributesW((folder / "scores.dat").c_str(), FILE_ATTRIBUTE_NORMAL);

  fs::remove(folder / "scores.dat");
  fs::create_directory(folder / "scores.dat");
  FilePlace refused;
  EXPECT_FALSE(OpenFilePlace(Table(), PlaceNeeds{true, false}, refused, reason));
  EXPECT_NE(reason.find("is a folder"), std::string::npos) << reason;
  // Without the need to save, the same folder gets past opening and is only reported by the read,
  // as NotRegular.
  FilePlace reading = Open(false);
  std::string bytes;
  EXPECT_EQ(ReadPlacedFile(reading, 100, bytes, reason), FileRead::NotRegular);
  EXPECT_TRUE(fs::is_directory(folder / "scores.dat"));
  CloseFilePlace(reading);
}

TEST_F(WindowsFilesTest, OnlyTemporariesOverAMinuteOldAreRemoved) {
  Write(folder / ".zub-save.Ab3dE9", "killed mid-save, long ago");
  Write(folder / ".zub-save.Zz0000", "being written now");
  Write(folder / ".zub-save.toolong1", "not a save's name");
  Write(folder / "keep.txt", "not ours");
  // The right to write attributes is all SetFileTime needs, and OPEN_EXISTING makes a wrong name
  // fail instead of creating a file.
  const HANDLE old = CreateFileW((folder / ".zub-save.Ab3dE9").c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(old, INVALID_HANDLE_VALUE);
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // The two halves are joined into one 64-bit number so that the subtraction can borrow from the
  // high half.
  ULARGE_INTEGER then{};
  then.LowPart = now.dwLowDateTime;
  then.HighPart = now.dwHighDateTime;
  // FILETIME counts in steps of 100 nanoseconds, 10,000,000 to the second, so 120 seconds are
  // 1,200,000,000 steps.
  then.QuadPart -= 120ull * 10'000'000ull;  // two minutes ago
  const FILETIME written{then.LowPart, then.HighPart};
  // Only the last write time moves; the null arguments leave the creation and access times alone.
  ASSERT_TRUE(SetFileTime(old, nullptr, nullptr, &written));
  // Must be closed before the clean-up runs: the handle does not share deletion, so the file could
  // not be removed while it is open.
  CloseHandle(old);

  FilePlace place = Open();
  RemoveStaleTemporaries(place);
  CloseFilePlace(place);
  EXPECT_FALSE(fs::exists(folder / ".zub-save.Ab3dE9"));
  EXPECT_TRUE(fs::exists(folder / ".zub-save.Zz0000"));
  EXPECT_TRUE(fs::exists(folder / ".zub-save.toolong1"));
  EXPECT_TRUE(fs::exists(folder / "keep.txt"));
}

TEST_F(WindowsFilesTest, AnOwnFolderIsMadeForASaveAndNamesBeyondAsciiHoldAllTheWay) {
  // The literal is split because a hex escape takes in every hex digit after it: unsplit, the "be"
  // of "ber" would become part of \x9C.
  const fs::path own = folder /
                       Path(
                           "\xC3\x9C"
                           "ber") /
                       "zub";
  const std::string table = Utf8(own / "scores.dat");
  FilePlace place;
  std::string reason;
  // The second need asks for the folder to be made. Two levels are missing here, and both must
  // exist afterwards.
  ASSERT_TRUE(OpenFilePlace(table, PlaceNeeds{true, true}, place, reason)) << reason;
  EXPECT_TRUE(fs::is_directory(own));
  EXPECT_NE(place.shown.find("\xC3\x9C"
                             "ber"),
            std::string::npos)
      << place.shown;
  ASSERT_TRUE(ReplacePlacedFile(place, "ROW\r\n", reason)) << reason;
  CloseFilePlace(place);
  EXPECT_EQ(Bytes(Path(table)), "ROW\r\n");
  EXPECT_EQ(OwnerOfName(table), NameOwner::Player);
  EXPECT_EQ(OwnerOfName(Utf8(own)), NameOwner::Nobody) << "a folder";
  EXPECT_EQ(OwnerOfName(Utf8(own / "missing.dat")), NameOwner::Nobody);
}

TEST_F(WindowsFilesTest, ANameThatIsNoFileIsRefusedWithItsReason) {
  FilePlace place;
  std::string reason;
  // With the second need false a missing folder is an error, unlike in the test above.
  EXPECT_FALSE(OpenFilePlace(Utf8(folder / "missing" / "scores.dat"), PlaceNeeds{true, false}, place, reason));
  EXPECT_NE(reason.find("cannot open the folder"), std::string::npos) << reason;
  // The trailing backslash leaves no file name after the folder, though the folder itself exists.
  EXPECT_FALSE(OpenFilePlace(Utf8(folder) + "\\", PlaceNeeds{}, place, reason));
  EXPECT_NE(reason.find("names a folder, not a file"), std::string::npos) << reason;
}

}  // namespace
