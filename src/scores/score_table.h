// The high-score table and its file: rows of name and score, best first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ScoreEntry {
  std::string name;  // single-byte characters, may be empty
  int32_t score = 0;
};

constexpr int HighScoreRows = 10;  // the rows of the game's table

// A damaged or foreign scores.dat is read only this far: never more than ScoreFileMaxBytes bytes
// and ScoreFileMaxRows rows, however big the file. A real table is ten short rows; the room above
// that keeps odd but honest files (a name of a megabyte, a few thousand rows) whole. A save never
// writes more than a load reads.
constexpr std::size_t ScoreFileMaxRows = 100000;
constexpr std::size_t ScoreFileMaxBytes = std::size_t{4} << 20;

// What the table knows of its file between a load and a save: what the file held when it was
// last read or written, to tell whether another game has saved since, the rows inserted since
// then, and the save that waits for another game's lock.
struct ScoreFileState {
  bool read = false;                     // the last load read the file whole, or a save wrote it
  std::string bytes;                     // what it held then
  bool cut = false;                      // the file went past the caps; its rows are not all in the table
  std::vector<ScoreEntry> addedEntries;  // rows InsertScore placed since then
  bool saveWaiting = false;              // a save waits for another game's lock
  uint32_t saveGivesUpAt = 0;            // the tick count at which it gives up
};

struct HighScoreTable {
  std::vector<ScoreEntry> rows;  // row 1 first
  int rowCount = HighScoreRows;  // rows the table is meant to hold
  std::string fileName;          // the file, e.g. "scores.dat" in the current directory
  std::string folder;            // the file's folder when it is the game's own: made (mode 0700) by a
                                 // save when missing, and used only while it is the player's alone;
                                 // empty: the file's folder is the player's choice, never made
  ScoreFileState file;
};
extern HighScoreTable ScoreTable;  // the table as loaded, played into and saved; start-up loads it

// Starts the table over for the file: no rows, nothing known of the file, no save under way.
void InitScoreTable(int rows, const std::string& fileName, const std::string& folder = "");
// True when the file was read, false when it is missing, unreadable, not a regular file or in a
// place the file rules refuse (platform/files.h: another user's link, folder or file), which all
// give empty rows without a word (the save says why it refuses). Reads never block and stop at a
// cap; a row the cap cuts through is left out. The rows are put in order, best first, as the file
// had them among equal scores.
bool LoadScoreTable();
// Writes the table to the file, atomically and under a lock, after making the table's folder
// when it has one that is missing. If another game has saved since this one loaded, the rows
// inserted since go into that game's table instead. Saved when written; Failed when not, said in
// one line on stderr, with the old file as it was: also when the file rules refuse the place
// (platform/files.h), when something other than a regular file is in the file's place, when the
// file holds more than the load could read, which a save would throw away, and when the table
// would grow past what the next load reads. The save goes in steps that never wait, so that the
// game keeps drawing frames meanwhile: each call tries the lock once, and while another game
// holds it the call returns Waiting (nothing written, nothing said), up to SavePatienceMs from
// the save's first try. Saved or Failed end the save, and the next call begins a new one.
enum class SaveStep { Saved, Failed, Waiting };
SaveStep StepScoreTableSave();
constexpr uint32_t SavePatienceMs =
    10000;  // a save holds the lock for a moment; one held longer belongs to a hung game
// Places the row below every strictly better one; its position counted from 0, rowCount or
// more when it is not placed.
int InsertScore(const std::string& name, int32_t score);
std::string GetScoreName(int row);  // row from 1; past the end reads the last row
int32_t GetScoreValue(int row);
