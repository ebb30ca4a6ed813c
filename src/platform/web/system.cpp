// What a browser does its own way, in place of the POSIX system's file: a page gets no quit
// signals (closing the tab ends it, and the page's own handlers see that), it has no threads
// to raise in priority, it has no GPU device nodes to look for, and its faults go to the
// console, which stderr already reaches.
#include <string>

#include "platform/platform_state.h"

void CatchSignals() {}

void StopCatchingSignals() {}

void CatchQuitSignals() {}

bool TakeQuitSignal() {
  return false;
}

// The page's canvas draws through the game's own software path, as a desktop without a GPU's
// device nodes does: no OpenGL context is made just to ask its name.
bool GpuMayBeThere() {
  return false;
}

void RaiseThisThreadToTimeCritical() {}

void ShowFaultToPlayer(const std::string&) {}
