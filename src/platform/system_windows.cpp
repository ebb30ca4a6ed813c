// What Windows does its own way: the quit signals (Ctrl+C, and a console's close, log-off and
// shut-down events), the GPU that SDL's render drivers stand for, thread priority, and faults
// shown in a message box.
#include <windows.h>

#include <atomic>
#include <csignal>

#include "platform/platform_state.h"

namespace {

std::atomic<bool> QuitSignalled = false;
static_assert(std::atomic<bool>::is_always_lock_free, "the handlers need a lock-free flag");
HANDLE ShutDownFinished = nullptr;  // set once the platform is closed, so a waiting handler may return
bool Caught = false;
bool CaughtForLife = false;  // caught by main, so closing the platform keeps them

// Ctrl+C reaches the C runtime as SIGINT; raise(SIGTERM) is the runtime's own. Both are a quit
// request, as on POSIX systems (SDL's handlers are kept out, see lifetime.cpp).
void OnQuitSignal(int signal) {
  QuitSignalled.store(true);
  std::signal(signal, OnQuitSignal);  // the runtime puts the default back before each call
}

// A console the game is attached to was closed, or the user logs off or the system shuts down,
// or Ctrl+Break: a quit request, as SIGHUP is elsewhere. Windows ends the process as soon as the
// handler returns from the first three, so it waits (a few seconds at most, less than the
// system allows) for the game to save and close.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_BREAK_EVENT:
      QuitSignalled.store(true);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      QuitSignalled.store(true);
      if (ShutDownFinished != nullptr) WaitForSingleObject(ShutDownFinished, 4000);
      return TRUE;
    default:
      return FALSE;  // Ctrl+C goes on to the runtime, which raises SIGINT
  }
}

}  // namespace

void CatchSignals() {
  if (Caught) return;
  if (ShutDownFinished == nullptr) ShutDownFinished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ResetEvent(ShutDownFinished);
  std::signal(SIGINT, OnQuitSignal);
  std::signal(SIGTERM, OnQuitSignal);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  Caught = true;
}

void StopCatchingSignals() {
  if (ShutDownFinished != nullptr) SetEvent(ShutDownFinished);
  if (CaughtForLife || !Caught) return;
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  Caught = false;
}

void CatchQuitSignals() {
  CatchSignals();
  CaughtForLife = true;
}

bool TakeQuitSignal() {
  return QuitSignalled.exchange(false);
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
