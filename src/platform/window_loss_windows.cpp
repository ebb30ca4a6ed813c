// The window going away under the game, on Windows: nothing to watch for here. A closed or
// destroyed window reaches the game as SDL's close and quit events, and a Direct3D device that
// was lost as SDL's render reset events, which the flip handles; no display library ends the
// process on its own.
#include "platform/platform_state.h"

void WatchForWindowLoss() {}
