// The high-score table and scores.dat: the byte format, inserts, damaged files and safe saving.
#include "screens/score_table.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// The cast to unsigned comes before the shift, so a negative score shifts as plain bits. The low
// byte goes first: 500 is 0x01F4 and becomes F4 01 00 00.
std::string Le32(int32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
  return out;
}

// One row as the file holds it: the name, CR LF and four score bytes, so the name's length plus
// six. An empty row takes 6 bytes, and "AB" takes 8.
std::string Row(const std::string& name, int32_t score) {
  return name + "\r\n" + Le32(score);
}

// Gives each test a directory of its own and an emptied table. The table and its file path are
// global state set through InitScoreTable, so what one test leaves in them would otherwise reach
// the next.
class ScoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/zub-scores-XXXXXX";
    directory = mkdtemp(pattern);
    path = directory + "/scores.dat";
    ScoreTable.clear();
    InitScoreTable(10, path);
  }
  void TearDown() override {
    // A test may have taken away the write permission; without it an ordinary user could not
    // delete the files inside.
    chmod(directory.c_str(), 0755);
    std::filesystem::remove_all(directory);
  }
  // The stream is a temporary that closes at the end of the statement, so the bytes are on file
  // before a test loads them. Opening it also cuts an existing file to nothing.
  void Write(const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }
  std::string Read() const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Fills the table directly, without the loader's padding, so it has exactly as many rows as
  // scores are given. Each name carries its score, as in "P300", which tells an old row from an
  // inserted one.
  void SetScores(const std::vector<int32_t>& scores) {
    ScoreTable.clear();
    for (int32_t s : scores) {
      std::string name = "P";
      name += std::to_string(s);
      ScoreTable.push_back({name, s});
    }
  }
  std::vector<int32_t> Scores() const {
    std::vector<int32_t> out;
    for (const ScoreEntry& e : ScoreTable) out.push_back(e.score);
    return out;
  }
  std::string directory;
  std::string path;
};

TEST_F(ScoreFile, TenEmptyRowsRoundTripByteForByte) {
  std::string file;
  for (int i = 0; i < 10; ++i) file += Row("", 0);
  ASSERT_EQ(file.size(), 60u);
  Write(file);
  EXPECT_EQ(LoadScoreTable(), 1);
  ASSERT_EQ(ScoreTable.size(), 10u);
  for (const ScoreEntry& e : ScoreTable) {
    EXPECT_EQ(e.name, "");
    EXPECT_EQ(e.score, 0);
  }
  // With the loaded file gone, the bytes compared below can only come from the save.
  std::filesystem::remove(path);
  EXPECT_EQ(SaveScoreTable(), 1);
  EXPECT_EQ(Read(), file);
}

TEST_F(ScoreFile, OneRowIsPaddedToTenAndSavedAs62Bytes) {
  Write(Row("AB", 500));
  EXPECT_EQ(LoadScoreTable(), 1);
  ASSERT_EQ(ScoreTable.size(), 10u);
  EXPECT_EQ(GetScoreName(1), "AB");
  EXPECT_EQ(GetScoreValue(1), 500);
  for (int row = 2; row <= 10; ++row) {
    EXPECT_EQ(GetScoreName(row), "");
    EXPECT_EQ(GetScoreValue(row), 0);
  }
  ASSERT_EQ(SaveScoreTable(), 1);
  std::string expected = Row("AB", 500);
  for (int i = 0; i < 9; ++i) expected += Row("", 0);
  EXPECT_EQ(Read().size(), 62u);
  EXPECT_EQ(Read(), expected);
}

TEST_F(ScoreFile, ScoresAreSignedLittleEndian) {
  const int32_t values[] = {-1, -123456, 0x7FFFFFFF, static_cast<int32_t>(0x80000000), 0x01020304};
  std::string file;
  for (int32_t v : values) file += Row("N", v);
  Write(file);
  LoadScoreTable();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ScoreTable[static_cast<std::size_t>(i)].score, values[i]) << i;
  // The load padded the table to ten rows. Cut back to five, it must save as the five rows of the
  // original file, because the save writes the rows present and does not pad them.
  ScoreTable.resize(5);
  SaveScoreTable();
  EXPECT_EQ(Read(), file);
}

TEST_F(ScoreFile, ExtraRowsAreKeptCountedAndDroppedFromTheEnd) {
  std::string file;
  // Twelve rows from 1200 down to 100, two more than the ten places set in SetUp.
  for (int i = 12; i >= 1; --i) file += Row("R" + std::to_string(i), 100 * i);
  Write(file);
  LoadScoreTable();
  ASSERT_EQ(ScoreTable.size(), 12u);
  EXPECT_EQ(GetScoreValue(12), 100);
  // 150 is beaten by the eleven rows 1200..200: position 11 is past the ten places.
  EXPECT_EQ(InsertScore("LOW", 150), 11);
  EXPECT_EQ(ScoreTable.size(), 12u);
  EXPECT_EQ(GetScoreValue(12), 100);
  // 950 goes in at position 3 and the twelfth row (100) falls off.
  EXPECT_EQ(InsertScore("NEW", 950), 3);
  ASSERT_EQ(ScoreTable.size(), 12u);
  // InsertScore counts positions from 0 and the row lookups count from 1, so position 3 is row 4.
  EXPECT_EQ(GetScoreName(4), "NEW");
  EXPECT_EQ(GetScoreValue(12), 200);
}

// The position is the number of strictly better rows. Only 900 and 500 beat 300, so the new row
// lands at 2 and the older 300s move down.
TEST_F(ScoreFile, InsertGoesAboveEqualScores) {
  SetScores({900, 500, 300, 300, 100, 0, 0, 0, 0, 0});
  EXPECT_EQ(InsertScore("NEW", 300), 2);
  EXPECT_EQ(Scores(), (std::vector<int32_t>{900, 500, 300, 300, 300, 100, 0, 0, 0, 0}));
  EXPECT_EQ(GetScoreName(3), "NEW");
  EXPECT_EQ(GetScoreName(4), "P300");
}

// The last place is taken even by an equal score: 10 has nine better rows, goes in at 9 and pushes
// the old 10 out, which only the returned position shows. A 9 has ten better rows, so 10 comes
// back and the table stays as it was.
TEST_F(ScoreFile, InsertPositions) {
  struct Case {
    int32_t score;
    int position;
    std::vector<int32_t> after;
  };
  const std::vector<int32_t> start = {900, 500, 300, 300, 100, 50, 40, 30, 20, 10};
  const std::vector<Case> cases = {
      {1000, 0, {1000, 900, 500, 300, 300, 100, 50, 40, 30, 20}},
      {900, 0, {900, 900, 500, 300, 300, 100, 50, 40, 30, 20}},
      {11, 9, {900, 500, 300, 300, 100, 50, 40, 30, 20, 11}},
      {10, 9, {900, 500, 300, 300, 100, 50, 40, 30, 20, 10}},
      {9, 10, start},
      {-5, 10, start},
  };
  for (const Case& c : cases) {
    SetScores(start);
    EXPECT_EQ(InsertScore("X", c.score), c.position) << c.score;
    EXPECT_EQ(Scores(), c.after) << c.score;
  }
}

TEST_F(ScoreFile, InsertWithNoRowCountUsesTen) {
  // Eleven rows, all better than -2, so the position returned is 11. The row count is set to ten
  // even though nothing is inserted.
  SetScores({5, 4, 3, 2, 1, 0, 0, 0, 0, 0, -1});
  ScoreTableRows = 0;
  EXPECT_EQ(InsertScore("X", -2), 11);
  EXPECT_EQ(ScoreTableRows, 10);
  EXPECT_EQ(InsertScore("X", -1), 10);  // ten rows are better: no place
  EXPECT_EQ(ScoreTable.back().score, -1);
}

// The second row's name shows that the reader took exactly one ending and four score bytes; a byte
// too many or too few would garble "CD".
TEST_F(ScoreFile, NameEndings) {
  struct Case {
    const char* what;
    std::string file;
    std::string name;
    int32_t score;
    std::string secondName;
  };
  const std::vector<Case> cases = {
      {"LF alone", std::string("AB\n") + Le32(77) + Row("CD", 1), "AB", 77, "CD"},
      {"NUL", std::string("AB") + '\0' + Le32(78) + Row("CD", 1), "AB", 78, "CD"},
      {"CR then a byte that is not LF", std::string("AB\r") + Le32(0x41414141) + Row("CD", 1), "AB", 0x41414141, "CD"},
      {"empty name, LF", std::string("\n") + Le32(9) + Row("CD", 1), "", 9, "CD"},
  };
  for (const Case& c : cases) {
    Write(c.file);
    LoadScoreTable();
    EXPECT_EQ(GetScoreName(1), c.name) << c.what;
    EXPECT_EQ(GetScoreValue(1), c.score) << c.what;
    EXPECT_EQ(GetScoreName(2), c.secondName) << c.what;
  }
}

// Missing high bytes count as zero: 01 02 at the end of the file reads as 0x0201, or 513. A name
// cut off before its ending is still kept, with score 0.
TEST_F(ScoreFile, ATruncatedScoreFillsFromTheLowEnd) {
  struct Case {
    std::string file;
    int32_t score;
  };
  const std::vector<Case> cases = {
      {std::string("AB\r\n\x01\x02", 6), 0x0201},
      {std::string("AB\r\n\x7F", 5), 0x7F},
      {std::string("AB\r\n", 4), 0},
      {std::string("AB", 2), 0},
      {std::string("AB\r\n\x01\x02\x03", 7), 0x030201},
  };
  for (const Case& c : cases) {
    Write(c.file);
    EXPECT_EQ(LoadScoreTable(), 1);
    EXPECT_EQ(GetScoreName(1), "AB");
    EXPECT_EQ(GetScoreValue(1), c.score) << c.file.size();
    EXPECT_EQ(ScoreTable.size(), 10u);
  }
}

// A missing file is told apart from an empty one only by the result, 0 against 1; both leave a
// table of ten empty rows.
TEST_F(ScoreFile, AMissingFileGivesTenEmptyRowsAndTheSaveCreatesIt) {
  EXPECT_EQ(LoadScoreTable(), 0);
  ASSERT_EQ(ScoreTable.size(), 10u);
  EXPECT_EQ(GetScoreValue(10), 0);
  EXPECT_EQ(SaveScoreTable(), 1);
  EXPECT_EQ(Read().size(), 60u);
}

TEST_F(ScoreFile, AnEmptyFileGivesTenEmptyRows) {
  Write("");
  EXPECT_EQ(LoadScoreTable(), 1);
  EXPECT_EQ(ScoreTable.size(), 10u);
}

// The old file has 30 rows of 29 bytes, 870 in all, and the new one 10 rows of 7. Writing over the
// old bytes without shortening the file would leave 800 of them behind.
TEST_F(ScoreFile, AShorterTableLeavesNoOldBytes) {
  std::string file;
  for (int i = 0; i < 30; ++i) file += Row("A LONG NAME OF A PLAYER", 1000 - i);
  Write(file);
  LoadScoreTable();
  ScoreTable.resize(10);
  for (ScoreEntry& e : ScoreTable) e.name = "Z";
  ASSERT_EQ(SaveScoreTable(), 1);
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += Row("Z", 1000 - i);
  EXPECT_EQ(Read(), expected);
}

// Rows past the end give the last row and rows below 1 give the first. Only an empty table has no
// row to fall back on and gives 0 and an empty name.
TEST_F(ScoreFile, RowLookupClampsToTheTable) {
  SetScores({30, 20, 10});
  EXPECT_EQ(GetScoreValue(3), 10);
  EXPECT_EQ(GetScoreValue(4), 10);
  EXPECT_EQ(GetScoreValue(1000), 10);
  EXPECT_EQ(GetScoreName(99), "P10");
  EXPECT_EQ(GetScoreValue(0), 30);
  EXPECT_EQ(GetScoreValue(-4), 30);
  ScoreTable.clear();
  EXPECT_EQ(GetScoreValue(1), 0);
  EXPECT_EQ(GetScoreName(1), "");
}

// Names are bytes, not text in some encoding. The ones used here avoid NUL, CR and LF, which would
// end the name early.
TEST_F(ScoreFile, HighBytesInNamesSurviveTheRoundTrip) {
  const std::string file = Row("\xC8\xFF\x80Q", 12) + Row("\x01\x7F", 3);
  Write(file);
  LoadScoreTable();
  EXPECT_EQ(GetScoreName(1), "\xC8\xFF\x80Q");
  EXPECT_EQ(GetScoreName(2), "\x01\x7F");
  ScoreTable.resize(2);
  SaveScoreTable();
  EXPECT_EQ(Read(), file);
}

TEST_F(ScoreFile, BinaryJunkLoadsWithoutHarm) {
  // The fixed seed gives the same junk on every run, so a failure can be repeated.
  std::mt19937 random(1234);
  for (int round = 0; round < 20; ++round) {
    std::string junk(static_cast<std::size_t>(random() % 5000), '\0');
    for (char& c : junk) c = static_cast<char>(random() & 0xFF);
    Write(junk);
    EXPECT_EQ(LoadScoreTable(), 1);
    EXPECT_GE(ScoreTable.size(), 10u);
    // A row takes at least five bytes, one for the ending and four for the score, so at most 4999
    // bytes cannot give more than 1000 rows.
    EXPECT_LE(ScoreTable.size(), 1000u);
    // Saving and loading again gives the same table.
    const std::vector<ScoreEntry> first = ScoreTable;
    ASSERT_EQ(SaveScoreTable(), 1);
    LoadScoreTable();
    ASSERT_EQ(ScoreTable.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
      EXPECT_EQ(ScoreTable[i].name, first[i].name);
      EXPECT_EQ(ScoreTable[i].score, first[i].score);
    }
  }
}

TEST_F(ScoreFile, ReadingStopsAfterAThousandRows) {
  std::string file;
  for (int i = 0; i < 5000; ++i) file += Row("", i);
  Write(file);
  EXPECT_EQ(LoadScoreTable(), 1);
  ASSERT_EQ(ScoreTable.size(), 1000u);
  // The scores rise through the file, so 999 in row 1000 also shows that loading keeps the file's
  // order and does not sort.
  EXPECT_EQ(GetScoreValue(1000), 999);
}

TEST_F(ScoreFile, ReadingStopsAfterOneMegabyte) {
  // One name of three megabytes: only the first megabyte is looked at.
  Write(std::string(3 << 20, 'A'));
  EXPECT_EQ(LoadScoreTable(), 1);
  ASSERT_EQ(ScoreTable.size(), 10u);
  EXPECT_EQ(GetScoreName(1).size(), std::size_t{1} << 20);
  // The name has no ending within the part that is read, so no bytes are left for a score.
  EXPECT_EQ(GetScoreValue(1), 0);
}

// The old file as it was before a failed save: ten rows, the best called OLD.
std::string OldFile() {
  std::string file = Row("OLD", 999);
  for (int i = 0; i < 9; ++i) file += Row("", 0);
  return file;
}

TEST_F(ScoreFile, ASaveThatBreaksOffMidWriteKeepsTheOldFile) {
  Write(OldFile());
  LoadScoreTable();
  // Some 580 kilobytes of rows, far beyond the 4096 bytes allowed below, so the save cannot
  // finish.
  ScoreTable.resize(20000, ScoreEntry{"A NAME TO FILL THE DISK", 1});
  // A file size limit makes the write fail part of the way through, as a full disk would.
  signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered; the hard one stays, so the process may raise the limit again
  // afterwards.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = SaveScoreTable();
  // The limit and the signal are put back before the checks, so that a failing check cannot leave
  // them in force for later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Read(), OldFile());
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(ScoreFile, AProcessKilledDuringTheSaveLeavesTheOldFile) {
  Write(OldFile());
  LoadScoreTable();
  ScoreTable.resize(20000, ScoreEntry{"A NAME TO FILL THE DISK", 1});
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child dies of SIGXFSZ in the middle of writing, before anything is renamed.
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    rlimit small{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &small);
    signal(SIGXFSZ, SIG_DFL);
    SaveScoreTable();
    // Reached only if the save was not killed; the parent then sees a normal exit and fails the
    // test. _exit keeps the child from going on into the test runner.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child was meant to die mid-save";
  EXPECT_EQ(Read(), OldFile());
  // The next start reads the old table, and the next save goes through despite the leftover.
  LoadScoreTable();
  EXPECT_EQ(GetScoreName(1), "OLD");
  ScoreTable.resize(10);
  ScoreTable[0].name = "NEW";
  EXPECT_EQ(SaveScoreTable(), 1);
  LoadScoreTable();
  EXPECT_EQ(GetScoreName(1), "NEW");
}

TEST_F(ScoreFile, AReadOnlyDirectoryFailsTheSaveAndKeepsTheOldFile) {
  Write(OldFile());
  LoadScoreTable();
  ScoreTable[0].name = "NEW";
  // Reading and entering stay allowed to everyone, so the old file can still be read while no new
  // file can be created beside it.
  ASSERT_EQ(chmod(directory.c_str(), 0555), 0);
  // The save runs in a child; as root the child first becomes an ordinary user, since root
  // ignores the directory's permission bits.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, because after giving up root the process may no longer change it.
    // Status 2 marks a failed switch, distinct from the save's own 0 and 1.
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    _exit(SaveScoreTable());
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success";
  EXPECT_EQ(Read(), OldFile());
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(ScoreFile, ANameInAMissingDirectoryFailsTheSave) {
  // Points the table at a new path in place of the one from SetUp. The save must fail without
  // creating the directory.
  InitScoreTable(10, directory + "/missing/scores.dat");
  LoadScoreTable();
  EXPECT_EQ(SaveScoreTable(), 0);
  EXPECT_FALSE(std::filesystem::exists(directory + "/missing"));
}

}  // namespace
