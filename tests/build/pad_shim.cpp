// A gamepad for the real game on an X server without pads or /dev/uinput: preloaded into the
// game (LD_PRELOAD), it plugs SDL's own virtual joystick, of the game-controller type, into the
// game's SDL and moves it as told through a FIFO, so the pad's events reach the game through
// SDL's controller path exactly as a real pad's would (and, in a focused window, without any
// hint). Each line of the FIFO named by ZUB_PAD_FIFO is one command:
//   plug | unplug | press BUTTON | release BUTTON | stick X Y
// with BUTTON one of SDL's controller button names (a, b, start, back, dpup, leftshoulder...).
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

int Fifo = -1;
std::string Pending;
SDL_Joystick* Pad = nullptr;
SDL_JoystickID PadId = -1;

void Plug() {
  if (Pad != nullptr) return;
  SDL_VirtualJoystickDesc description{};
  description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  description.naxes = SDL_CONTROLLER_AXIS_MAX;
  description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  description.name = "zub pad shim";
  const int index = SDL_JoystickAttachVirtualEx(&description);
  Pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  if (Pad == nullptr) {
    std::fprintf(stderr, "pad shim: %s\n", SDL_GetError());
    return;
  }
  PadId = SDL_JoystickInstanceID(Pad);
}

void Unplug() {
  if (Pad == nullptr) return;
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (SDL_JoystickGetDeviceInstanceID(index) == PadId) SDL_JoystickDetachVirtual(index);
  }
  SDL_JoystickClose(Pad);
  Pad = nullptr;
}

void Run(const std::string& line) {
  std::istringstream words(line);
  std::string verb;
  words >> verb;
  if (verb == "plug") Plug();
  if (verb == "unplug") Unplug();
  if (Pad == nullptr) return;
  if (verb == "press" || verb == "release") {
    std::string name;
    words >> name;
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    if (button != SDL_CONTROLLER_BUTTON_INVALID) SDL_JoystickSetVirtualButton(Pad, button, verb == "press");
  }
  if (verb == "stick") {
    int x = 0;
    int y = 0;
    words >> x >> y;
    SDL_JoystickSetVirtualAxis(Pad, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
    SDL_JoystickSetVirtualAxis(Pad, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
  }
}

// Runs the commands that have come in whole since the last look; the game's thread calls it.
void ReadCommands() {
  if (Fifo < 0) {
    const char* path = std::getenv("ZUB_PAD_FIFO");
    if (path == nullptr || (Fifo = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC)) < 0) return;
  }
  char block[512];
  ssize_t got = 0;
  while ((got = read(Fifo, block, sizeof block)) > 0) Pending.append(block, static_cast<std::size_t>(got));
  for (std::size_t end = Pending.find('\n'); end != std::string::npos; end = Pending.find('\n')) {
    Run(Pending.substr(0, end));
    Pending.erase(0, end + 1);
  }
}

}  // namespace

// The game polls its events at every flip: the pad is moved just before, on the game's thread.
extern "C" int SDL_PollEvent(SDL_Event* event) {
  using PollEvent = int (*)(SDL_Event*);
  static const auto real = reinterpret_cast<PollEvent>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) ReadCommands();
  return real(event);
}
