// The built-in tunes served from memory, and starting a screen's tune.
#include "screens/tunes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/assets.h"
#include "platform/platform.h"

namespace {

// In the order of TuneModule.
constexpr std::array<std::string_view, 7> TuneAssets = {"music/title.xm",    "music/intro.xm",    "music/running.xm",
                                                        "music/rolling.xm",  "music/longjump.xm", "music/results.xm",
                                                        "music/nameentry.xm"};
// PlayScreenTune uses one index for this table and for TuneAssets, so the two must keep the same
// order: RoadRoll-style mix-ups would pair one tune's name with another's module.
// TuneModule::Results is 5 and picks "music/results.xm" here and there.
constexpr std::array<OpenCallback, 7> TuneOpeners = {OpenTitleModule,    OpenIntroModule,    OpenRunningModule,
                                                     OpenRollingModule,  OpenLongJumpModule, OpenResultsModule,
                                                     OpenNameEntryModule};

}  // namespace

void* OpenTuneModule(TuneModule tune) {
  const AssetBytes bytes = FindAsset(TuneAssets[static_cast<std::size_t>(tune)]);
  return OpenMemoryFile(bytes.data, static_cast<int32_t>(bytes.size));
}

Song* PlayScreenTune(TuneModule tune) {
  const std::size_t index = static_cast<std::size_t>(tune);
  // Checked before the callbacks are touched, so an absent asset leaves the installed ones as they
  // were.
  if (NeedAsset(TuneAssets[index]).data == nullptr) return nullptr;  // said by NeedAsset
  return PlayTune(TuneAssets[index], TuneOpeners[index]);
}

Song* PlayTune(std::string_view name, OpenCallback open) {
  // This must come before LoadSong: the open callback alone decides which module is read, since
  // OpenTune ignores the name it is given.
  SetMusicFileCallbacks(open, CloseMemoryFile, ReadMemoryFile, SeekMemoryFile, TellMemoryFile);
  Song* song = LoadSong("", nullptr);
  if (song == nullptr) {
    ReportFailure("the tune " + std::string(name) + " would not load, so its screen goes on silent", false);
    return nullptr;
  }
  // The song now belongs to the caller, which frees it when its screen ends.
  PlaySong(song);
  return song;
}
