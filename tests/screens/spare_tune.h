// The spare tune, which is made and kept with the built-in tunes but not built into the game:
// the tests read it from assets/ and serve it through an open callback like the others'.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "music/player.h"

namespace spare_tune {

inline constexpr const char* Asset = "music/spare.xm";

// Its bytes as the file holds them; empty when it cannot be read.
inline const std::vector<uint8_t>& Bytes() {
  static const std::vector<uint8_t> bytes = [] {
    std::ifstream file(std::string(ZUB_SOURCE_DIR) + "/assets/" + Asset, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

// Its open callback: ignores the name and opens a MemoryFile over the file's bytes.
inline void* Open(const char*) {
  return OpenMemoryFile(Bytes().data(), static_cast<int32_t>(Bytes().size()));
}

}  // namespace spare_tune
