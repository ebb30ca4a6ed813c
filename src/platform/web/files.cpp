// Files in a browser: the high-score table kept in the page's IndexedDB (files.js beside this
// file holds the JavaScript: the stores, the lease that stands for a lock file, the one
// transaction that replaces a table), which outlives a reload and a new visit. A table's path
// is its key there. The folders and other users of the desktop's rules have no part in it: a
// browser's storage belongs to the page's site alone and holds only what the game put in it.
// The calls into files.js that wait for IndexedDB suspend the game through Asyncify.
#include "platform/files.h"

#include <algorithm>
#include <climits>
#include <string>

extern "C" {
int zub_files_open_place(const char* path);  // a handle above 0; 0 when the storage cannot be opened
void zub_files_close_place(int place);
int zub_files_read(int place);  // 0 missing, 1 read (zub_files_take hands the bytes over), 2 failed
int zub_files_taken_size();
void zub_files_take(char* into, int size);
int zub_files_lock(int place);  // a lock above 0 when taken, 0 when another tab holds it, -1 when it failed
void zub_files_unlock(int lock);
int zub_files_replace(int place, const char* data, int size);  // 1 written and on disk, 0 not
int zub_files_reason_size();                                   // why the last call failed
void zub_files_reason(char* into, int size);
}

namespace {

std::string TakeReason() {
  const int size = zub_files_reason_size();
  std::string reason(static_cast<std::size_t>(size) + 1, '\0');
  zub_files_reason(reason.data(), size + 1);
  reason.resize(static_cast<std::size_t>(size));
  return reason;
}

int Handle(std::intptr_t handle) {
  return static_cast<int>(handle);
}

// The last name of a path, or empty when the path names a folder.
std::string LastName(const std::string& path) {
  if (path.empty() || path.back() == '/') return {};
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name == "." || name == ".." ? std::string() : name;
}

}  // namespace

// Whatever the storage holds was put there by this site's pages, the player's own.
NameOwner OwnerOfName(const std::string& path) {
  FilePlace place;
  std::string reason;
  if (!OpenFilePlace(path, PlaceNeeds{}, place, reason)) return NameOwner::Nobody;
  const bool there = zub_files_read(Handle(place.folder)) == 1;
  CloseFilePlace(place);
  return there ? NameOwner::Player : NameOwner::Nobody;
}

bool OpenFilePlace(const std::string& path, const PlaceNeeds&, FilePlace& place, std::string& reason) {
  CloseFilePlace(place);
  place = FilePlace{};
  const std::string name = LastName(path);
  if (name.empty()) {
    reason = path + " names a folder, not a file";
    return false;
  }
  const int handle = zub_files_open_place(path.c_str());
  if (handle == 0) {
    reason = TakeReason();
    return false;
  }
  place.folder = handle;
  place.name = name;
  place.asked = path;
  place.shown = path;
  return true;
}

void CloseFilePlace(FilePlace& place) {
  if (place.folder >= 0) zub_files_close_place(Handle(place.folder));
  place.folder = -1;
}

FileRead ReadPlacedFile(const FilePlace& place, std::size_t limit, std::string& bytes, std::string& reason) {
  bytes.clear();
  const int read = zub_files_read(Handle(place.folder));
  if (read == 0) return FileRead::Missing;
  if (read == 2) {
    reason = TakeReason();
    return FileRead::Failed;
  }
  const std::size_t size = static_cast<std::size_t>(zub_files_taken_size());
  const std::size_t kept = std::min(size, limit);
  bytes.resize(kept);
  zub_files_take(bytes.data(), static_cast<int>(kept));
  return size > limit ? FileRead::TooLarge : FileRead::Read;
}

LockTaken TryLockPlace(const FilePlace& place, FileLock& lock, std::string& reason) {
  Unlock(lock);
  const int taken = zub_files_lock(Handle(place.folder));
  if (taken > 0) {
    lock.handle = taken;
    return LockTaken::Taken;
  }
  if (taken == 0) {
    reason = place.shown + " is being saved by another tab";
    return LockTaken::Held;
  }
  reason = TakeReason();
  return LockTaken::Failed;
}

void Unlock(FileLock& lock) {
  if (lock.handle >= 0) zub_files_unlock(Handle(lock.handle));
  lock.handle = -1;
}

// A save is one transaction: none leaves anything behind.
void RemoveStaleTemporaries(const FilePlace&) {}

bool ReplacePlacedFile(const FilePlace& place, const std::string& bytes, std::string& reason) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    reason = place.shown + " would be too large for the browser's storage";
    return false;
  }
  if (zub_files_replace(Handle(place.folder), bytes.data(), static_cast<int>(bytes.size())) == 1) return true;
  reason = TakeReason();
  return false;
}
