// Files for tests: whole files read and written, and the rows of a score file.
#include "support/score_files.h"

#include <fstream>
#include <iterator>

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Le32(int32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
  return out;
}

std::string Row(const std::string& name, int32_t score) {
  return name + "\r\n" + Le32(score);
}
