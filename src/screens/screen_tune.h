// Each screen's tune: installed from its built-in module when the screen begins, freed when it ends.
#pragma once

#include "music/player.h"

// Installs `open` with the memory-file callbacks, loads the module and plays it. Null when it
// cannot be loaded; the screen then runs silent.
Song* PlayScreenTune(OpenCallback open);
