// The high-score table and scores.dat: rows of name, CR LF and a little-endian 32-bit score.
#include "scores/score_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "platform/files.h"
#include "platform/platform.h"  // the clock a waiting save keeps

HighScoreTable ScoreTable;

namespace {

constexpr std::size_t MaxRowsRead = ScoreFileMaxRows;
constexpr std::size_t MaxBytesRead = ScoreFileMaxBytes;

constexpr unsigned char Cr = 0x0D;
constexpr unsigned char Lf = 0x0A;

constexpr std::size_t RowEndBytes = 6;  // CR LF and the score

void PadWithEmptyRows(std::vector<ScoreEntry>& table) {
  while (static_cast<int>(table.size()) < ScoreTable.rowCount) table.push_back({});
}

bool IsEmptyRow(const ScoreEntry& entry) {
  return entry.name.empty() && entry.score == 0;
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

// The rows of the file's bytes, padded and put in order, best first: a damaged or edited file
// shows as the game would have kept it, and its tenth row is the one a new score must beat.
// Equal scores keep the file's order, the padding below them. When the bytes are only the start
// of a larger file, the row the cut runs through is left out rather than read as a shorter name
// and a wrong score.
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
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
  return rows;
}

std::size_t FileSize(const std::vector<ScoreEntry>& table, std::size_t rows) {
  std::size_t size = 0;
  for (std::size_t row = 0; row < rows; ++row) size += table[row].name.size() + RowEndBytes;
  return size;
}

// The rows a save writes: all of them, unless the file would then be larger than a load reads.
// Then the empty rows at the end that a load pads a short table with are left off (the next
// load puts them back), so a table the game has read always fits again when it is written.
std::size_t RowsToWrite(const std::vector<ScoreEntry>& table) {
  std::size_t rows = table.size();
  std::size_t size = FileSize(table, rows);
  const std::size_t padded = static_cast<std::size_t>(std::max(ScoreTable.rowCount, 0));
  while (size > MaxBytesRead && rows > 0 && rows <= padded && IsEmptyRow(table[rows - 1])) {
    size -= RowEndBytes;
    --rows;
  }
  return rows;
}

std::string FileBytes(const std::vector<ScoreEntry>& table, std::size_t rows) {
  std::string bytes;
  bytes.reserve(FileSize(table, rows));
  for (std::size_t row = 0; row < rows; ++row) {
    const ScoreEntry& entry = table[row];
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

// Says why the table was not saved, in one line; false.
bool FailSave(const std::string& reason) {
  std::fprintf(stderr, "zub: the high scores were not saved: %s; the old file is left as it was\n", reason.c_str());
  ShowFaultToPlayer("The high scores were not saved: " + reason + ". The old file is left as it was.");
  return false;
}

}  // namespace

void InitScoreTable(int rows, const std::string& fileName, const std::string& folder) {
  ScoreTable = HighScoreTable{};
  ScoreTable.rowCount = rows;
  ScoreTable.fileName = fileName;
  ScoreTable.folder = folder;
}

namespace {

PlaceNeeds NeedsFor(bool save) {
  PlaceNeeds needs;
  needs.save = save;
  needs.ownFolder = !ScoreTable.folder.empty();
  return needs;
}

// The place closed whichever way the save ends.
struct OpenPlace {
  FilePlace place;
  ~OpenPlace() { CloseFilePlace(place); }
};

}  // namespace

bool LoadScoreTable() {
  std::string bytes;
  std::string reason;
  OpenPlace open;
  FileRead read = FileRead::Missing;
  // A place refused (another user's link or folder) reads as no file at all; the save says why.
  if (OpenFilePlace(ScoreTable.fileName, NeedsFor(false), open.place, reason)) {
    read = ReadPlacedFile(open.place, MaxBytesRead, bytes, reason);
  }
  ScoreFileState& file = ScoreTable.file;
  file.addedEntries.clear();
  file.read = read == FileRead::Read;
  file.cut = false;
  if (read != FileRead::Read && read != FileRead::TooLarge) {
    // Missing, unreadable, refused, or not a file at all (a FIFO, a device, a folder): no rows.
    file.bytes.clear();
    ScoreTable.rows.clear();
    PadWithEmptyRows(ScoreTable.rows);
    return false;
  }
  ScoreTable.rows = ParseRows(bytes, read == FileRead::TooLarge, file.cut);
  file.bytes = std::move(bytes);
  return true;
}

namespace {

// The save once the lock is held: the file read again, merged, checked against the caps and
// written, all in the place's one folder. True when written; false when not, said in one line.
bool SaveUnderLock(const FilePlace& place) {
  ScoreFileState& file = ScoreTable.file;
  std::string bytes;
  std::string reason;
  const FileRead read = ReadPlacedFile(place, MaxBytesRead, bytes, reason);
  if (read == FileRead::Failed || read == FileRead::Refused || read == FileRead::NotRegular) return FailSave(reason);
  const std::string tooMuch = place.asked + " holds more than a score table can (" + std::to_string(MaxBytesRead) +
                              " bytes or " + std::to_string(MaxRowsRead) + " rows)";
  if (read == FileRead::TooLarge || (read == FileRead::Read && file.cut && bytes == file.bytes)) {
    // Only part of it could be read: writing the table would throw the rest away.
    return FailSave(tooMuch);
  }
  // If another game has saved since this one loaded, this game's new rows go into that table,
  // so both games keep their scores.
  std::vector<ScoreEntry> table = ScoreTable.rows;
  if (read == FileRead::Read && !(file.read && bytes == file.bytes)) {
    bool cut = false;
    table = ParseRows(bytes, false, cut);
    if (cut) return FailSave(tooMuch);
    for (const ScoreEntry& entry : file.addedEntries) PlaceRow(table, entry);
  }
  // The next start-up must read back whole what is written now.
  const std::size_t rows = RowsToWrite(table);
  if (FileSize(table, rows) > MaxBytesRead || rows > MaxRowsRead) {
    return FailSave(place.asked + " would grow past what a score table can hold (" + std::to_string(MaxBytesRead) +
                    " bytes or " + std::to_string(MaxRowsRead) + " rows)");
  }
  // Saves killed in the middle of writing left their temporary files; none is being written now.
  RemoveStaleTemporaries(place);
  std::string written = FileBytes(table, rows);
  if (!ReplacePlacedFile(place, written, reason)) return FailSave(reason);
  ScoreTable.rows = std::move(table);
  file.addedEntries.clear();
  file.read = true;
  file.bytes = std::move(written);
  file.cut = false;
  return true;
}

}  // namespace

SaveStep StepScoreTableSave() {
  ScoreFileState& file = ScoreTable.file;
  std::string reason;
  // Each try settles the place afresh and holds its folder open until the try ends: the lock,
  // the read, the temporary and the rename then all happen in that one folder.
  OpenPlace open;
  if (!OpenFilePlace(ScoreTable.fileName, NeedsFor(true), open.place, reason)) {
    file.saveWaiting = false;
    FailSave(reason);
    return SaveStep::Failed;
  }
  FileLock lock;
  const LockTaken taken = TryLockPlace(open.place, lock, reason);
  if (taken == LockTaken::Held) {
    const uint32_t now = TickCount();
    if (!file.saveWaiting) {
      file.saveWaiting = true;
      file.saveGivesUpAt = now + SavePatienceMs;
    }
    if (static_cast<int32_t>(now - file.saveGivesUpAt) < 0) return SaveStep::Waiting;
    file.saveWaiting = false;
    FailSave(reason + " that does not let go");
    return SaveStep::Failed;
  }
  file.saveWaiting = false;
  if (taken != LockTaken::Taken) {
    FailSave(reason);
    return SaveStep::Failed;
  }
  const bool saved = SaveUnderLock(open.place);
  Unlock(lock);
  return saved ? SaveStep::Saved : SaveStep::Failed;
}

int InsertScore(const std::string& name, int32_t score) {
  const ScoreEntry entry{name, score};
  const int position = PlaceRow(ScoreTable.rows, entry);
  if (position < ScoreTable.rowCount) ScoreTable.file.addedEntries.push_back(entry);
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
