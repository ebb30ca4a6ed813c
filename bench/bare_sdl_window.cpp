// The least a program does to show its first frame as the game does: SDL's video and events,
// a full-screen desktop window, the sound device opened through SDL_mixer at the game's format,
// the window's own surface cleared and presented once. It links SDL alone. Measured against the
// game by bench_startup --window, it prints the monotonic clock, in nanoseconds, once the frame
// is presented, and ends at once.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <ctime>

int main() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_DisplayMode desktop{};
  SDL_GetDesktopDisplayMode(0, &desktop);
  SDL_Window* window = SDL_CreateWindow("Zub", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desktop.w, desktop.h,
                                        SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_RESIZABLE);
  if (window == nullptr) return 1;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0);
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return 1;
  SDL_FillRect(surface, nullptr, 0);
  SDL_UpdateWindowSurface(window);
  SDL_PumpEvents();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  std::fflush(stdout);
  std::_Exit(0);
}
