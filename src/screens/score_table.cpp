// The high-score table and scores.dat: rows of name, CR LF and a little-endian 32-bit score.
#include "screens/score_table.h"

#include <cstddef>
#include <cstdio>

#include "platform/platform.h"

HighScoreTable ScoreTable;

namespace {

// A damaged or foreign scores.dat is read only this far: never more than MaxBytesRead bytes
// and MaxRowsRead rows, however big the file. A real table is ten short rows; the room above
// that keeps odd but honest files (a name of a megabyte, a few thousand rows) whole.
constexpr std::size_t MaxRowsRead = 100000;
constexpr std::size_t MaxBytesRead = std::size_t{4} << 20;

constexpr unsigned char Cr = 0x0D;
constexpr unsigned char Lf = 0x0A;

// What the last load or save found in the file, to tell whether another game has saved since.
FileRead LoadedRead = FileRead::Missing;
std::string LoadedBytes;
bool LoadedCut = false;                // the file went past the caps; its rows are not all in the table
std::vector<ScoreEntry> AddedEntries;  // rows InsertScore placed since then

void PadWithEmptyRows(std::vector<ScoreEntry>& table) {
  while (static_cast<int>(table.size()) < ScoreTable.rowCount) table.push_back({});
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

// The rows of the file's bytes. When the bytes are only the start of a larger file, the row
// the cut runs through is left out rather than read as a shorter name and a wrong score.
std::vector<ScoreEntry> ParseRows(const std::string& bytes, bool bytesCut, bool& cut) {
  std::vector<ScoreEntry> rows;
  cut = bytesCut;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (rows.size() == MaxRowsRead) {
      cut = true;
      break;
    }
    ScoreEntry entry;
    entry.name = ReadName(bytes, bytes.size(), at);
    const std::size_t scoreStart = at;
    entry.score = ReadScore(bytes, bytes.size(), at);
    const bool whole = at - scoreStart == 4 && (at < bytes.size() || !bytesCut);
    if (bytesCut && !whole) break;
    rows.push_back(std::move(entry));
  }
  PadWithEmptyRows(rows);
  return rows;
}

std::string FileBytes(const std::vector<ScoreEntry>& table) {
  std::string bytes;
  for (const ScoreEntry& entry : table) {
    bytes += entry.name;
    bytes += static_cast<char>(Cr);
    bytes += static_cast<char>(Lf);
    const uint32_t value = static_cast<uint32_t>(entry.score);
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
  }
  return bytes;
}

// Only strictly better rows stay above, so the newest of equal scores goes on top.
int PlaceRow(std::vector<ScoreEntry>& table, const ScoreEntry& entry) {
  int better = 0;
  for (const ScoreEntry& row : table) {
    if (row.score > entry.score) ++better;
  }
  if (better < ScoreTable.rowCount) {
    table.insert(table.begin() + better, entry);
    table.pop_back();
  }
  return better;
}

const ScoreEntry* RowAt(int row) {
  if (ScoreTable.rows.empty()) return nullptr;
  if (row < 1) row = 1;
  if (row > static_cast<int>(ScoreTable.rows.size())) row = static_cast<int>(ScoreTable.rows.size());
  return &ScoreTable.rows[static_cast<std::size_t>(row - 1)];
}

int FailSave(const std::string& reason) {
  std::fprintf(stderr, "zub: the high scores were not saved: %s; the old file is left as it was\n", reason.c_str());
  return 0;
}

}  // namespace

void InitScoreTable(int rows, const std::string& fileName, const std::string& folder) {
  ScoreTable.rowCount = rows;
  ScoreTable.fileName = fileName;
  ScoreTable.folder = folder;
}

int LoadScoreTable() {
  std::string bytes;
  const FileRead read = ReadRegularFile(ScoreTable.fileName, MaxBytesRead, bytes);
  AddedEntries.clear();
  LoadedRead = read;
  LoadedCut = false;
  if (read != FileRead::Read && read != FileRead::TooLarge) {
    // Missing, unreadable, or not a file at all (a FIFO, a device, a directory): no rows.
    LoadedBytes.clear();
    ScoreTable.rows.clear();
    PadWithEmptyRows(ScoreTable.rows);
    return 0;
  }
  ScoreTable.rows = ParseRows(bytes, read == FileRead::TooLarge, LoadedCut);
  LoadedBytes = std::move(bytes);
  return 1;
}

int SaveScoreTable() {
  std::string error;
  if (!MakePrivateFolder(ScoreTable.folder, &error)) return FailSave(error);
  const int lock = LockForUpdate(ScoreTable.fileName, &error);
  if (lock < 0) return FailSave(error);
  // Under the lock, the file is read again: if another game has saved since this one loaded,
  // this game's new rows go into that table, so both games keep their scores.
  std::string bytes;
  const std::string target = SaveTarget(ScoreTable.fileName);
  const FileRead read = ReadRegularFile(target, MaxBytesRead, bytes);
  if (read == FileRead::Failed) {
    Unlock(lock);
    return FailSave(target + " cannot be read");
  }
  if (read == FileRead::TooLarge || (read == FileRead::Read && LoadedCut && bytes == LoadedBytes)) {
    // Only part of it could be read: writing the table would throw the rest away.
    Unlock(lock);
    return FailSave(target + " holds more than a score table can (" + std::to_string(MaxBytesRead) + " bytes or " +
                    std::to_string(MaxRowsRead) + " rows)");
  }
  std::vector<ScoreEntry> table = ScoreTable.rows;
  if (read == FileRead::Read && !(LoadedRead == FileRead::Read && bytes == LoadedBytes)) {
    bool cut = false;
    table = ParseRows(bytes, false, cut);
    if (cut) {
      Unlock(lock);
      return FailSave(target + " holds more than a score table can (" + std::to_string(MaxRowsRead) + " rows)");
    }
    for (const ScoreEntry& entry : AddedEntries) PlaceRow(table, entry);
  }
  std::string written = FileBytes(table);
  const bool saved = ReplaceFileAtomically(ScoreTable.fileName, written, &error);
  Unlock(lock);
  if (!saved) return FailSave(error);
  ScoreTable.rows = std::move(table);
  AddedEntries.clear();
  LoadedRead = FileRead::Read;
  LoadedBytes = std::move(written);
  LoadedCut = false;
  return 1;
}

int InsertScore(const std::string& name, int32_t score) {
  if (ScoreTable.rowCount == 0) ScoreTable.rowCount = HighScoreRows;
  const ScoreEntry entry{name, score};
  const int position = PlaceRow(ScoreTable.rows, entry);
  if (position < ScoreTable.rowCount) AddedEntries.push_back(entry);
  return position;
}

std::string GetScoreName(int row) {
  const ScoreEntry* entry = RowAt(row);
  return entry == nullptr ? std::string() : entry->name;
}

int32_t GetScoreValue(int row) {
  const ScoreEntry* entry = RowAt(row);
  return entry == nullptr ? 0 : entry->score;
}
