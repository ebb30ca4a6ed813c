// What the libraries under SDL would print on their own, on Windows: nothing. SDL talks to the
// system's own audio and window APIs there, which write nothing to stderr, and there is no
// alsa-lib to quiet and no Wayland compositor to look for.
#include "platform/platform_state.h"

void QuietSoundLibrary() {}

void SkipAbsentWayland() {}
