// What POSIX systems do their own way: the quit signals, the GPU's device nodes, real-time
// priority, and faults, which stderr carries alone.
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>

#include "platform/platform_state.h"

namespace {

// SIGTERM, SIGINT and SIGHUP (the terminal that started the game closed) are turned into a quit
// request: the handler only raises a flag, which the event pump reads. SDL's own handlers are
// kept out (they come only with SDL_Init, tens of milliseconds after the start), so there is one
// way for all three from the moment main catches them.
std::atomic<bool> QuitSignalled = false;
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");
constexpr int QuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
bool Caught[std::size(QuitSignals)] = {};  // the handler is ours (a signal ignored by nohup stays ignored)
bool CaughtForLife = false;                // caught by main, so closing the platform keeps them

void OnQuitSignal(int) {
  QuitSignalled.store(true);
}

}  // namespace

void CatchSignals() {
  sigset_t unblock;
  sigemptyset(&unblock);
  for (std::size_t i = 0; i < std::size(QuitSignals); ++i) {
    struct sigaction current {};
    if (Caught[i] || sigaction(QuitSignals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction ours {};
    ours.sa_handler = OnQuitSignal;
    sigemptyset(&ours.sa_mask);
    ours.sa_flags = SA_RESTART;
    Caught[i] = sigaction(QuitSignals[i], &ours, nullptr) == 0;
    if (Caught[i]) sigaddset(&unblock, QuitSignals[i]);
  }
  // A parent may have started the game with them blocked; one that came meanwhile is taken now.
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
}

void StopCatchingSignals() {
  if (CaughtForLife) return;
  for (std::size_t i = 0; i < std::size(QuitSignals); ++i) {
    if (Caught[i]) signal(QuitSignals[i], SIG_DFL);
    Caught[i] = false;
  }
}

void CatchQuitSignals() {
  CatchSignals();
  CaughtForLife = true;
}

bool TakeQuitSignal() {
  return QuitSignalled.exchange(false);
}

// Hardware OpenGL on Linux goes through a device node: a DRM card or render node, NVIDIA's
// control device, or WSL's GPU bridge. Without one, OpenGL can only be a CPU rasteriser, and
// asking it its name would load it (with LLVM, some 60 MB) for nothing.
bool GpuMayBeThere() {
  constexpr std::array<const char*, 3> Devices = {"/dev/dri", "/dev/nvidiactl", "/dev/dxg"};
  return std::any_of(Devices.begin(), Devices.end(), [](const char* path) { return access(path, F_OK) == 0; });
}

// Time-critical is the highest FIFO priority, where the system allows it (root, or an rtprio
// limit); otherwise the thread runs as it is.
void RaiseThisThreadToTimeCritical() {
  sched_param parameters{};
  parameters.sched_priority = sched_get_priority_max(SCHED_FIFO);
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters);
}

// A desktop keeps a program's stderr in its journal, and a terminal shows it: nothing more to do.
void ShowFaultToPlayer(const std::string&) {}
