// xmrender: renders the start of an Extended Module to a WAV file or raw 16-bit stereo PCM,
// through the player's own chunk filling, without a sound device.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "music/output.h"
#include "music/player.h"
#include "version.h"

namespace {

constexpr int SampleRate = 44100;

int Usage() {
  std::fputs("usage: xmrender INPUT.xm [-s SECONDS] [-o OUTPUT]\n", stderr);
  return 2;
}

// Writes an answer to --help or --version to stdout; 0, or 1 with one line on stderr when it
// could not be written whole (a full disk, a closed standard output).
int Answer(const std::string& text, const char* what) {
  errno = 0;
  const bool wrote = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  const int writeError = errno;
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (wrote && flushed) return 0;
  const int error = writeError != 0 ? writeError : errno != 0 ? errno : EIO;
  std::fprintf(stderr, "xmrender: cannot write the %s to standard output (%s)\n", what, std::strerror(error));
  return 1;
}

int Help() {
  return Answer(
      "Usage: xmrender INPUT.xm [-s SECONDS] [-o OUTPUT]\n"
      "Renders the start of an Extended Module at 44100 Hz, 16-bit stereo, without a sound device.\n"
      "\n"
      "  -s SECONDS  how much of the song to render (default 60)\n"
      "  -o OUTPUT   a name ending in .wav gets a WAV file; any other name, and - for standard\n"
      "              output (the default), raw signed 16-bit little-endian interleaved stereo\n"
      "  --help      show this help and exit\n"
      "  --version   show the version and exit\n"
      "\n"
      "Exit status: 0 on success, 1 when the module cannot be read or the output written, 2 on\n"
      "bad usage.\n",
      "help");
}

constexpr double MaxSeconds = 20000.0;

// Reads up to `count` bytes, retrying interrupted and short reads; the number read, or -1.
ssize_t ReadFully(int fd, uint8_t* destination, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = read(fd, destination + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

// Reads a module file: only a regular file, never more than the player would load, and the
// header is checked before the rest is read or memory is taken for it. `identity` is the file's
// device and inode. On failure `reason` completes "INPUT ...".
bool ReadModuleFile(const char* path, std::vector<uint8_t>& bytes, struct stat& identity, std::string& reason) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    reason = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  struct stat& info = identity;
  bool ok = false;
  std::array<uint8_t, ModuleHeaderBytes> header{};
  if (fstat(fd, &info) != 0) {
    reason = std::string("cannot be read: ") + std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    reason = "is not a regular file";
  } else if (info.st_size > MaxModuleBytes) {
    reason = "is too large for a module (" + std::to_string(info.st_size) + " bytes; at most " +
             std::to_string(MaxModuleBytes) + ")";
  } else if (const ssize_t head = ReadFully(fd, header.data(), std::min<std::size_t>(header.size(), info.st_size));
             head < 0) {
    reason = std::string("cannot be read: ") + std::strerror(errno);
  } else if (!IsModuleHeader(header.data(), static_cast<int32_t>(head))) {
    reason = "is not an Extended Module";
  } else {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::copy_n(header.begin(), head, bytes.begin());
    const ssize_t rest = ReadFully(fd, bytes.data() + head, bytes.size() - static_cast<std::size_t>(head));
    if (rest < 0) {
      reason = std::string("cannot be read: ") + std::strerror(errno);
    } else {
      bytes.resize(static_cast<std::size_t>(head + rest));  // a file that shrank meanwhile
      ok = true;
    }
  }
  close(fd);
  return ok;
}

void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> WavHeader(uint32_t frames) {
  const uint32_t dataBytes = frames * 4;
  std::vector<uint8_t> header;
  header.insert(header.end(), {'R', 'I', 'F', 'F'});
  PutLittleEndian(header, 36 + dataBytes, 4);
  header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLittleEndian(header, 16, 4);
  PutLittleEndian(header, 1, 2);  // PCM
  PutLittleEndian(header, 2, 2);  // stereo
  PutLittleEndian(header, SampleRate, 4);
  PutLittleEndian(header, SampleRate * 4, 4);
  PutLittleEndian(header, 4, 2);
  PutLittleEndian(header, 16, 2);
  header.insert(header.end(), {'d', 'a', 't', 'a'});
  PutLittleEndian(header, dataBytes, 4);
  return header;
}

// The first `count` values of `values` as little-endian bytes: the values themselves where the
// machine stores them so, else a copy in `scratch`.
const uint8_t* LittleEndianBytes(const std::vector<int16_t>& values, int count, std::vector<uint8_t>& scratch) {
  if constexpr (std::endian::native == std::endian::little) {
    return reinterpret_cast<const uint8_t*>(values.data());
  } else {
    scratch.resize(static_cast<std::size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
      scratch[2 * i] = static_cast<uint8_t>(values[i] & 0xFF);
      scratch[2 * i + 1] = static_cast<uint8_t>((static_cast<uint16_t>(values[i]) >> 8) & 0xFF);
    }
    return scratch.data();
  }
}

// "song.WAV" gets a WAV file as "song.wav" does.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::string_view end = text.substr(text.size() - suffix.size());
  return std::equal(end.begin(), end.end(), suffix.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// Opens the output for writing. It is compared with the input by identity (device and inode,
// so a hard link or a symbolic link to the input is caught too) before anything in it is
// touched; only then is a regular file emptied. Returns the stream, or null with `code` the exit
// code and the reason said on stderr.
std::FILE* OpenOutput(const std::string& output, const struct stat& input, int& code) {
  const bool toStdout = output == "-";
  const std::string name = toStdout ? "standard output" : output;
  const int fd = toStdout ? STDOUT_FILENO : open(output.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  code = 1;
  if (fd < 0) {
    std::fprintf(stderr, "xmrender: cannot write %s: %s\n", name.c_str(), std::strerror(errno));
    return nullptr;
  }
  struct stat info {};
  const bool known = fstat(fd, &info) == 0;
  if (known && info.st_dev == input.st_dev && info.st_ino == input.st_ino) {
    std::fprintf(stderr, "xmrender: %s is the input file itself; it is left as it is\n", name.c_str());
    if (!toStdout) close(fd);
    code = 2;
    return nullptr;
  }
  if (toStdout) return stdout;
  if (known && S_ISREG(info.st_mode) && ftruncate(fd, 0) != 0) {
    std::fprintf(stderr, "xmrender: cannot write %s: %s\n", name.c_str(), std::strerror(errno));
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "xmrender: cannot write %s: %s\n", name.c_str(), std::strerror(errno));
    close(fd);
  }
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  const char* input = nullptr;
  std::string output = "-";
  double seconds = 60.0;
  bool options = true;  // "--" ends them: what follows is the input's name, whatever it looks like
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!options) {
      if (input != nullptr) return Usage();
      input = argv[i];
      continue;
    }
    if (argument == "--") {
      options = false;
      continue;
    }
    if (argument == "--help") return Help();
    if (argument == "--version") return Answer("xmrender " + std::string(ZubVersion) + "\n", "version");
    if (argument == "-s" || argument == "-o") {
      if (i + 1 >= argc) return Usage();
      const char* value = argv[++i];
      if (argument == "-o") {
        output = value;
        continue;
      }
      // strtod skips leading white space but stops at trailing: neither belongs to a number.
      char* end = nullptr;
      errno = 0;
      seconds = std::strtod(value, &end);
      if (end == value || *end != '\0' || std::isspace(static_cast<unsigned char>(value[0])) || errno != 0 ||
          !(seconds >= 0.0) || seconds > MaxSeconds) {
        std::fprintf(stderr, "xmrender: -s takes a number of seconds from 0 to %g, not \"%s\"\n", MaxSeconds, value);
        return 2;
      }
    } else if (input == nullptr && !argument.empty() && (argument[0] != '-' || argument.size() == 1)) {
      input = argv[i];
    } else {
      return Usage();
    }
  }
  if (input == nullptr) return Usage();

  std::string reason;
  struct stat inputIdentity {};
  std::vector<uint8_t> moduleBytes;
  if (!ReadModuleFile(input, moduleBytes, inputIdentity, reason)) {
    std::fprintf(stderr, "xmrender: %s %s\n", input, reason.c_str());
    return 1;
  }
  Song* song = LoadSongFromBytes(moduleBytes.data(), static_cast<int32_t>(moduleBytes.size()));
  // The song holds all it plays; the file's bytes are not needed any more.
  std::vector<uint8_t>().swap(moduleBytes);
  if (song == nullptr) {
    std::fprintf(stderr, "xmrender: %s is not an Extended Module\n", input);
    return 1;
  }

  int code = 0;
  std::FILE* file = OpenOutput(output, inputIdentity, code);
  if (file == nullptr) {
    FreeSong(song);
    return code;
  }
  const bool toStdout = file == stdout;
  // The first failure's reason, as the failing call left it in errno.
  int failure = 0;
  const auto check = [&failure](bool ok) {
    if (!ok && failure == 0) failure = errno != 0 ? errno : EIO;
    return ok;
  };
  const uint32_t totalFrames = static_cast<uint32_t>(seconds * SampleRate + 0.5);
  bool ok = true;
  if (EndsWithIgnoringCase(output, ".wav")) {
    const std::vector<uint8_t> header = WavHeader(totalFrames);
    errno = 0;
    ok = check(std::fwrite(header.data(), 1, header.size(), file) == header.size());
  }
  PrepareOfflineRender(song);
  std::vector<int16_t> block(static_cast<std::size_t>(SampleRate) * 2);
  std::vector<uint8_t> bytes;  // the little-endian copy, where the machine is not little-endian
  for (uint32_t done = 0; ok && done < totalFrames;) {
    const int frames = static_cast<int>(std::min<uint32_t>(totalFrames - done, SampleRate));
    RenderOfflineFrames(block.data(), frames);
    const std::size_t want = static_cast<std::size_t>(frames) * 4;
    errno = 0;
    ok = check(std::fwrite(LittleEndianBytes(block, frames * 2, bytes), 1, want, file) == want);
    done += static_cast<uint32_t>(frames);
  }
  FinishOfflineRender();
  FreeSong(song);
  errno = 0;
  const bool flushed = toStdout ? std::fflush(stdout) == 0 : std::fclose(file) == 0;
  ok = check(flushed) && ok;
  if (!ok) {
    std::fprintf(stderr, "xmrender: cannot write %s: %s\n", toStdout ? "standard output" : output.c_str(),
                 std::strerror(failure));
    return 1;
  }
  return 0;
}
