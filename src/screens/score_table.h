// The high-score table and its file: rows of name and score, best first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScoreEntry {
  std::string name;   // single-byte characters, may be empty
  int32_t score = 0;
};

extern std::vector<ScoreEntry> ScoreTable;  // row 1 first
extern int ScoreTableRows;                  // rows the table is meant to hold (10)
extern std::string ScoreFileName;           // "scores.dat" in the current directory

void InitScoreTable(int rows, const std::string& fileName);
int LoadScoreTable();   // 1 when the file was read, 0 when it could not be opened (table: empty rows)
int SaveScoreTable();   // 1 when written, 0 when it could not be (the old file stays as it was)
int InsertScore(const std::string& name, int32_t score);  // position counted from 0; ScoreTableRows or more = not placed
std::string GetScoreName(int row);  // row from 1; past the end reads the last row
int32_t GetScoreValue(int row);
