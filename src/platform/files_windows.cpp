// Files and the high-score table's place on Windows, behind files.h: wide-character names
// (UTF-8 turned into UTF-16 in utf16_windows.h), the table's folder held open without delete
// sharing so that it cannot be renamed or removed while the place is in use, LockFileEx on the
// lock file, and a save written to a temporary beside the table, flushed and moved over it.
//
// Where Windows differs from the rules in files.h:
// - Symbolic links and junctions (reparse points) in the folders on the way are followed as
//   Windows follows them (a profile's folders may be redirected that way); a reparse point in the
//   table's own name, or the lock's, is never followed: it is refused.
// - Owners are not compared: a Windows user's %APPDATA% is private to the user by its access
//   list, and no folder counts as one that others may write. OwnerOfName says Player for
//   anything that is there.
// - A file has no mode: a new table gets the access list its folder hands down, and a file
//   marked read-only is refused as a read-only file is elsewhere.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/utf16_windows.h"

namespace {

std::string Describe(const std::string& what, DWORD error) {
  return what + " (" + SystemMessage(error) + ")";
}

std::string NotAFile(const std::string& shown, const char* kind) {
  return shown + " is " + kind + ", and only a regular file is read or replaced as a score table";
}

// A file as a message names it: as the player asked for it (the place's `shown` is the folder's
// final path, which the calls use).
std::string Named(const FilePlace& place) {
  return place.asked;
}

// Another name beside the place's file, as a message names it.
std::string NamedBeside(const FilePlace& place, const std::string& name) {
  return place.asked.substr(0, place.asked.size() - place.name.size()) + name;
}

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// The folder part of a path ("." for none) and the last name in it.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) {
    // "C:scores.dat" is scores.dat in drive C's working directory.
    const bool drive = path.size() >= 2 && path[1] == ':';
    folder = drive ? path.substr(0, 2) : ".";
    name = drive ? path.substr(2) : path;
    return;
  }
  folder = path.substr(0, slash + 1);  // the root's separator stays ("C:\", "\")
  while (folder.size() > 1 && IsSeparator(folder.back()) && folder[folder.size() - 2] != ':') folder.pop_back();
  name = path.substr(slash + 1);
}

// The folder's path as the system has it now, without the "\\?\" of a final path.
std::wstring FinalPath(HANDLE folder, const std::wstring& fallback) {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(folder, path.data(), static_cast<DWORD>(path.size()), VOLUME_NAME_DOS);
  if (length >= path.size()) {
    path.resize(length + 1);
    length = GetFinalPathNameByHandleW(folder, path.data(), static_cast<DWORD>(path.size()), VOLUME_NAME_DOS);
  }
  if (length == 0 || length >= path.size()) {
    std::wstring full(MAX_PATH, L'\0');
    const DWORD got = GetFullPathNameW(fallback.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (got == 0 || got >= full.size()) return fallback;
    full.resize(got);
    return full;
  }
  path.resize(length);
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
  if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

std::wstring Inside(const std::wstring& folder, const std::string& name) {
  std::wstring path = folder;
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path + Utf16FromUtf8(name);
}

std::wstring FolderOf(const FilePlace& place) {
  const std::string& shown = place.shown;
  return Utf16FromUtf8(shown.substr(0, shown.size() - place.name.size()));
}

std::wstring PathOf(const FilePlace& place, const std::string& name) {
  return Inside(FolderOf(place), name);
}

// What is in a name's place: nothing, a regular file, or the kind of thing that is no file.
enum class Kind { Missing, File, Folder, Link, Device, Unknown };

Kind KindAt(const std::wstring& path, WIN32_FILE_ATTRIBUTE_DATA* data = nullptr, DWORD* error = nullptr) {
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes)) {
    const DWORD failed = GetLastError();
    if (error != nullptr) *error = failed;
    return failed == ERROR_FILE_NOT_FOUND || failed == ERROR_PATH_NOT_FOUND ? Kind::Missing : Kind::Unknown;
  }
  if (data != nullptr) *data = attributes;
  if ((attributes.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return Kind::Link;
  if ((attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Kind::Folder;
  if ((attributes.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) return Kind::Device;
  return Kind::File;
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Folder:
      return "a folder";
    case Kind::Link:
      return "a symbolic link or junction";
    case Kind::Device:
      return "a device";
    default:
      return "not a regular file";
  }
}

// Makes the folder and every missing one above it; true when it is there as a folder.
bool MakeFolders(const std::wstring& folder, std::string& reason) {
  DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
    reason = Utf8FromUtf16(folder.c_str()) + " is not a folder";
    return false;
  }
  const std::size_t slash = folder.find_last_of(L"\\/");
  if (slash != std::wstring::npos && slash > 0 && folder[slash - 1] != L':') {
    if (!MakeFolders(folder.substr(0, slash), reason)) return false;
  }
  if (CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) {
    attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
  }
  reason = Describe("cannot make the folder " + Utf8FromUtf16(folder.c_str()), GetLastError());
  return false;
}

// A save's temporary file is ".zub-save." and six letters or digits, as on every system; the
// earlier "." + the table's name + "." + six letters or digits are stale temporaries too.
constexpr std::string_view TemporaryPrefix = ".zub-save.";
constexpr std::size_t TemporarySuffixLength = 6;

bool HasTemporarySuffix(std::string_view name, std::size_t prefixLength) {
  if (name.size() != prefixLength + TemporarySuffixLength) return false;
  const std::string_view suffix = name.substr(prefixLength);
  return std::all_of(suffix.begin(), suffix.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

bool IsTemporaryName(std::string_view name, const std::string& table) {
  if (name.starts_with(TemporaryPrefix) && HasTemporarySuffix(name, TemporaryPrefix.size())) return true;
  const std::string earlier = "." + table + ".";
  return name.starts_with(earlier) && HasTemporarySuffix(name, earlier.size());
}

std::string LockName(const std::string& name) {
  constexpr std::size_t Limit = 255;  // NTFS takes names of up to 255 UTF-16 units
  constexpr std::string_view Suffix = ".lock";
  if (name.size() + Suffix.size() <= Limit) return name + std::string(Suffix);
  return name.substr(0, Limit - Suffix.size()) + std::string(Suffix);
}

bool WriteAll(HANDLE file, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &wrote, nullptr) || wrote == 0) return false;
    done += wrote;
  }
  return true;
}

// The identity of what goes by a name (volume and file index), for "is it still the same file".
bool IdentityOf(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
  const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  return known;
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

NameOwner OwnerOfName(const std::string& path) {
  const Kind kind = KindAt(Utf16FromUtf8(path));
  return kind == Kind::Missing || kind == Kind::Folder ? NameOwner::Nobody : NameOwner::Player;
}

bool OpenFilePlace(const std::string& path, const PlaceNeeds& needs, FilePlace& place, std::string& reason) {
  CloseFilePlace(place);
  place = FilePlace{};
  std::string folder;
  std::string name;
  SplitPath(path, folder, name);
  if (name.empty() || name == "." || name == "..") {
    reason = path + " names a folder, not a file";
    return false;
  }
  const std::wstring wideFolder = Utf16FromUtf8(folder);
  if (needs.save && needs.ownFolder && !MakeFolders(wideFolder, reason)) return false;
  // No delete sharing: while the place is open its folder cannot be renamed or removed, so
  // every name below stays in the folder that was judged.
  const HANDLE handle = CreateFileW(wideFolder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    reason = Describe("cannot open the folder " + (folder == "." ? std::string("the working directory") : folder),
                      GetLastError());
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    CloseHandle(handle);
    reason = folder + " is not a folder";
    return false;
  }
  const std::wstring real = FinalPath(handle, wideFolder);
  const std::wstring file = Inside(real, name);
  const Kind kind = KindAt(file);
  if (kind == Kind::Link) {
    CloseHandle(handle);
    reason = path + " is a symbolic link or junction, so it is not followed";
    return false;
  }
  if (needs.save && kind != Kind::Missing && kind != Kind::File) {
    CloseHandle(handle);
    reason = NotAFile(path, KindName(kind));
    return false;
  }
  place.folder = reinterpret_cast<std::intptr_t>(handle);
  place.name = name;
  place.asked = path;
  place.shown = Utf8FromUtf16(file.c_str());
  place.shared = false;
  return true;
}

void CloseFilePlace(FilePlace& place) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): files.h keeps the folder's HANDLE as an integer, free of Windows
  if (place.folder != -1) CloseHandle(reinterpret_cast<HANDLE>(place.folder));
  place.folder = -1;
}

FileRead ReadPlacedFile(const FilePlace& place, std::size_t limit, std::string& bytes, std::string& reason) {
  bytes.clear();
  const std::wstring path = PathOf(place, place.name);
  DWORD error = 0;
  const Kind kind = KindAt(path, nullptr, &error);
  if (kind == Kind::Missing) return FileRead::Missing;
  if (kind == Kind::Unknown) {
    reason = Describe("cannot read " + Named(place), error);
    return FileRead::Failed;
  }
  if (kind == Kind::Link) {
    reason = Named(place) + " became a symbolic link after its place was found, so it is not followed";
    return FileRead::Refused;
  }
  if (kind != Kind::File) {
    reason = NotAFile(Named(place), KindName(kind));
    return FileRead::NotRegular;
  }
  // Never through a link all the same, in case something else took the name in between; what
  // was opened is judged again.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD failed = GetLastError();
    if (failed == ERROR_FILE_NOT_FOUND) return FileRead::Missing;
    reason = Describe("cannot read " + Named(place), failed);
    return FileRead::Failed;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    CloseHandle(file);
    reason = NotAFile(Named(place), "not a regular file");
    return FileRead::NotRegular;
  }
  // One byte past the limit tells a file that is too large from one that just fits.
  const std::size_t want = limit + 1;
  const uint64_t size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  bytes.resize(static_cast<std::size_t>(std::min<uint64_t>(want, size + 1)));
  std::size_t got = 0;
  DWORD failed = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() >= want) break;
      bytes.resize(std::min(want, bytes.size() * 2 + 4096));  // the file grew since it was looked at
    }
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - got, 1u << 30));
    if (!ReadFile(file, bytes.data() + got, chunk, &n, nullptr)) {
      failed = GetLastError();
      break;
    }
    if (n == 0) break;
    got += n;
  }
  CloseHandle(file);
  if (failed != 0) {
    bytes.clear();
    reason = Describe("cannot read " + Named(place), failed);
    return FileRead::Failed;
  }
  bytes.resize(std::min(got, limit));
  return got > limit ? FileRead::TooLarge : FileRead::Read;
}

LockTaken TryLockPlace(const FilePlace& place, FileLock& lock, std::string& reason) {
  Unlock(lock);
  const std::string name = LockName(place.name);
  const std::wstring path = PathOf(place, name);
  const std::string shown = NamedBeside(place, name);
  const Kind kind = KindAt(path);
  if (kind != Kind::Missing && kind != Kind::File) {
    reason = shown + " is " + KindName(kind) + ", so it is not used as the lock";
    return LockTaken::Failed;
  }
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    reason = Describe("cannot create the lock file " + shown, GetLastError());
    return LockTaken::Failed;
  }
  OVERLAPPED whole{};
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
    const DWORD failed = GetLastError();
    CloseHandle(file);
    if (failed == ERROR_LOCK_VIOLATION || failed == ERROR_IO_PENDING) {
      reason = shown + " is held by another game";
      return LockTaken::Held;
    }
    reason = Describe("cannot lock " + shown, failed);
    return LockTaken::Failed;
  }
  lock.handle = reinterpret_cast<std::intptr_t>(file);
  return LockTaken::Taken;
}

void Unlock(FileLock& lock) {
  if (lock.handle == -1) return;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): files.h keeps the lock's HANDLE as an integer, free of Windows
  const HANDLE file = reinterpret_cast<HANDLE>(lock.handle);
  OVERLAPPED whole{};
  UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
  CloseHandle(file);
  lock.handle = -1;
}

void RemoveStaleTemporaries(const FilePlace& place) {
  constexpr uint64_t StaleAfter = 60ull * 10'000'000ull;  // a minute in FILETIME's 100 ns
  FILETIME nowTime{};
  GetSystemTimeAsFileTime(&nowTime);
  const uint64_t now = (static_cast<uint64_t>(nowTime.dwHighDateTime) << 32) | nowTime.dwLowDateTime;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(PathOf(place, ".*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = Utf8FromUtf16(entry.cFileName);
    if (!IsTemporaryName(name, place.name)) continue;
    // Only a plain file of that exact name is ours; a link is never followed.
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
    const uint64_t written =
        (static_cast<uint64_t>(entry.ftLastWriteTime.dwHighDateTime) << 32) | entry.ftLastWriteTime.dwLowDateTime;
    if (now > written && now - written > StaleAfter) DeleteFileW(PathOf(place, name).c_str());
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

bool ReplacePlacedFile(const FilePlace& place, const std::string& bytes, std::string& reason) {
  const std::wstring target = PathOf(place, place.name);
  WIN32_FILE_ATTRIBUTE_DATA old{};
  DWORD error = 0;
  const Kind kind = KindAt(target, &old, &error);
  const bool existed = kind != Kind::Missing;
  if (kind == Kind::Unknown) {
    reason = Describe("cannot look at " + Named(place), error);
    return false;
  }
  if (kind == Kind::Link) {
    reason = Named(place) + " became a symbolic link after its place was found, so it is not replaced";
    return false;
  }
  if (existed && kind != Kind::File) {
    reason = NotAFile(Named(place), KindName(kind));
    return false;
  }
  if (existed && (old.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    reason = Named(place) + " is read-only";
    return false;
  }
  BY_HANDLE_FILE_INFORMATION before{};
  if (existed && !IdentityOf(target, before)) {
    reason = Describe("cannot look at " + Named(place), GetLastError());
    return false;
  }
  // A name of its own for every save, so two games saving at once never share a file.
  constexpr std::string_view Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed() ^ GetCurrentProcessId() ^ GetTickCount());
  std::wstring temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    std::string name(TemporaryPrefix);
    for (std::size_t i = 0; i < TemporarySuffixLength; ++i) name += Letters[random() % Letters.size()];
    temporary = PathOf(place, name);
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    reason = Describe("cannot write beside " + Named(place), GetLastError());
    return false;
  }
  DWORD written = 0;
  if (!WriteAll(file, bytes) || !FlushFileBuffers(file)) written = GetLastError();
  if (!CloseHandle(file) && written == 0) written = GetLastError();
  auto discard = [&](const std::string& why) {
    DeleteFileW(temporary.c_str());
    reason = why;
    return false;
  };
  if (written != 0) return discard(Describe("cannot write " + Named(place), written));
  // The file must still be the one judged above: a new one only where none has appeared since,
  // an old one only while it is the same file.
  if (existed) {
    BY_HANDLE_FILE_INFORMATION now{};
    if (!IdentityOf(target, now) || !SameFile(now, before) ||
        (now.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      return discard(Named(place) + " was replaced by something else during the save");
    }
    if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return discard(Describe("cannot replace " + Named(place), GetLastError()));
    }
  } else if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD failed = GetLastError();
    if (failed == ERROR_ALREADY_EXISTS || failed == ERROR_FILE_EXISTS) {
      return discard(Named(place) + " appeared during the save, so it is not replaced");
    }
    return discard(Describe("cannot replace " + Named(place), failed));
  }
  return true;
}
