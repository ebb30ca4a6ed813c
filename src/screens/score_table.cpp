// The high-score table and scores.dat: rows of name, CR LF and a little-endian 32-bit score.
#include "screens/score_table.h"

#include <cstddef>

#include "platform/platform.h"

std::vector<ScoreEntry> ScoreTable;
int ScoreTableRows = 0;
std::string ScoreFileName;

namespace {

constexpr int DefaultRows = 10;
// A damaged or foreign scores.dat is read only this far: the table never grows past
// MaxRowsRead rows and never looks past the first MaxBytesRead bytes, however big the file.
constexpr std::size_t MaxRowsRead = 1000;
constexpr std::size_t MaxBytesRead = 1 << 20;

constexpr unsigned char Cr = 0x0D;
constexpr unsigned char Lf = 0x0A;

void PadWithEmptyRows() {
  while (static_cast<int>(ScoreTable.size()) < ScoreTableRows) ScoreTable.push_back({});
}

// A name runs up to a CR, an LF, a NUL or the end; a CR takes one LF after it along.
std::string ReadName(const std::string& bytes, std::size_t end, std::size_t& at) {
  const std::size_t start = at;
  while (at < end) {
    const unsigned char c = static_cast<unsigned char>(bytes[at]);
    if (c == Cr || c == Lf || c == 0) break;
    ++at;
  }
  std::string name = bytes.substr(start, at - start);
  if (at < end) {
    const unsigned char ending = static_cast<unsigned char>(bytes[at]);
    ++at;
    if (ending == Cr && at < end && static_cast<unsigned char>(bytes[at]) == Lf) ++at;
  }
  return name;
}

// Four bytes, low first; when the file ends early the missing high bytes are zero.
int32_t ReadScore(const std::string& bytes, std::size_t end, std::size_t& at) {
  uint32_t value = 0;
  for (int shift = 0; shift < 32 && at < end; shift += 8, ++at) {
    value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << shift;
  }
  return static_cast<int32_t>(value);
}

const ScoreEntry* RowAt(int row) {
  if (ScoreTable.empty()) return nullptr;
  if (row < 1) row = 1;
  if (row > static_cast<int>(ScoreTable.size())) row = static_cast<int>(ScoreTable.size());
  return &ScoreTable[static_cast<std::size_t>(row - 1)];
}

}  // namespace

void InitScoreTable(int rows, const std::string& fileName) {
  ScoreTableRows = rows;
  ScoreFileName = fileName;
}

int LoadScoreTable() {
  std::string bytes;
  if (!ReadWholeFile(ScoreFileName, bytes)) {
    ScoreTable.clear();
    PadWithEmptyRows();
    return 0;
  }
  ScoreTable.clear();
  const std::size_t end = bytes.size() < MaxBytesRead ? bytes.size() : MaxBytesRead;
  std::size_t at = 0;
  while (at < end && ScoreTable.size() < MaxRowsRead) {
    ScoreEntry entry;
    entry.name = ReadName(bytes, end, at);
    entry.score = ReadScore(bytes, end, at);
    ScoreTable.push_back(std::move(entry));
  }
  PadWithEmptyRows();
  return 1;
}

int SaveScoreTable() {
  std::string bytes;
  for (const ScoreEntry& entry : ScoreTable) {
    bytes += entry.name;
    bytes += static_cast<char>(Cr);
    bytes += static_cast<char>(Lf);
    const uint32_t value = static_cast<uint32_t>(entry.score);
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
  }
  // Written beside the file and renamed over it: a crash mid-save leaves the old table or the new one.
  return ReplaceFileAtomically(ScoreFileName, bytes) ? 1 : 0;
}

int InsertScore(const std::string& name, int32_t score) {
  if (ScoreTableRows == 0) ScoreTableRows = DefaultRows;
  int better = 0;
  for (const ScoreEntry& entry : ScoreTable) {
    if (entry.score > score) ++better;
  }
  if (better < ScoreTableRows) {
    // Only strictly better rows stay above, so the newest of equal scores goes on top.
    ScoreTable.insert(ScoreTable.begin() + better, ScoreEntry{name, score});
    ScoreTable.pop_back();
  }
  return better;
}

std::string GetScoreName(int row) {
  const ScoreEntry* entry = RowAt(row);
  return entry == nullptr ? std::string() : entry->name;
}

int32_t GetScoreValue(int row) {
  const ScoreEntry* entry = RowAt(row);
  return entry == nullptr ? 0 : entry->score;
}
