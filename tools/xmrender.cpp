// xmrender: renders the start of an Extended Module to a WAV file or raw 16-bit stereo PCM,
// through the player's own chunk filling, without a sound device.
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
#include "platform/tool_io.h"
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

// Reads a module file: only a regular file, never more than the player would load, and the
// header is checked before the rest is read or memory is taken for it. `input` keeps the file's
// identity. On failure `reason` completes "INPUT ...".
bool ReadModuleFile(const std::string& path, std::vector<uint8_t>& bytes, PlainFile& input, std::string& reason) {
  input = OpenPlainFileForReading(path);
  if (input.stream == nullptr) {
    reason = "cannot be read: " + input.error;
    return false;
  }
  std::FILE* file = input.stream;
  bool ok = false;
  std::array<uint8_t, ModuleHeaderBytes> header{};
  if (!input.regular) {
    reason = "is not a regular file";
  } else if (input.size > MaxModuleBytes) {
    reason = "is too large for a module (" + std::to_string(input.size) + " bytes; at most " +
             std::to_string(MaxModuleBytes) + ")";
  } else if (const std::size_t head =
                 std::fread(header.data(), 1, std::min<std::size_t>(header.size(), input.size), file);
             std::ferror(file)) {
    reason = std::string("cannot be read: ") + std::strerror(errno);
  } else if (!IsModuleHeader(header.data(), static_cast<int32_t>(head))) {
    reason = "is not an Extended Module";
  } else {
    bytes.resize(static_cast<std::size_t>(input.size));
    std::copy_n(header.begin(), head, bytes.begin());
    const std::size_t rest = std::fread(bytes.data() + head, 1, bytes.size() - head, file);
    if (std::ferror(file)) {
      reason = std::string("cannot be read: ") + std::strerror(errno);
    } else {
      bytes.resize(head + rest);  // a file that shrank meanwhile
      ok = true;
    }
  }
  ClosePlainFile(input);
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
// or volume and file index, so a hard link or a symbolic link to the input is caught too) before
// anything in it is touched; only then is a regular file emptied. Returns the file, with a null
// stream and `code` the exit code when it cannot be written, the reason said on stderr.
PlainFile OpenOutput(const std::string& output, const PlainFile& input, int& code) {
  const bool toStdout = output == "-";
  const std::string name = toStdout ? "standard output" : output;
  PlainFile file = toStdout ? StandardOutput() : OpenPlainFileForWriting(output);
  code = 1;
  if (file.stream == nullptr) {
    std::fprintf(stderr, "xmrender: cannot write %s: %s\n", name.c_str(), file.error.c_str());
    return file;
  }
  if (SameFile(file, input)) {
    std::fprintf(stderr, "xmrender: %s is the input file itself; it is left as it is\n", name.c_str());
    ClosePlainFile(file);
    file.stream = nullptr;
    code = 2;
    return file;
  }
  std::string error;
  if (!toStdout && file.regular && !EmptyPlainFile(file, error)) {
    std::fprintf(stderr, "xmrender: cannot write %s: %s\n", name.c_str(), error.c_str());
    ClosePlainFile(file);
  }
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = ProgramArguments(argc, argv);
  const int count = static_cast<int>(arguments.size());
  const char* input = nullptr;
  std::string output = "-";
  double seconds = 60.0;
  bool options = true;  // "--" ends them: what follows is the input's name, whatever it looks like
  for (int i = 0; i < count; ++i) {
    const std::string_view argument = arguments[i];
    if (!options) {
      if (input != nullptr) return Usage();
      input = arguments[i].c_str();
      continue;
    }
    if (argument == "--") {
      options = false;
      continue;
    }
    if (argument == "--help") return Help();
    if (argument == "--version") return Answer("xmrender " + std::string(ZubVersion) + "\n", "version");
    if (argument == "-s" || argument == "-o") {
      if (i + 1 >= count) return Usage();
      const char* value = arguments[++i].c_str();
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
      input = arguments[i].c_str();
    } else {
      return Usage();
    }
  }
  if (input == nullptr) return Usage();

  std::string reason;
  PlainFile inputFile;
  std::vector<uint8_t> moduleBytes;
  if (!ReadModuleFile(input, moduleBytes, inputFile, reason)) {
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

  // The song renders on an output of its own, with no device and no thread.
  static OutputState rendering;
  int code = 0;
  PlainFile outputFile = OpenOutput(output, inputFile, code);
  std::FILE* file = outputFile.stream;
  if (file == nullptr) {
    FreeSong(rendering, song);
    return code;
  }
  const bool toStdout = file == stdout;
  // The first failure's reason, as the failing call left it in errno.
  int failure = 0;
  const auto check = [&failure](bool ok) {
    if (!ok && failure == 0) failure = errno != 0 ? errno : EIO;
    return ok;
  };
  // NOLINTNEXTLINE(bugprone-incorrect-roundings): seconds is checked non-negative above, where this rounds right
  const uint32_t totalFrames = static_cast<uint32_t>(seconds * SampleRate + 0.5);
  bool ok = true;
  if (EndsWithIgnoringCase(output, ".wav")) {
    const std::vector<uint8_t> header = WavHeader(totalFrames);
    errno = 0;
    ok = check(std::fwrite(header.data(), 1, header.size(), file) == header.size());
  }
  PrepareOfflineRender(rendering, song);
  std::vector<int16_t> block(static_cast<std::size_t>(SampleRate) * 2);
  std::vector<uint8_t> bytes;  // the little-endian copy, where the machine is not little-endian
  for (uint32_t done = 0; ok && done < totalFrames;) {
    const int frames = static_cast<int>(std::min<uint32_t>(totalFrames - done, SampleRate));
    RenderOfflineFrames(rendering, block.data(), frames);
    const std::size_t want = static_cast<std::size_t>(frames) * 4;
    errno = 0;
    ok = check(std::fwrite(LittleEndianBytes(block, frames * 2, bytes), 1, want, file) == want);
    done += static_cast<uint32_t>(frames);
  }
  FinishOfflineRender(rendering);
  FreeSong(rendering, song);
  errno = 0;
  const bool flushed = toStdout ? std::fflush(stdout) == 0 : ClosePlainFile(outputFile);
  ok = check(flushed) && ok;
  if (!ok) {
    std::fprintf(stderr, "xmrender: cannot write %s: %s\n", toStdout ? "standard output" : output.c_str(),
                 std::strerror(failure));
    return 1;
  }
  return 0;
}
