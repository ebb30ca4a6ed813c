// Starting a screen's own tune from its built-in module.
#include "screens/screen_tune.h"

Song* PlayScreenTune(OpenCallback open) {
  SetMusicFileCallbacks(open, CloseMemoryFile, ReadMemoryFile, SeekMemoryFile, TellMemoryFile);
  Song* song = LoadSong("", nullptr);
  if (song != nullptr) PlaySong(song);
  return song;
}
