// The open callbacks that serve the built-in tunes from memory.
#include "shell/tunes.h"

#include <cstdint>
#include <string_view>

#include "music/player.h"
#include "shell/assets.h"

namespace {

// Serves each built-in tune from the embedded asset data: an opener passes its own fixed path to
// OpenModule, which looks the bytes up and opens a memory file over them.
void* OpenModule(std::string_view asset) {
  const AssetBytes bytes = FindAsset(asset);
  // An empty asset counts as missing, and the size limit is tested before the cast, which could
  // otherwise give a negative length.
  if (bytes.data == nullptr || bytes.size == 0 || bytes.size > INT32_MAX) return nullptr;
  return OpenMemoryFile(bytes.data, static_cast<int32_t>(bytes.size));
}

}  // namespace

void* OpenTitleModule(const char*) {
  return OpenModule("music/title.xm");
}
void* OpenIntroModule(const char*) {
  return OpenModule("music/intro.xm");
}
void* OpenRunningModule(const char*) {
  return OpenModule("music/running.xm");
}
void* OpenRollingModule(const char*) {
  return OpenModule("music/rolling.xm");
}
void* OpenLongJumpModule(const char*) {
  return OpenModule("music/longjump.xm");
}
void* OpenResultsModule(const char*) {
  return OpenModule("music/results.xm");
}
void* OpenNameEntryModule(const char*) {
  return OpenModule("music/nameentry.xm");
}
void* OpenSpareModule(const char*) {
  return OpenModule("music/spare.xm");
}
