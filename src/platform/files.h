// Files: whole reads, and the place of the high-score table kept safe from other users. This is
// the one interface each system's files file implements (files_posix.cpp for Linux and the other POSIX
// systems); nothing in it names a type of one system.
//
// The rules every place of a table follows, whatever the system:
// - A place is settled once: the folder that holds the file is opened, and every operation on
//   the place (lock, read, temporary, replace, clean-up) acts inside that open folder, so nothing
//   renamed or relinked on the way to it afterwards can turn an operation elsewhere.
// - "The player" is the user the game runs as. A folder that others may write is one writable
//   by all or with the sticky bit (as /tmp is). A symbolic link on the way to the table, the
//   table's own name included, is followed only when the player owns it, or when root owns it
//   and its folder is root's or not one that others may write (the system's own links). Any
//   other link is refused, never followed: so never further than the kernel's own link
//   protection would follow it.
// - In a folder that others may write, a table or a lock file owned by another user is refused.
// - Only a regular file is ever read as a table or replaced by a save; a device, FIFO, socket
//   or folder in its place is never opened for reading, written through or replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Who owns what goes by the name: nobody (nothing there, or a folder), the player or another
// user. A symbolic link is judged by its own owner, wherever it leads.
enum class NameOwner { Nobody, Player, Other };
NameOwner OwnerOfName(const std::string& path);

// A file's place, settled by OpenFilePlace: its folder held open and the file's name in it.
struct FilePlace {
  std::intptr_t folder = -1;  // the system's handle of the open folder; -1 when not open
  std::string name;           // the file's name inside the folder, never a path
  std::string asked;          // the path as asked for
  std::string shown;          // the file's path where the links led (the asked one without links)
  bool shared = false;        // others may write the folder
};

struct PlaceNeeds {
  bool save = false;       // for a save: an own folder that is missing is made (mode 0700)
  bool ownFolder = false;  // the file's folder is the game's own: it must be the player's and
                           // not one that others may write
};
// Settles the place of `path` by the rules above and opens its folder. The file itself need not
// be there. False, with the reason in one line naming what was refused or missing, when a link
// is refused, a folder is missing, is not a folder, or is not the player's alone where it must
// be, and for a save also when what is in the file's place could never be replaced (anything
// but a regular file, another user's file in a folder that others may write); the place is
// then not open.
bool OpenFilePlace(const std::string& path, const PlaceNeeds& needs, FilePlace& place, std::string& reason);
void CloseFilePlace(FilePlace& place);  // closes the folder; a place not open is left alone

// Reads the place's file without ever blocking, and never more than `limit` bytes. Missing:
// nothing goes by the name. NotRegular: a device, FIFO, socket or folder, which is not opened.
// Refused: a link, or another user's file in a folder that others may write. TooLarge leaves
// the first `limit` bytes in `bytes`; every other result but Read leaves it empty. Every result
// but Read, Missing and TooLarge puts the reason, one line naming the file, in `reason`.
enum class FileRead { Read, Missing, NotRegular, TooLarge, Refused, Failed };
FileRead ReadPlacedFile(const FilePlace& place, std::size_t limit, std::string& bytes, std::string& reason);

// An exclusive lock for a read-modify-write of the place's file, taken without waiting, on a
// lock file beside it: "<name>.lock", or the name's first bytes and ".lock" where that would be
// longer than a name may be. Held while another process holds it; Failed when the lock file
// cannot be made or locked, is not a regular file, or is another user's in a folder that others
// may write, with the reason naming it.
struct FileLock {
  std::intptr_t handle = -1;  // the system's handle of the open lock file; -1 when not held
};
enum class LockTaken { Taken, Held, Failed };
LockTaken TryLockPlace(const FilePlace& place, FileLock& lock, std::string& reason);
void Unlock(FileLock& lock);  // the lock file stays, so a saver waiting on it locks the same file

// Removes the temporary files that saves killed mid-write left in the place's folder: the
// player's own regular files named as a save names them, unchanged for over a minute. Call it
// only while holding the place's lock, when no save of ours can be writing one.
void RemoveStaleTemporaries(const FilePlace& place);

// Writes a temporary file of its own (a short name of fixed length) in the place's folder,
// flushes it to disk and renames it over the file, so the file holds the old bytes or the new
// ones, never a torn mix or an empty file. A new file gets mode 0666 less the umask, a replaced
// one keeps its mode. Refused, with the old file as it was: anything but a regular file in the
// file's place (a link included), another user's file in a folder that others may write, a file
// made read-only. False puts the reason, one line naming the file, in `reason`.
bool ReplacePlacedFile(const FilePlace& place, const std::string& bytes, std::string& reason);
