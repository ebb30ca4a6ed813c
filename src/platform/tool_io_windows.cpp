// The programs' command line and plain files on Windows: wide-character names and arguments,
// binary streams, identity by volume serial number and file index.
#include <windows.h>
// After windows.h, whose types these use:
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/tool_io.h"
#include "platform/utf16_windows.h"

namespace {

bool Usable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Reads the handle's kind and identity, then hands it to a C stream (which closes it).
PlainFile Describe(HANDLE handle, int flags, const char* mode) {
  PlainFile file;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info)) {
    file.regular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    file.size = static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    file.identified = true;
    file.volume = info.dwVolumeSerialNumber;
    file.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    file.error = "cannot be opened as a stream";
    return file;
  }
  file.stream = _fdopen(fd, mode);
  if (file.stream == nullptr) {
    _close(fd);
    file.error = "cannot be opened as a stream";
  }
  return file;
}

PlainFile Open(const std::string& path, DWORD access, DWORD disposition, int flags, const char* mode) {
  // Backup semantics let a directory be opened, so that it is told apart like anything else
  // that is no regular file. The handle is not inherited (no security attributes).
  const HANDLE handle =
      CreateFileW(Utf16FromUtf8(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    PlainFile failed;
    failed.error = SystemMessage(GetLastError());
    return failed;
  }
  return Describe(handle, flags, mode);
}

}  // namespace

std::vector<std::string> ProgramArguments(int, char**) {
  // The narrow argv is in the system's code page; the wide command line holds every name.
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromUtf16(wide[i]));
  LocalFree(wide);
  return arguments;
}

void UseParentConsole() {
  // A GUI program started from a console has no standard handles unless they were redirected.
  const bool output = Usable(GetStdHandle(STD_OUTPUT_HANDLE));
  const bool errors = Usable(GetStdHandle(STD_ERROR_HANDLE));
  if ((output && errors) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!output && std::freopen("CONOUT$", "w", stdout) == nullptr) return;
  if (!errors) std::freopen("CONOUT$", "w", stderr);
}

std::string UserDataFolder() {
  const DWORD length = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
  if (length == 0) return std::string();
  std::wstring folder(length, L'\0');
  const DWORD got = GetEnvironmentVariableW(L"APPDATA", folder.data(), length);
  if (got == 0 || got >= length) return std::string();
  folder.resize(got);
  while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  return Utf8FromUtf16(folder.c_str());
}

PlainFile OpenPlainFileForReading(const std::string& path) {
  return Open(path, GENERIC_READ, OPEN_EXISTING, _O_RDONLY, "rb");
}

PlainFile OpenPlainFileForWriting(const std::string& path) {
  return Open(path, GENERIC_WRITE, OPEN_ALWAYS, _O_WRONLY, "wb");
}

PlainFile StandardOutput() {
  PlainFile file;
  file.stream = stdout;
  _setmode(_fileno(stdout), _O_BINARY);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): _get_osfhandle hands the HANDLE over as an intptr_t
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout)));
  BY_HANDLE_FILE_INFORMATION info{};
  if (Usable(handle) && GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info)) {
    file.regular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    file.identified = true;
    file.volume = info.dwVolumeSerialNumber;
    file.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  }
  return file;
}

bool EmptyPlainFile(const PlainFile& file, std::string& error) {
  const errno_t failed = _chsize_s(_fileno(file.stream), 0);
  if (failed == 0) return true;
  error = std::strerror(failed);
  return false;
}

bool SameFile(const PlainFile& a, const PlainFile& b) {
  return a.identified && b.identified && a.volume == b.volume && a.index == b.index;
}

bool ClosePlainFile(PlainFile& file) {
  if (file.stream == nullptr || file.stream == stdout) return true;
  const bool closed = std::fclose(file.stream) == 0;
  file.stream = nullptr;
  return closed;
}
