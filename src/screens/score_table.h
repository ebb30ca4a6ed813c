// The high-score table and its file: rows of name and score, best first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScoreEntry {
  std::string name;  // single-byte characters, may be empty
  int32_t score = 0;
};

extern std::vector<ScoreEntry> ScoreTable;  // row 1 first
extern int ScoreTableRows;                  // rows the table is meant to hold (10)
extern std::string ScoreFileName;           // "scores.dat" in the current directory

void InitScoreTable(int rows, const std::string& fileName);
// 1 when the file was read, 0 when it is missing, unreadable or not a regular file (table:
// empty rows). Reads never block and stop at a cap; a row the cap cuts through is left out.
int LoadScoreTable();
// Writes the table to the file, atomically and under a lock. If another game has saved since
// this one loaded, the rows inserted since go into that game's table instead. 1 when written;
// 0 when not, said in one line on stderr, with the old file as it was (also when the file holds
// more than the load could read, which a save would throw away).
int SaveScoreTable();
int InsertScore(const std::string& name,
                int32_t score);     // position counted from 0; ScoreTableRows or more = not placed
std::string GetScoreName(int row);  // row from 1; past the end reads the last row
int32_t GetScoreValue(int row);
