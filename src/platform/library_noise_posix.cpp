// What the libraries under SDL would print on their own. Without a sound card alsa-lib writes
// its configuration errors to stderr while SDL tries it; without a login session libwayland
// complains about XDG_RUNTIME_DIR while SDL looks for a Wayland compositor that cannot be there.
// The game says in one line of its own what it lacks, and that line should be the only one.
#include <dlfcn.h>
#include <sys/stat.h>

#include <string>

#include "platform/platform_state.h"

namespace {

using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

bool Mentions(const char* list, const char* name) {
  return list != nullptr && SDL_strstr(list, name) != nullptr;
}

// Whether there is a compositor's socket where libwayland would connect: WAYLAND_DISPLAY (by
// default wayland-0) in XDG_RUNTIME_DIR, or WAYLAND_DISPLAY itself when it is a full path. A
// socket handed over in WAYLAND_SOCKET counts as there.
bool WaylandSocketThere() {
  if (SDL_getenv("WAYLAND_SOCKET") != nullptr) return true;
  const char* display = SDL_getenv("WAYLAND_DISPLAY");
  const std::string name = display != nullptr && *display != '\0' ? display : "wayland-0";
  std::string socket = name;
  if (name[0] != '/') {
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') return false;
    socket = std::string(runtime) + "/" + name;
  }
  struct stat info {};
  return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

void QuietSoundLibrary() {
  const char* requested = SDL_GetHint(SDL_HINT_AUDIODRIVER);
  if (requested != nullptr && *requested != '\0' && !Mentions(requested, "alsa")) return;
  // The game reaches alsa-lib without linking it. The handle is never closed, so the handler
  // stays in place however often SDL opens and closes the library.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return;  // without alsa-lib SDL cannot try ALSA either
  auto setHandler = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler != nullptr) setHandler(IgnoreAlsaError);
}

void SkipAbsentWayland() {
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (requested != nullptr && *requested != '\0') return;  // a driver asked for by name is tried as asked
  if (WaylandSocketThere()) return;
  // No compositor to reach: SDL tries its other drivers, in its own order.
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (name == nullptr || SDL_strcmp(name, "wayland") == 0) continue;
    if (!drivers.empty()) drivers += ',';
    drivers += name;
  }
  if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}
