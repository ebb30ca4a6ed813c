// In a browser there is no sound library or display server under SDL to quiet: the page's own
// audio and canvas are all there is.
#include "platform/platform_state.h"

void QuietSoundLibrary() {}

void SkipAbsentWayland() {}
