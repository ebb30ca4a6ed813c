// Bringing the platform up and closing it down: SDL's subsystems, the quit signals, the
// failure reports, and the state that lives in between.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/platform_state.h"

PlatformState Platform;
PlatformHooks Hooks;

namespace {

// The offscreen and dummy drivers show nothing. They count as a display only when asked for
// by name, as the headless tests do.
bool IsInvisibleDriver(const char* driver) {
  if (driver == nullptr) return true;
  if (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0) return false;
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  return requested == nullptr || SDL_strcasecmp(requested, driver) != 0;
}

}  // namespace

void ReportFailure(std::string_view what, bool withReason) {
  static std::set<std::string, std::less<>> reported;
  if (reported.contains(what)) return;
  reported.emplace(what);
  const int length = static_cast<int>(what.size());
  if (withReason) {
    std::fprintf(stderr, "zub: %.*s (%s)\n", length, what.data(), SDL_GetError());
  } else {
    std::fprintf(stderr, "zub: %.*s\n", length, what.data());
  }
}

void SetDisplayLostHandler(void (*handler)()) {
  Hooks.displayLost = handler;
}

bool InitPlatform() {
  if (Platform.sdlUp) return Platform.videoUp;
  if (Hooks.options.headless) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_setenv("SDL_RENDER_DRIVER", "software", 1);
  }
  // Relative motion in device units: scaled by the letterbox it would be truncated, and small
  // shakes of the mouse would vanish.
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "0");
  // On X, SDL drops a click that it handles within 10 ms after the window got the focus, taking
  // it for the click that focused the window. A game that cannot keep up (still starting, or on
  // a loaded machine) handles every waiting event at once, focus and clicks made long after it
  // alike, and lost the player's click. Which click brings the player back to a game held
  // without the focus is the flip's to decide (HoldWhileAway), not SDL's guess.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The quit signals are ours (main caught them first thing; a test that brings the platform up
  // gets them for as long as it is up), and SDL must not put its own in their place.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  CatchSignals();
  // No timer subsystem: the game reads the clock and sleeps but sets no SDL timers, and the
  // subsystem would start a thread of its own for them.
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    ReportFailure("SDL would not start");
    return false;
  }
  Platform.sdlUp = true;

  SkipAbsentWayland();
  // On X, SDL opens the input method for text input, and libX11 then reads the locale's whole
  // table of compose sequences: a sixth of SDL's start. The game takes its typed letters from
  // the keys themselves and composes nothing, so the table it reads is an empty one, unless the
  // player names another.
  SDL_setenv("XCOMPOSEFILE", "/dev/null", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    Platform.videoUp = true;
    if (IsInvisibleDriver(SDL_GetCurrentVideoDriver())) {
      // With no display to reach, SDL falls back to a driver that draws nowhere; the game
      // would then run on unseen. Only a test that asks for such a driver gets one.
      std::fprintf(stderr, "zub: no display to show the game on (is DISPLAY or WAYLAND_DISPLAY set?)\n");
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      Platform.videoUp = false;
    }
  } else {
    ReportFailure("no display to show the game on");
    ShowFaultToPlayer(std::string("Zub found no display to show the game on (") + SDL_GetError() + ").");
  }
  if (Platform.videoUp) WatchForWindowLoss();
  // Game controllers, hot-plugged: pads already connected and those connected later arrive as
  // events at the flips. Without them the game plays on with the mouse and the keyboard.
  if (Platform.videoUp && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) ReportFailure("no game controllers");

  // The tick count just after SDL_Init is nearly always the same, so the high-resolution
  // counter (also time since an arbitrary start) supplies the varying bits.
  SeedRandom(Hooks.options.fixedSeed ? Hooks.options.seed
                                     : static_cast<uint32_t>(SDL_GetPerformanceCounter() ^ SDL_GetTicks()));
  return Platform.videoUp;
}

void ClosePlatform() {
  if (!Platform.sdlUp) return;
  StopCatchingSignals();
  ShutDownSound();
  if (WindowLost()) {
    // Every call that reaches the lost window or connection would fail again inside this
    // shut-down (and SDL hands such late errors to Xlib's handler, which ends the process
    // with code 1): the window, its textures and the connection end with the process. Until
    // then the state stays referenced from here, so it is kept on purpose, not lost.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    static auto* const abandoned = new std::vector<PlatformState>();
    abandoned->push_back(std::move(Platform));
    Platform = PlatformState{};
    return;
  }
  FreeSprites();
  if (Platform.backBuffer != nullptr) SDL_DestroyTexture(Platform.backBuffer);
  if (Platform.renderer != nullptr) SDL_DestroyRenderer(Platform.renderer);
  if (Platform.window != nullptr) SDL_DestroyWindow(Platform.window);
  SDL_Quit();
  Platform = PlatformState{};
}
