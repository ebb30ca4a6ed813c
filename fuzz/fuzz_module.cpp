// libFuzzer target: loads a module from the fuzzer's bytes and renders three seconds of it
// offline, on an output of its own.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "music/output.h"
#include "music/player.h"

namespace {

constexpr int RenderFrames = 44100 * 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return 0;
  Song* song = LoadSongFromBytes(data, static_cast<int32_t>(size));
  if (song == nullptr) return 0;
  static std::vector<int16_t> audio(static_cast<std::size_t>(RenderFrames) * 2);
  static OutputState output;
  PrepareOfflineRender(output, song);
  RenderOfflineFrames(output, audio.data(), RenderFrames);
  FinishOfflineRender(output);
  FreeSong(output, song);
  return 0;
}
