// The built-in tunes: the open callbacks that serve each module from the embedded asset data
// as a MemoryFile (read with the music player's memory-file callbacks), and a screen's tune.
#pragma once

#include <string_view>

#include "music/player.h"

enum class TuneModule { Title, Intro, Running, Rolling, LongJump, Results, NameEntry };

// A new MemoryFile at position 0 over the tune's module; close it with CloseMemoryFile.
void* OpenTuneModule(TuneModule tune);

// The open callback of one tune: it ignores the name it is given and opens its own module.
template <TuneModule tune>
void* OpenTune(const char*) {
  return OpenTuneModule(tune);
}
constexpr OpenCallback OpenTitleModule = OpenTune<TuneModule::Title>;          // music/title.xm
constexpr OpenCallback OpenIntroModule = OpenTune<TuneModule::Intro>;          // music/intro.xm
constexpr OpenCallback OpenRunningModule = OpenTune<TuneModule::Running>;      // music/running.xm
constexpr OpenCallback OpenRollingModule = OpenTune<TuneModule::Rolling>;      // music/rolling.xm
constexpr OpenCallback OpenLongJumpModule = OpenTune<TuneModule::LongJump>;    // music/longjump.xm
constexpr OpenCallback OpenResultsModule = OpenTune<TuneModule::Results>;      // music/results.xm
constexpr OpenCallback OpenNameEntryModule = OpenTune<TuneModule::NameEntry>;  // music/nameentry.xm

// Starts a screen's tune as the screen begins: installs the tune's open callback with the
// memory-file callbacks, loads the module through them and plays it. Null when it cannot be
// loaded, and the screen runs silent; the screen frees the song as it ends.
Song* PlayScreenTune(TuneModule tune);
// The same for the module `name` that `open` serves as a MemoryFile. A module that will not load
// is named on stderr, once in a run however often it is tried.
Song* PlayTune(std::string_view name, OpenCallback open);
