// What Windows does its own way: a console's close, log-off and shut-down events, the GPU
// that SDL's render drivers stand for, thread priority, and faults shown in a message box.
#include <windows.h>

#include <atomic>

#include "platform/platform_state.h"

namespace {

std::atomic<bool> ShutDownRequested = false;
HANDLE ShutDownFinished = nullptr;  // set once the platform is closed, so a waiting handler may return
bool HandlerInstalled = false;

// A console the game is attached to was closed, or the user logs off or the system shuts down:
// a quit request, as SIGHUP is elsewhere. Windows ends the process as soon as the handler
// returns from these events, so it waits (a few seconds at most, less than the system allows)
// for the game to save and close. Ctrl+C reaches SDL as SIGINT, which it turns into its quit.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_BREAK_EVENT:
      ShutDownRequested.store(true);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      ShutDownRequested.store(true);
      if (ShutDownFinished != nullptr) WaitForSingleObject(ShutDownFinished, 4000);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void HandleShutDownSignals() {
  if (HandlerInstalled) return;
  if (ShutDownFinished == nullptr) ShutDownFinished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ResetEvent(ShutDownFinished);
  HandlerInstalled = SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
}

void StopHandlingShutDownSignals() {
  if (!HandlerInstalled) return;
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  HandlerInstalled = false;
  if (ShutDownFinished != nullptr) SetEvent(ShutDownFinished);
}

bool TakeHangUp() {
  return ShutDownRequested.exchange(false);
}

// A GPU is there when SDL can reach an accelerated render driver (Direct3D or OpenGL); whether
// OpenGL is a real one or a CPU rasteriser (Microsoft's "GDI Generic", or llvmpipe under Wine)
// the renderer choice then asks OpenGL itself.
bool GpuMayBeThere() {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0) return true;
  }
  return false;
}

void RaiseThisThreadToTimeCritical() {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
}

// A Windows player sees no stderr, so the fault is shown in a box as well. A test run without
// a display gets the line on stderr alone, since a box would
// wait for a click nobody makes.
void ShowFaultToPlayer(const std::string& line) {
  if (Hooks.options.headless) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Zub", line.c_str(), Platform.window);
}
