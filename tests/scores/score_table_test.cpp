// The high-score table and scores.dat: the byte format, inserts, damaged files and safe saving.
#include "scores/score_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/score_files.h"

namespace {

// A ten-row table whose best row is `name` with 999.
std::string OldFileFor(const std::string& name) {
  std::string file = Row(name, 999);
  for (int i = 0; i < 9; ++i) file += Row("", 0);
  return file;
}

class ScoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zub-scores-XXXXXX";
    directory = mkdtemp(pattern);
    path = directory + "/scores.dat";
    ScoreTable.rows.clear();
    InitScoreTable(HighScoreRows, path);
  }
  void TearDown() override {
    chmod(directory.c_str(), 0755);
    std::filesystem::remove_all(directory);
  }
  void Write(const std::string& bytes) const { WriteFile(path, bytes); }
  std::string Read() const { return ReadFile(path); }
  void SetScores(const std::vector<int32_t>& scores) {
    ScoreTable.rows.clear();
    for (int32_t s : scores) {
      std::string name = "P";
      name += std::to_string(s);
      ScoreTable.rows.push_back({name, s});
    }
  }
  std::vector<int32_t> Scores() const {
    std::vector<int32_t> out;
    for (const ScoreEntry& e : ScoreTable.rows) out.push_back(e.score);
    return out;
  }
  // Files in the directory other than the table and its lock file: temporaries left behind.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      const std::string name = entry.path().filename().string();
      if (name != "scores.dat" && name != "scores.dat.lock") names.push_back(name);
    }
    return names;
  }
  // Saves and returns the save's result with what it said on stderr.
  static bool SaveSaying(std::string& said) {
    testing::internal::CaptureStderr();
    const bool result = SaveScoreTable();
    said = testing::internal::GetCapturedStderr();
    return result;
  }
  std::string directory;
  std::string path;
};

// A failed save says so in exactly one line, naming the file.
void ExpectOneLineAbout(const std::string& said, const std::string& what) {
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(said.rfind("zub: ", 0), 0u) << said;
  EXPECT_NE(said.find("scores.dat"), std::string::npos) << said;
  EXPECT_NE(said.find(what), std::string::npos) << said;
}

TEST_F(ScoreFile, TenEmptyRowsRoundTripByteForByte) {
  std::string file;
  for (int i = 0; i < 10; ++i) file += Row("", 0);
  ASSERT_EQ(file.size(), 60u);
  Write(file);
  EXPECT_TRUE(LoadScoreTable());
  ASSERT_EQ(ScoreTable.rows.size(), 10u);
  for (const ScoreEntry& e : ScoreTable.rows) {
    EXPECT_EQ(e.name, "");
    EXPECT_EQ(e.score, 0);
  }
  std::filesystem::remove(path);
  EXPECT_TRUE(SaveScoreTable());
  EXPECT_EQ(Read(), file);
}

TEST_F(ScoreFile, OneRowIsPaddedToTenAndSavedAs62Bytes) {
  Write(Row("AB", 500));
  EXPECT_TRUE(LoadScoreTable());
  ASSERT_EQ(ScoreTable.rows.size(), 10u);
  EXPECT_EQ(GetScoreName(1), "AB");
  EXPECT_EQ(GetScoreValue(1), 500);
  for (int row = 2; row <= HighScoreRows; ++row) {
    EXPECT_EQ(GetScoreName(row), "");
    EXPECT_EQ(GetScoreValue(row), 0);
  }
  ASSERT_TRUE(SaveScoreTable());
  std::string expected = Row("AB", 500);
  for (int i = 0; i < 9; ++i) expected += Row("", 0);
  EXPECT_EQ(Read().size(), 62u);
  EXPECT_EQ(Read(), expected);
}

TEST_F(ScoreFile, ScoresAreSignedLittleEndian) {
  const int32_t values[] = {0x7FFFFFFF, 0x01020304, 0, 0, 0, 0, 0, -1, -123456, static_cast<int32_t>(0x80000000)};
  std::string file;
  for (int32_t v : values) file += Row("N", v);
  Write(file);
  LoadScoreTable();
  ASSERT_EQ(ScoreTable.rows.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ScoreTable.rows[static_cast<std::size_t>(i)].score, values[i]) << i;
  SaveScoreTable();
  EXPECT_EQ(Read(), file);
}

// Rows out of order (a damaged or hand-edited file) load best first, as the game keeps them,
// with the file's order among equal scores and the padding below the file's rows of score 0.
TEST_F(ScoreFile, AnUnsortedTableLoadsSortedKeepingTheFilesOrderAmongEqualScores) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> names;  // rows 1..n after the load
    std::vector<int32_t> scores;
  };
  std::string nineLowThenBest;
  for (int row = 1; row <= 9; ++row) nineLowThenBest += Row("LOW" + std::to_string(row), -5);
  nineLowThenBest += Row("BEST", 2147483647);
  const std::vector<Case> cases = {
      {"the best row last",
       nineLowThenBest,
       {"BEST", "LOW1", "LOW2", "LOW3", "LOW4", "LOW5", "LOW6", "LOW7", "LOW8", "LOW9"},
       {2147483647, -5, -5, -5, -5, -5, -5, -5, -5, -5}},
      {"equal scores keep their order",
       Row("A", 5) + Row("B", 9) + Row("C", 5) + Row("D", -3) + Row("E", 9) + Row("F", 0),
       {"B", "E", "A", "C", "F", "", "", "", "", "D"},
       {9, 9, 5, 5, 0, 0, 0, 0, 0, -3}},
      {"more rows than ten",
       Row("X", 1) + Row("Y", 3) + Row("Z", 2) + OldFileFor("OLD"),
       {"OLD", "Y", "Z", "X", "", "", "", "", "", "", "", "", ""},
       {999, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Write(c.file);
    ASSERT_TRUE(LoadScoreTable()) << c.what;
    ASSERT_EQ(ScoreTable.rows.size(), c.names.size()) << c.what;
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(ScoreTable.rows[i].name, c.names[i]) << c.what << ", row " << i + 1;
      EXPECT_EQ(ScoreTable.rows[i].score, c.scores[i]) << c.what << ", row " << i + 1;
    }
  }
  // The tenth row shown is the one a new score has to beat: 0 beats the nine rows at -5.
  Write(nineLowThenBest);
  LoadScoreTable();
  EXPECT_EQ(GetScoreValue(HighScoreRows), -5);
  EXPECT_EQ(InsertScore("NEW", 0), 1);
  EXPECT_EQ(GetScoreName(2), "NEW");
  EXPECT_EQ(GetScoreName(10), "LOW8");
}

TEST_F(ScoreFile, ExtraRowsAreKeptCountedAndDroppedFromTheEnd) {
  std::string file;
  for (int i = 12; i >= 1; --i) file += Row("R" + std::to_string(i), 100 * i);
  Write(file);
  LoadScoreTable();
  ASSERT_EQ(ScoreTable.rows.size(), 12u);
  EXPECT_EQ(GetScoreValue(12), 100);
  // 150 is beaten by the eleven rows 1200..200: position 11 is past the ten places.
  EXPECT_EQ(InsertScore("LOW", 150), 11);
  EXPECT_EQ(ScoreTable.rows.size(), 12u);
  EXPECT_EQ(GetScoreValue(12), 100);
  // 950 goes in at position 3 and the twelfth row (100) falls off.
  EXPECT_EQ(InsertScore("NEW", 950), 3);
  ASSERT_EQ(ScoreTable.rows.size(), 12u);
  EXPECT_EQ(GetScoreName(4), "NEW");
  EXPECT_EQ(GetScoreValue(12), 200);
}

TEST_F(ScoreFile, InsertGoesAboveEqualScores) {
  SetScores({900, 500, 300, 300, 100, 0, 0, 0, 0, 0});
  EXPECT_EQ(InsertScore("NEW", 300), 2);
  EXPECT_EQ(Scores(), (std::vector<int32_t>{900, 500, 300, 300, 300, 100, 0, 0, 0, 0}));
  EXPECT_EQ(GetScoreName(3), "NEW");
  EXPECT_EQ(GetScoreName(4), "P300");
}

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

// The table holds ten places until it is told otherwise; inserting never changes how many.
TEST_F(ScoreFile, InsertKeepsTheTablesPlaces) {
  ScoreTable = HighScoreTable{};
  SetScores({5, 4, 3, 2, 1, 0, 0, 0, 0, 0, -1});
  EXPECT_EQ(InsertScore("X", -2), 11);
  EXPECT_EQ(InsertScore("X", -1), 10);  // ten rows are better: no place
  EXPECT_EQ(ScoreTable.rows.back().score, -1);
  EXPECT_EQ(ScoreTable.rowCount, HighScoreRows);
  // A table of three places takes a score only above its third row.
  InitScoreTable(3, path);
  SetScores({50, 40, 30, 20});
  EXPECT_EQ(InsertScore("X", 25), 3);
  EXPECT_EQ(Scores(), (std::vector<int32_t>{50, 40, 30, 20}));
  EXPECT_EQ(InsertScore("X", 35), 2);
  EXPECT_EQ(Scores(), (std::vector<int32_t>{50, 40, 35, 30}));
  EXPECT_EQ(ScoreTable.rowCount, 3);
}

// Starting the table over for a file forgets everything of the table before: its rows, what its
// file held and the rows inserted into it, which must not turn up in the new file's save.
TEST_F(ScoreFile, StartingOverForgetsTheTableBefore) {
  const std::string other = directory + "/other.dat";
  Write(OldFileFor("OLD"));
  WriteFile(other, OldFileFor("OTHER"));
  LoadScoreTable();
  ASSERT_EQ(InsertScore("STALE", 500), 1);
  InitScoreTable(HighScoreRows, other);
  EXPECT_TRUE(ScoreTable.rows.empty());
  SetScores({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_EQ(InsertScore("NEW", 600), 0);
  ASSERT_TRUE(SaveScoreTable());
  // The other file had been saved by another game as far as this table knows: the new row
  // goes into it, and nothing of the first table does.
  std::string expected = Row("OTHER", 999) + Row("NEW", 600);
  for (int i = 0; i < 8; ++i) expected += Row("", 0);
  EXPECT_EQ(ReadFile(other), expected);
  EXPECT_EQ(Read(), OldFileFor("OLD"));
}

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
    EXPECT_TRUE(LoadScoreTable());
    EXPECT_EQ(GetScoreName(1), "AB");
    EXPECT_EQ(GetScoreValue(1), c.score) << c.file.size();
    EXPECT_EQ(ScoreTable.rows.size(), 10u);
  }
}

TEST_F(ScoreFile, AMissingFileGivesTenEmptyRowsAndTheSaveCreatesIt) {
  EXPECT_FALSE(LoadScoreTable());
  ASSERT_EQ(ScoreTable.rows.size(), 10u);
  EXPECT_EQ(GetScoreValue(HighScoreRows), 0);
  EXPECT_TRUE(SaveScoreTable());
  EXPECT_EQ(Read().size(), 60u);
}

TEST_F(ScoreFile, AnEmptyFileGivesTenEmptyRows) {
  Write("");
  EXPECT_TRUE(LoadScoreTable());
  EXPECT_EQ(ScoreTable.rows.size(), 10u);
}

TEST_F(ScoreFile, AShorterTableLeavesNoOldBytes) {
  std::string file;
  for (int i = 0; i < 30; ++i) file += Row("A LONG NAME OF A PLAYER", 1000 - i);
  Write(file);
  LoadScoreTable();
  ScoreTable.rows.resize(10);
  for (ScoreEntry& e : ScoreTable.rows) e.name = "Z";
  ASSERT_TRUE(SaveScoreTable());
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += Row("Z", 1000 - i);
  EXPECT_EQ(Read(), expected);
}

TEST_F(ScoreFile, RowLookupClampsToTheTable) {
  SetScores({30, 20, 10});
  EXPECT_EQ(GetScoreValue(3), 10);
  EXPECT_EQ(GetScoreValue(4), 10);
  EXPECT_EQ(GetScoreValue(1000), 10);
  EXPECT_EQ(GetScoreName(99), "P10");
  EXPECT_EQ(GetScoreValue(0), 30);
  EXPECT_EQ(GetScoreValue(-4), 30);
  ScoreTable.rows.clear();
  EXPECT_EQ(GetScoreValue(1), 0);
  EXPECT_EQ(GetScoreName(1), "");
}

TEST_F(ScoreFile, HighBytesInNamesSurviveTheRoundTrip) {
  const std::string file = Row("\xC8\xFF\x80Q", 12) + Row("\x01\x7F", 3);
  Write(file);
  LoadScoreTable();
  EXPECT_EQ(GetScoreName(1), "\xC8\xFF\x80Q");
  EXPECT_EQ(GetScoreName(2), "\x01\x7F");
  ScoreTable.rows.resize(2);
  SaveScoreTable();
  EXPECT_EQ(Read(), file);
}

TEST_F(ScoreFile, BinaryJunkLoadsWithoutHarm) {
  std::mt19937 random(1234);
  for (int round = 0; round < 20; ++round) {
    std::string junk(static_cast<std::size_t>(random() % 5000), '\0');
    for (char& c : junk) c = static_cast<char>(random() & 0xFF);
    Write(junk);
    EXPECT_TRUE(LoadScoreTable());
    EXPECT_GE(ScoreTable.rows.size(), 10u);
    EXPECT_LE(ScoreTable.rows.size(), 1000u);
    // Saving and loading again gives the same table.
    const std::vector<ScoreEntry> first = ScoreTable.rows;
    ASSERT_TRUE(SaveScoreTable());
    LoadScoreTable();
    ASSERT_EQ(ScoreTable.rows.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
      EXPECT_EQ(ScoreTable.rows[i].name, first[i].name);
      EXPECT_EQ(ScoreTable.rows[i].score, first[i].score);
    }
  }
}

TEST_F(ScoreFile, AFileOfMoreRowsThanTheCapShowsTheFirstAndIsNeverCutBySaving) {
  std::string file;
  for (int i = 0; i < 150000; ++i) file += Row("", i);
  Write(file);
  EXPECT_TRUE(LoadScoreTable());
  ASSERT_EQ(ScoreTable.rows.size(), 100000u);
  // The file's first 100000 rows, best first.
  EXPECT_EQ(GetScoreValue(1), 99999);
  EXPECT_EQ(GetScoreValue(100000), 0);
  std::string said;
  EXPECT_FALSE(SaveSaying(said));
  ExpectOneLineAbout(said, "more than a score table");
  EXPECT_EQ(Read(), file);

  // The same file written by another game after this one loaded a short table: the save, which
  // would merge its new row into that file, refuses rather than write only its first rows back.
  Write(OldFileFor("OLD"));
  ASSERT_TRUE(LoadScoreTable());
  InsertScore("NEW", 5000);
  Write(file);
  EXPECT_FALSE(SaveSaying(said));
  ExpectOneLineAbout(said, "more than a score table");
  EXPECT_EQ(Read(), file);

  // A file of exactly as many rows as a table holds is the table whole: it loads and saves.
  file.resize(100000 * 6);
  Write(file);
  ASSERT_TRUE(LoadScoreTable());
  ASSERT_EQ(ScoreTable.rows.size(), 100000u);
  EXPECT_EQ(InsertScore("NEW", 200000), 0);
  EXPECT_TRUE(SaveSaying(said)) << said;
  ASSERT_TRUE(LoadScoreTable());
  ASSERT_EQ(ScoreTable.rows.size(), 100000u);
  EXPECT_EQ(GetScoreName(1), "NEW");
  EXPECT_EQ(GetScoreValue(100000), 1) << "the lowest row made room";
}

TEST_F(ScoreFile, ANameOfAMegabyteRoundTripsWholeWithTheRowsAfterIt) {
  const std::string longName(std::size_t{1} << 20, 'A');
  const std::string file = Row(longName, 4321) + Row("B", 7);
  Write(file);
  EXPECT_TRUE(LoadScoreTable());
  ASSERT_EQ(ScoreTable.rows.size(), 10u);
  EXPECT_EQ(GetScoreName(1), longName);
  EXPECT_EQ(GetScoreValue(1), 4321);
  EXPECT_EQ(GetScoreName(2), "B");
  EXPECT_EQ(GetScoreValue(2), 7);
  ASSERT_TRUE(SaveScoreTable());
  std::string expected = file;
  for (int i = 0; i < 8; ++i) expected += Row("", 0);
  EXPECT_EQ(Read(), expected);
}

// A table one long name short of the read cap: whatever the game writes, the next start-up reads
// back whole. The empty rows a load pads the table with are left off when they would not fit;
// where even the rows themselves no longer fit, the save is refused and the old file stays.
TEST_F(ScoreFile, ATableNearTheCapIsSavedWholeOrRefusedNeverWrittenPastIt) {
  for (const std::size_t below : {0u, 1u, 8u, 9u, 53u, 54u, 55u, 200u}) {
    SCOPED_TRACE("the file " + std::to_string(below) + " bytes below the cap");
    const std::string longName(ScoreFileMaxBytes - below - 6, 'L');
    const std::string file = Row(longName, 999);
    for (const bool withNewRow : {false, true}) {
      Write(file);
      ASSERT_TRUE(LoadScoreTable());
      ASSERT_TRUE(GetScoreName(1) == longName);
      if (withNewRow) {
        ASSERT_EQ(InsertScore("NEW", 5), 1);
      }
      const std::vector<ScoreEntry> table = ScoreTable.rows;
      // The new row's nine bytes fit only where the file had room for them.
      const bool fits = !withNewRow || below >= 9;
      std::string said;
      EXPECT_EQ(SaveSaying(said), fits) << "new row: " << withNewRow;
      if (fits) {
        EXPECT_TRUE(said.empty()) << said;
      } else {
        ExpectOneLineAbout(said, "would grow past what a score table can hold");
        EXPECT_TRUE(Read() == file) << "the old file stays";
      }
      EXPECT_LE(Read().size(), ScoreFileMaxBytes);
      if (fits) {
        // Only as many of the empty rows at the end are left off as it takes to fit: the rest
        // are written as ever.
        const std::size_t rowsWritten = withNewRow ? file.size() + 9 : file.size();
        const std::size_t emptyRows = withNewRow ? 8 : 9;
        const std::size_t emptyRowsThatFit = std::min(emptyRows, (ScoreFileMaxBytes - rowsWritten) / 6);
        EXPECT_EQ(Read().size(), rowsWritten + 6 * emptyRowsThatFit) << "new row: " << withNewRow;
      }
      // The next start-up shows the whole table, never an empty one.
      EXPECT_TRUE(LoadScoreTable());
      ASSERT_EQ(ScoreTable.rows.size(), 10u);
      EXPECT_TRUE(GetScoreName(1) == longName) << "row 1 is " << GetScoreName(1).size() << " letters long";
      EXPECT_EQ(GetScoreValue(1), 999);
      if (fits) {
        for (std::size_t row = 0; row < table.size(); ++row) {
          EXPECT_TRUE(ScoreTable.rows[row].name == table[row].name) << "row " << row + 1;
          EXPECT_EQ(ScoreTable.rows[row].score, table[row].score) << "row " << row + 1;
        }
      }
    }
  }
  // Below the cap the padding is written as ever.
  Write(Row("AB", 500));
  LoadScoreTable();
  ASSERT_TRUE(SaveScoreTable());
  EXPECT_EQ(Read().size(), 62u);
}

// Only the empty rows a load padded the table with are left off to make room: a row with a name
// and no points is a player's, and where it would have to go too the save is refused.
TEST_F(ScoreFile, ANamedRowOfNoPointsIsNeverLeftOffToMakeRoom) {
  const std::string file = Row(std::string(ScoreFileMaxBytes - 20, 'L'), 999) + Row("ZERO", 0);  // 4 bytes to spare
  Write(file);
  ASSERT_TRUE(LoadScoreTable());
  ASSERT_EQ(InsertScore("NEW", 5), 1);
  std::string said;
  EXPECT_FALSE(SaveSaying(said));
  ExpectOneLineAbout(said, "would grow past what a score table can hold");
  EXPECT_TRUE(Read() == file) << "the old file stays";
}

// A file past the byte cap (here a large sparse one): the rows wholly inside the cap load, the
// row the cap cuts through does not (no shortened name, no wrong score), and a save refuses to
// replace a file it could not read whole.
TEST_F(ScoreFile, AFileLargerThanTheCapLoadsItsWholeRowsAndIsNeverOverwritten) {
  const std::string head = Row("FIRST", 300) + Row("SECOND", 200) + std::string(std::size_t{5} << 20, 'N');
  Write(head);
  {
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t{200} << 20), 0);  // 200 MB, the rest a hole of zero bytes
    close(fd);
  }
  EXPECT_TRUE(LoadScoreTable());
  ASSERT_EQ(ScoreTable.rows.size(), 10u);
  EXPECT_EQ(GetScoreName(1), "FIRST");
  EXPECT_EQ(GetScoreName(2), "SECOND");
  EXPECT_EQ(GetScoreName(3), "") << "the cut row is left out";
  EXPECT_EQ(GetScoreValue(3), 0);
  InsertScore("NEW", 250);
  std::string said;
  EXPECT_FALSE(SaveSaying(said));
  ExpectOneLineAbout(said, "more than a score table");
  EXPECT_EQ(std::filesystem::file_size(path), std::uintmax_t{200} << 20);
  std::ifstream in(path, std::ios::binary);
  std::string start(head.size(), '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  EXPECT_TRUE(start == head);
}

// A FIFO (which nobody writes), a directory, a device behind a link: the load opens none of
// them, so it never blocks, and gives ten empty rows.
TEST_F(ScoreFile, AnythingButARegularFileLoadsAsEmptyRowsWithoutBlocking) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  const std::vector<Case> cases = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
      {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
      {"a link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"a link to itself", [](const std::string& p) { std::filesystem::create_symlink(p, p); }},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(path);
    c.make(path);
    SetScores({5, 4, 3});
    EXPECT_FALSE(LoadScoreTable()) << c.what;
    ASSERT_EQ(ScoreTable.rows.size(), 10u) << c.what;
    for (int row = 1; row <= HighScoreRows; ++row) {
      EXPECT_EQ(GetScoreName(row), "") << c.what;
      EXPECT_EQ(GetScoreValue(row), 0) << c.what;
    }
  }
}

// Nothing but a regular file is ever replaced, by root or anyone: a FIFO, a socket, a folder or
// a device in the table's place, or a link to one, or a link that leads nowhere. The save
// refuses with one line naming it, writes nothing beside it (no lock, no temporary), and what
// is there stays what it was. Start-up reads each as an empty table without blocking.
TEST_F(ScoreFile, AnythingButARegularFileInTheTablesPlaceIsNeverReplacedNorWrittenThrough) {
  const std::string elsewhere = directory + "/elsewhere";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string said;               // in the one line
    std::vector<std::string> made;  // what the case made in the directory besides scores.dat
    bool rootOnly = false;
  };
  const std::vector<Case> cases = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, "scores.dat is a FIFO", {}},
      {"a socket",
       [&] {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
         ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         close(fd);
       },
       "scores.dat is a socket",
       {}},
      {"a folder",
       [&] {
         std::filesystem::create_directory(path);
         WriteFile(path + "/inside", "kept");
       },
       "scores.dat is a folder",
       {}},
      {"a device node",
       [&] { ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); },
       "scores.dat is a device",
       {},
       true},
      {"a link to /dev/null",
       [&] { std::filesystem::create_symlink("/dev/null", path); },
       "(a link to /dev/null) is a device",
       {}},
      {"a link to a FIFO",
       [&] {
         ASSERT_EQ(mkfifo((elsewhere + "/fifo").c_str(), 0644), 0);
         std::filesystem::create_symlink("elsewhere/fifo", path);
       },
       "(a link to " + directory + "/elsewhere/fifo) is a FIFO",
       {"elsewhere"}},
      {"a link to a folder",
       [&] { std::filesystem::create_symlink("elsewhere", path); },
       "(a link to " + directory + "/elsewhere) is a folder",
       {"elsewhere"}},
      {"a loop of two links",
       [&] {
         std::filesystem::create_symlink("other.dat", path);
         std::filesystem::create_symlink("scores.dat", directory + "/other.dat");
       },
       "too many symbolic links",
       {"other.dat"}},
      {"a link to itself", [&] { std::filesystem::create_symlink("scores.dat", path); }, "too many symbolic links", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.rootOnly && geteuid() != 0) {
      std::printf("skipped %s: making a device node needs root\n", c.what);
      continue;
    }
    for (const auto& entry : std::filesystem::directory_iterator(directory)) std::filesystem::remove_all(entry);
    std::filesystem::create_directory(elsewhere);
    WriteFile(elsewhere + "/inside", "kept");
    c.make();
    struct stat before {};
    ASSERT_EQ(lstat(path.c_str(), &before), 0);
    EXPECT_FALSE(LoadScoreTable());
    EXPECT_EQ(GetScoreName(1), "");
    InsertScore("NEW", 77);
    std::string said;
    EXPECT_FALSE(SaveSaying(said));
    ExpectOneLineAbout(said, c.said);
    struct stat after {};
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << "it is still what it was";
    EXPECT_EQ(after.st_ino, before.st_ino);
    std::vector<std::string> made = c.made;
    made.push_back("elsewhere");
    std::sort(made.begin(), made.end());
    made.erase(std::unique(made.begin(), made.end()), made.end());
    std::vector<std::string> left = Leftovers();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, made) << "nothing written beside it";
    EXPECT_EQ(ReadFile(elsewhere + "/inside"), "kept");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  }
}

// The player's own link to a file, or to a file not there yet, is saved through: the file it
// leads to gets the table, the link stays, and the next start-up reads the table back.
TEST_F(ScoreFile, ThePlayersLinkToAFileOrToAFileNotThereYetIsSavedThrough) {
  const std::string elsewhere = directory + "/elsewhere";
  const std::string target = elsewhere + "/table.dat";
  for (const bool there : {true, false}) {
    SCOPED_TRACE(there ? "a link to a file" : "a link to a file not there yet");
    std::filesystem::remove(path);
    std::filesystem::remove_all(elsewhere);
    std::filesystem::create_directory(elsewhere);
    if (there) WriteFile(target, OldFileFor("OLD"));
    std::filesystem::create_symlink("elsewhere/table.dat", path);
    LoadScoreTable();
    InsertScore("NEW", 77);
    std::string said;
    EXPECT_TRUE(SaveSaying(said));
    EXPECT_EQ(said, "");
    EXPECT_TRUE(std::filesystem::is_symlink(path)) << "the link stays a link";
    EXPECT_EQ(ReadFile(target), Read());
    EXPECT_TRUE(LoadScoreTable());
    const int row = there ? 2 : 1;
    EXPECT_EQ(GetScoreName(row), "NEW");
    EXPECT_EQ(GetScoreValue(row), 77);
  }
}

TEST_F(ScoreFile, ASymlinkedFileIsUpdatedThroughTheLinkInTheTargetsDirectory) {
  const std::string elsewhere = directory + "/shared";
  std::filesystem::create_directory(elsewhere);
  const std::string target = elsewhere + "/table.dat";
  std::ofstream(target, std::ios::binary) << OldFileFor("OLD");
  std::filesystem::create_symlink("shared/table.dat", path);  // relative, as users make them
  EXPECT_TRUE(LoadScoreTable());
  EXPECT_EQ(GetScoreName(1), "OLD");
  InsertScore("NEW", 5000);
  ASSERT_TRUE(SaveScoreTable());
  EXPECT_TRUE(std::filesystem::is_symlink(path)) << "the link stays a link";
  EXPECT_EQ(std::filesystem::read_symlink(path), "shared/table.dat");
  const std::string saved = ReadFile(target);
  EXPECT_EQ(saved.substr(0, 9), Row("NEW", 5000));
  EXPECT_EQ(Read(), saved);
  // Nothing but the table and its lock in the target's directory; nothing new beside the link.
  std::vector<std::string> there;
  for (const auto& entry : std::filesystem::directory_iterator(elsewhere)) there.push_back(entry.path().filename());
  std::sort(there.begin(), there.end());
  EXPECT_EQ(there, (std::vector<std::string>{"table.dat", "table.dat.lock"}));
  EXPECT_EQ(Leftovers(), std::vector<std::string>{"shared"});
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
  ScoreTable.rows.resize(20000, ScoreEntry{"A NAME TO FILL THE DISK", 1});
  // A file size limit makes the write fail part of the way through, as a full disk would.
  signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool result = SaveScoreTable();
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_FALSE(result);
  EXPECT_EQ(Read(), OldFile());
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ScoreFile, AProcessKilledDuringTheSaveLeavesTheOldFile) {
  Write(OldFile());
  LoadScoreTable();
  ScoreTable.rows.resize(20000, ScoreEntry{"A NAME TO FILL THE DISK", 1});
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
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child was meant to die mid-save";
  EXPECT_EQ(Read(), OldFile());
  // The next start reads the old table, and the next save goes through despite the leftover.
  LoadScoreTable();
  EXPECT_EQ(GetScoreName(1), "OLD");
  ScoreTable.rows.resize(10);
  ScoreTable.rows[0].name = "NEW";
  EXPECT_TRUE(SaveScoreTable());
  LoadScoreTable();
  EXPECT_EQ(GetScoreName(1), "NEW");
}

TEST_F(ScoreFile, AReadOnlyDirectoryFailsTheSaveAndKeepsTheOldFile) {
  Write(OldFile());
  LoadScoreTable();
  ScoreTable.rows[0].name = "NEW";
  ASSERT_EQ(chmod(directory.c_str(), 0555), 0);
  // The save runs in a child; as root the child first becomes an ordinary user, since root
  // ignores the directory's permission bits.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    _exit(SaveScoreTable() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success";
  EXPECT_EQ(Read(), OldFile());
  EXPECT_TRUE(Leftovers().empty());
}

// A table the player may write but not read (mode 0200) is not theirs to replace: the game
// starts with empty rows, and the save, which cannot read what it would merge with, refuses
// rather than write those rows over the file's.
TEST_F(ScoreFile, AFileThePlayerCannotReadIsNeverSavedOver) {
  Write(OldFile());
  ASSERT_EQ(chmod(path.c_str(), 0200), 0);
  if (getuid() == 0) {
    // As root the child becomes an ordinary user who owns the folder and the file.
    ASSERT_EQ(chown(directory.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    if (LoadScoreTable()) _exit(3);  // the file was read after all
    InsertScore("NEW", 5000);
    _exit(SaveScoreTable() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save reported success; 2: no ordinary user; 3: the file was read";
  EXPECT_EQ(Read(), OldFile());
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(ScoreFile, ANameInAMissingDirectoryFailsTheSave) {
  InitScoreTable(HighScoreRows, directory + "/missing/scores.dat");
  LoadScoreTable();
  EXPECT_FALSE(SaveScoreTable());
  EXPECT_FALSE(std::filesystem::exists(directory + "/missing"));
}

TEST_F(ScoreFile, AReadOnlyFileOrADirectoryInItsPlaceFailsTheSaveWithOneLine) {
  Write(OldFile());
  LoadScoreTable();
  InsertScore("NEW", 5000);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  std::string said;
  EXPECT_FALSE(SaveSaying(said));
  ExpectOneLineAbout(said, "read-only");
  EXPECT_EQ(Read(), OldFile());
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u) << "the user's read-only file stays read-only";
  EXPECT_TRUE(Leftovers().empty());

  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  std::ofstream(path + "/inside") << "kept";
  EXPECT_FALSE(SaveSaying(said));
  ExpectOneLineAbout(said, "scores.dat is a folder");
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(std::filesystem::file_size(path + "/inside"), 4u);
  EXPECT_TRUE(Leftovers().empty());
}

// A writable file keeps its permission bits through the replace.
TEST_F(ScoreFile, TheSaveKeepsTheFilesPermissions) {
  Write(OldFile());
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  LoadScoreTable();
  InsertScore("NEW", 5000);
  ASSERT_TRUE(SaveScoreTable());
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Modes follow the umask, as any file a program makes: a new table is 0666 less the umask, a
// replaced one keeps the mode it had, and the folder the game makes for its table is 0700.
TEST_F(ScoreFile, ModesFollowTheUmask) {
  const mode_t saved = umask(022);
  const std::string own = directory + "/data/zub";
  for (const mode_t mask : {0022, 0077, 0002, 0027, 0000, 0277}) {
    for (const mode_t existing : {0, 0640, 0604, 0600}) {
      SCOPED_TRACE(testing::Message() << std::oct << "umask " << mask << ", table " << existing);
      std::filesystem::remove_all(directory + "/data");
      std::filesystem::remove(path);
      if (existing != 0) {
        Write(OldFile());
        ASSERT_EQ(chmod(path.c_str(), existing), 0);
      }
      umask(mask);
      InitScoreTable(HighScoreRows, path);
      LoadScoreTable();
      InsertScore("NEW", 5000);
      const bool wrote = SaveScoreTable();
      InitScoreTable(HighScoreRows, own + "/scores.dat", own);  // the game's own folder, made now
      LoadScoreTable();
      const bool madeFolder = SaveScoreTable();
      umask(022);
      ASSERT_TRUE(wrote);
      ASSERT_TRUE(madeFolder);
      struct stat info {};
      ASSERT_EQ(stat(path.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, existing != 0 ? existing : 0666 & ~mask);
      ASSERT_EQ(stat(own.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 0700u);
      ASSERT_EQ(stat((own + "/scores.dat").c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
    }
  }
  umask(saved);
}

// A really full disk: a tiny file system of its own, filled up. It needs a mount, so it runs
// in a child with a mount namespace of its own (root only, as the tests run here).
TEST_F(ScoreFile, AFullDiskFailsTheSaveWithOneLineAndKeepsTheOldFile) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  const std::string disk = directory + "/disk";
  std::filesystem::create_directory(disk);
  const std::string log = directory + "/said";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0) _exit(10);
    // Inside a chroot whose root is no mount point, the tree cannot be made private, and a mount
    // made here would reach the machine's own namespace: the test is not run there.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(errno == EINVAL ? 15 : 10);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) _exit(10);
    const std::string file = disk + "/scores.dat";
    std::ofstream(file, std::ios::binary) << OldFile();
    {
      std::ofstream filler(disk + "/filler", std::ios::binary);
      const std::string block(4096, 'x');
      for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i) {
      }
    }
    InitScoreTable(HighScoreRows, file);
    LoadScoreTable();
    for (int i = 0; i < 500; ++i) ScoreTable.rows.push_back({std::string(100, 'F'), 1});
    InsertScore("NEW", 5000);
    if (std::freopen(log.c_str(), "w", stderr) == nullptr) _exit(11);
    const bool result = SaveScoreTable();
    std::fflush(stderr);
    const std::string after = ReadFile(file);
    int leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(disk)) {
      const std::string name = entry.path().filename();
      leftovers += name != "scores.dat" && name != "scores.dat.lock" && name != "filler" ? 1 : 0;
    }
    _exit(result ? 12 : after != OldFile() ? 13 : leftovers != 0 ? 14 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 15) GTEST_SKIP() << "the root is no mount point here (a chroot?), so no private mount";
  ASSERT_EQ(WEXITSTATUS(status), 0) << "10 no mount, 12 saved, 13 old file changed, 14 temporary left";
  const std::string said = ReadFile(log);
  ExpectOneLineAbout(said, "No space left on device");
}

// While another game holds the lock a step of the save waits without writing or saying
// anything, and the save goes through in the first step after the lock comes free.
TEST_F(ScoreFile, WhileAnotherGameHoldsTheLockTheSaveWaitsAndGoesThroughOnceItIsFree) {
  Write(OldFile());
  LoadScoreTable();
  InsertScore("NEW", 5000);
  LockHolder other = HoldLock(path + ".lock");
  for (int step = 0; step < 5; ++step) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(StepScoreTableSave(), SaveStep::Waiting);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Read(), OldFile());
  }
  ReleaseLock(other);
  EXPECT_EQ(StepScoreTableSave(), SaveStep::Saved);
  LoadScoreTable();
  EXPECT_EQ(GetScoreName(1), "NEW");
  EXPECT_EQ(GetScoreName(2), "OLD");
}

// A save killed while writing leaves its temporary file behind. A later save removes such files
// of its own name pattern once they are over a minute old, and only while it holds the lock;
// fresh ones, other names and links stay.
TEST_F(ScoreFile, AKilledSavesTemporaryIsRemovedOnceStaleAndOnlyUnderTheLock) {
  Write(OldFile());
  const auto age = [&](const std::string& name, int seconds, bool link) {
    const std::string file = directory + "/" + name;
    if (link) {
      std::filesystem::create_symlink("scores.dat", file);
    } else {
      WriteFile(file, std::string(1000, 'T'));
    }
    timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
  };
  age(".zub-save.aB3xY9", 120, false);  // a killed save's, two minutes old: removed
  age(".zub-save.Zz0000", 61 * 60, false);
  age(".zub-save.Qw12Er", 20, false);     // perhaps still being written by another game: kept
  age(".zub-save.toolong", 120, false);   // not the pattern
  age(".scores.dat.aB3xY9", 120, false);  // an earlier version's name for its temporaries
  age(".scores.dat.Zz0000", 61 * 60, false);
  age(".scores.dat.Qw12Er", 20, false);    // perhaps still being written by an old game: kept
  age(".scores.dat.toolong", 120, false);  // not the pattern
  age(".scores.dat.ab-cd1", 120, false);
  age(".other.dat.aB3xY9", 120, false);
  age("scores.dat.aB3xY9", 120, false);
  age(".scores.dat.LnK123", 120, true);  // a link is never removed
  const std::vector<std::string> kept = {".other.dat.aB3xY9",  ".scores.dat.LnK123",  ".scores.dat.Qw12Er",
                                         ".scores.dat.ab-cd1", ".scores.dat.toolong", ".zub-save.Qw12Er",
                                         ".zub-save.toolong",  "scores.dat.aB3xY9"};
  LoadScoreTable();
  InsertScore("NEW", 5000);
  LockHolder other = HoldLock(path + ".lock");
  EXPECT_EQ(StepScoreTableSave(), SaveStep::Waiting);
  EXPECT_TRUE(std::filesystem::exists(directory + "/.zub-save.aB3xY9")) << "removed without the lock";
  ReleaseLock(other);
  EXPECT_EQ(StepScoreTableSave(), SaveStep::Saved);
  std::vector<std::string> left = Leftovers();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, kept);
}

// Two games that loaded the same table, each with a new row, saving at the same moment: the
// lock and the re-read keep both rows.
TEST_F(ScoreFile, TwoGamesSavingAtOnceBothKeepTheirRows) {
  for (int round = 0; round < 20; ++round) {
    Write(OldFile());
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> games;
    for (int game = 0; game < 2; ++game) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(go[1]);
        LoadScoreTable();
        InsertScore(game == 0 ? "FIRST" : "SECOND", 500 + game);
        char start = 0;
        if (read(go[0], &start, 1) != 0) _exit(3);  // both wait here until the pipe closes
        _exit(SaveScoreTable() ? 0 : 1);
      }
      games.push_back(child);
    }
    close(go[0]);
    close(go[1]);
    for (pid_t game : games) {
      int status = 0;
      waitpid(game, &status, 0);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    LoadScoreTable();
    EXPECT_EQ(GetScoreName(1), "OLD") << "round " << round;
    EXPECT_EQ(GetScoreName(2), "SECOND") << "round " << round;
    EXPECT_EQ(GetScoreValue(2), 501) << "round " << round;
    EXPECT_EQ(GetScoreName(3), "FIRST") << "round " << round;
    EXPECT_EQ(GetScoreValue(3), 500) << "round " << round;
    EXPECT_EQ(ScoreTable.rows.size(), 10u);
    EXPECT_TRUE(Leftovers().empty());
  }
}

// Is `bytes` a table some saver below wrote: ten rows, each a name of letters and a score?
bool IsWholeTable(const std::string& bytes) {
  std::size_t at = 0;
  for (int row = 0; row < 10; ++row) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos || end + 6 > bytes.size()) return false;
    for (std::size_t i = at; i < end; ++i) {
      if (bytes[i] < 'A' || bytes[i] > 'Z') return false;
    }
    at = end + 6;
  }
  return at == bytes.size();
}

// Savers keep saving while a reader reads the file as fast as it can: the reader only ever
// sees a whole table, never an empty or torn one.
TEST_F(ScoreFile, AReaderNeverSeesAnEmptyOrTornFileWhileGamesSave) {
  Write(OldFile());
  std::vector<pid_t> savers;
  for (int game = 0; game < 2; ++game) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0; i < 150; ++i) {
        LoadScoreTable();
        InsertScore(std::string(static_cast<std::size_t>(1 + i % 13), game == 0 ? 'A' : 'B'), 1000 + i);
        if (!SaveScoreTable()) _exit(1);
      }
      _exit(0);
    }
    savers.push_back(child);
  }
  long reads = 0;
  long bad = 0;
  std::string firstBad;
  for (;;) {
    int status = 0;
    bool running = false;
    for (pid_t& saver : savers) {
      if (saver > 0 && waitpid(saver, &status, WNOHANG) == 0) running = true;
    }
    if (!running) break;
    const std::string bytes = ReadFile(path);
    ++reads;
    if (!IsWholeTable(bytes)) {
      if (bad++ == 0) firstBad = bytes;
    }
  }
  EXPECT_GT(reads, 100);
  EXPECT_EQ(bad, 0) << "of " << reads << " reads; the first had " << firstBad.size() << " bytes";
  LoadScoreTable();
  EXPECT_EQ(GetScoreValue(1), 1149);
}

// A saver killed at any moment of its save (holding the lock, writing its temporary, renaming)
// leaves the old table or the new one, never an empty or torn file, and the next save goes on.
TEST_F(ScoreFile, ASaverKilledAtAnyMomentLeavesTheOldOrTheNewTable) {
  std::mt19937 random(77);
  std::string oldFile = OldFile();
  int sawOld = 0;
  int sawNew = 0;
  for (int round = 0; round < 60; ++round) {
    Write(oldFile);
    LoadScoreTable();
    // A big table makes the write take a while, so the kill lands at every step.
    for (int i = 0; i < 3000; ++i) ScoreTable.rows.push_back({"FILLER", 0});
    InsertScore("NEW", 5000);
    const std::string newFile = [] {
      std::string file;
      for (const ScoreEntry& e : ScoreTable.rows) file += Row(e.name, e.score);
      return file;
    }();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(SaveScoreTable() ? 0 : 1);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string after = Read();
    ASSERT_TRUE(after == oldFile || after == newFile) << "round " << round << ": " << after.size() << " bytes";
    (after == oldFile ? sawOld : sawNew) += 1;
  }
  EXPECT_GT(sawOld, 0) << "no kill landed before the rename (" << sawNew << " after it)";
  // Killed savers leave at most their temporaries; the lock is free and the next save works.
  Write(oldFile);
  LoadScoreTable();
  InsertScore("AFTER", 7000);
  EXPECT_TRUE(SaveScoreTable());
  LoadScoreTable();
  EXPECT_EQ(GetScoreName(1), "AFTER");
}

}  // namespace
