// The renderer: our own software path or an accelerated one, chosen by what OpenGL turns out
// to be, and the back buffer it draws into, made again when the device loses its textures.
#include <string>

#include "platform/platform_state.h"

namespace {

// The GL_RENDERER string of an OpenGL context on a hidden window; empty without OpenGL.
std::string ProbeGlRenderer() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (probe == nullptr) return "";
  std::string name;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int GlRenderer = 0x1F01;
    if (auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
      if (const unsigned char* reported = getString(GlRenderer)) name = reinterpret_cast<const char*>(reported);
    }
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return name;
}

// The X display connection keeps a loaded OpenGL driver (and a CPU rasteriser's threads) alive
// until it closes; restarting the video subsystem closes it.
bool LetGoOfOpenGl() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  ReportFailure("the display would not start again");
  Platform.videoUp = false;
  return false;
}

// Vsync paces only where the display shows the game's own rate.
bool DisplayRunsAt(SDL_Window* window, int framesPerSecond) {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  return display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.refresh_rate == framesPerSecond;
}

bool CreateSoftwareRenderer(int width, int height) {
  Platform.frame.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
  if (Platform.frame == nullptr) {
    ReportFailure("no back buffer");
    return false;
  }
  Platform.renderer = SDL_CreateSoftwareRenderer(Platform.frame.get());
  if (Platform.renderer == nullptr) {
    ReportFailure("no renderer");
    Platform.frame.reset();
    return false;
  }
  Platform.rendererKind = RendererKind::Software;
  return true;
}

bool CreateAcceleratedRenderer() {
  const bool vsync = DisplayRunsAt(Platform.window, Platform.framesPerSecond);
  const Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  Platform.renderer = SDL_CreateRenderer(Platform.window, -1, flags);
  if (Platform.renderer == nullptr) return false;
  SDL_RendererInfo info{};
  Platform.vsync =
      vsync && SDL_GetRendererInfo(Platform.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  Platform.rendererKind = RendererKind::Accelerated;
  return true;
}

}  // namespace

// A CPU rasteriser behind the accelerated renderer costs more than our own software path;
// asking OpenGL for its name tells them apart.
bool PickRenderer(RendererKind& kind) {
  const char* requested = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const std::string requestedDriver = requested != nullptr ? requested : "";
  const std::string glRenderer = requestedDriver.empty() && GpuMayBeThere() ? ProbeGlRenderer() : "";
  kind = ChooseRenderer(requestedDriver, glRenderer);
  if (kind == RendererKind::Software && !glRenderer.empty()) return LetGoOfOpenGl();
  return true;
}

bool CreateRenderer(RendererKind kind, int width, int height) {
  if (kind == RendererKind::Accelerated && !CreateAcceleratedRenderer()) kind = RendererKind::Software;
  if (kind == RendererKind::Software && !CreateSoftwareRenderer(width, height)) return false;
  Platform.softwareRenderer = kind == RendererKind::Software;
  return true;
}

bool CreateBackBuffer() {
  if (Platform.rendererKind == RendererKind::Accelerated) {
    Platform.backBuffer = SDL_CreateTexture(Platform.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                            Platform.screenWidth, Platform.screenHeight);
    if (Platform.backBuffer == nullptr) {
      ReportFailure("no back buffer");
      return false;
    }
  }
  SDL_SetRenderTarget(Platform.renderer, Platform.backBuffer);  // null: the software renderer's own surface
  SDL_SetRenderDrawColor(Platform.renderer, 0, 0, 0, 255);
  SDL_RenderClear(Platform.renderer);
  Platform.clearHeld = false;
  MarkScreenChanged();
  return true;
}

// Only an accelerated renderer loses its textures; the software renderer's live in memory.
void RebuildTextures() {
  if (Platform.renderer == nullptr) return;
  if (Platform.rendererKind == RendererKind::Accelerated) {
    SDL_SetRenderTarget(Platform.renderer, nullptr);
    if (Platform.backBuffer != nullptr) SDL_DestroyTexture(Platform.backBuffer);
    if (Platform.enlargedFrame != nullptr) SDL_DestroyTexture(Platform.enlargedFrame);
    Platform.backBuffer = nullptr;
    Platform.enlargedFrame = nullptr;
    Platform.enlargedFactor = 0;
    CreateBackBuffer();
  }
  for (auto& [id, sprite] : Platform.sprites) RefreshSpriteTexture(sprite);
  for (auto& [id, sprite] : Platform.sprites3D) Refresh3DTexture(sprite);
  Platform.windowStale = true;
}
