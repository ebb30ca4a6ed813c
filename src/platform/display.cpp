// The window, the back buffer, the present with its crisp scaling, frame pacing with frame
// skipping, the window's focus and full-screen toggle, and back-buffer readback.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/platform_state.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

int64_t Now() {
  if (Hooks.clock.now) return Hooks.clock.now();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

// Sleeps until the time; the schedule does not drift with the scheduler's lateness, so there
// is no spinning to be exact.
void WaitUntil(int64_t time) {
  if (Hooks.clock.waitUntil) {
    Hooks.clock.waitUntil(time);
    return;
  }
  if (time > Now()) std::this_thread::sleep_until(SteadyClock::time_point(std::chrono::nanoseconds(time)));
}

// ---------------------------------------------------------------- choosing the renderer

// Hardware OpenGL on Linux goes through a device node: a DRM card or render node, NVIDIA's
// control device, or WSL's GPU bridge. Without one, OpenGL can only be a CPU rasteriser, and
// asking it its name would load it (with LLVM, some 60 MB) for nothing.
bool HasGpuDevice() {
  constexpr std::array<const char*, 3> Devices = {"/dev/dri", "/dev/nvidiactl", "/dev/dxg"};
  return std::any_of(Devices.begin(), Devices.end(), [](const char* path) { return access(path, F_OK) == 0; });
}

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
  MarkScreenChanged();
  return true;
}

// ---------------------------------------------------------------- the present

// The back buffer's rows [first, end) that differ from what the window shows, copied into the
// shown copy; an empty span when nothing changed.
RowSpan ChangedRows(const SDL_Surface& frame) {
  const int width = frame.w;
  const int height = frame.h;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(uint32_t);
  std::vector<uint32_t>& shown = Platform.shownFrame;
  const auto row = [&](int y) {
    return static_cast<const uint8_t*>(frame.pixels) + static_cast<std::size_t>(y) * frame.pitch;
  };
  const auto same = [&](int y) {
    return std::memcmp(row(y), &shown[static_cast<std::size_t>(y) * width], rowBytes) == 0;
  };
  RowSpan span{0, height};
  if (shown.size() != static_cast<std::size_t>(width) * height) {
    shown.assign(static_cast<std::size_t>(width) * height, 0);
  } else if (!Platform.windowStale) {
    while (span.first < height && same(span.first)) ++span.first;
    while (span.end > span.first && same(span.end - 1)) --span.end;
  }
  for (int y = span.first; y < span.end; ++y)
    std::memcpy(&shown[static_cast<std::size_t>(y) * width], row(y), rowBytes);
  return span;
}

bool SameLayout(const PictureLayout& a, const PictureLayout& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool Is32BitRgb(const SDL_Surface& surface) {
  const Uint32 format = surface.format->format;
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// Software: the changed rows of the back buffer are enlarged straight into the window's own
// surface (shared with the X server) and only their band is sent; the black bars are painted
// and sent only when the window is new, resized or uncovered.
void PresentSoftware() {
  SDL_Surface* frame = Platform.frame.get();
  SDL_RenderFlush(Platform.renderer);
  SDL_Surface* window = SDL_GetWindowSurface(Platform.window);
  if (window == nullptr || frame == nullptr) {
    ReportFailure("no window surface");
    return;
  }
  const PictureLayout layout = LayOutPicture(frame->w, frame->h, window->w, window->h);
  if (!SameLayout(layout, Platform.layout)) Platform.windowStale = true;
  Platform.layout = layout;
  const RowSpan changed = ChangedRows(*frame);
  if (changed.first == changed.end && !Platform.windowStale) return;
  PrepareScaler(Platform.scaler, frame->w, frame->h, layout.width, layout.height);
  const RowSpan rows = TargetRowsOf(Platform.scaler, changed.first, changed.end);
  // A window surface of another pixel layout gets the picture through a conversion.
  SDL_Surface* target = window;
  SDL_Surface* converted = nullptr;
  if (!Is32BitRgb(*window)) {
    converted = SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_RGB888);
    if (converted == nullptr) return;
    target = converted;
  }
  if (SDL_MUSTLOCK(window)) SDL_LockSurface(window);
  if (Platform.windowStale) SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
  const int pitch = target->pitch / 4;
  uint32_t* origin = static_cast<uint32_t*>(target->pixels);
  if (converted == nullptr) origin += static_cast<std::ptrdiff_t>(layout.y) * pitch + layout.x;
  ScaleCrisp(Platform.scaler, static_cast<const uint32_t*>(frame->pixels), frame->pitch / 4, origin, pitch, rows.first,
             rows.end);
  if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
  SDL_Rect band{layout.x, layout.y + rows.first, layout.width, rows.end - rows.first};
  if (converted != nullptr) {
    SDL_Rect from{0, rows.first, layout.width, band.h};
    SDL_BlitSurface(converted, &from, window, &band);
    SDL_FreeSurface(converted);
  }
  if (Platform.windowStale) {
    SDL_UpdateWindowSurface(Platform.window);
  } else if (band.h > 0) {
    SDL_UpdateWindowSurfaceRects(Platform.window, &band, 1);
  }
  Platform.windowStale = false;
}

// Accelerated: whole scales are one nearest-neighbour copy. A fractional scale enlarges the
// picture by nearest-neighbour to the whole multiple just above it, and a linear reduction to
// the window does the rest, which mixes at most one pixel at each edge (from the whole multiple
// below, a linear enlargement would smear each edge over up to two).
void PresentAccelerated() {
  SDL_Renderer* renderer = Platform.renderer;
  SDL_SetRenderTarget(renderer, nullptr);
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  const PictureLayout layout = LayOutPicture(Platform.screenWidth, Platform.screenHeight, width, height);
  Platform.layout = layout;
  const SDL_Rect where{layout.x, layout.y, layout.width, layout.height};
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);  // the bars: after a swap the window's buffer holds nothing we know
  SDL_Texture* picture = Platform.backBuffer;
  SDL_SetTextureScaleMode(Platform.backBuffer, SDL_ScaleModeNearest);
  if (!layout.whole && layout.width > Platform.screenWidth) {
    const int factor = layout.wholeFactor + 1;
    if (Platform.enlargedFrame == nullptr || Platform.enlargedFactor != factor) {
      if (Platform.enlargedFrame != nullptr) SDL_DestroyTexture(Platform.enlargedFrame);
      Platform.enlargedFrame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                                 factor * Platform.screenWidth, factor * Platform.screenHeight);
      Platform.enlargedFactor = factor;
      if (Platform.enlargedFrame != nullptr) SDL_SetTextureScaleMode(Platform.enlargedFrame, SDL_ScaleModeLinear);
    }
    if (Platform.enlargedFrame != nullptr && SDL_SetRenderTarget(renderer, Platform.enlargedFrame) == 0) {
      SDL_RenderCopy(renderer, Platform.backBuffer, nullptr, nullptr);
      SDL_SetRenderTarget(renderer, nullptr);
      picture = Platform.enlargedFrame;
    } else {
      SDL_SetTextureScaleMode(Platform.backBuffer, SDL_ScaleModeLinear);
    }
  }
  SDL_RenderCopy(renderer, picture, nullptr, &where);
  SDL_RenderPresent(renderer);
  SDL_SetRenderTarget(renderer, Platform.backBuffer);
}

void Present() {
  if (Platform.rendererKind == RendererKind::Software) {
    PresentSoftware();
  } else {
    PresentAccelerated();
  }
}

// The window a player gets from full screen: the largest whole multiple of the picture that
// fits the display's desktop with room for a title bar.
SDL_Rect WindowedSize(int display, int width, int height) {
  SDL_Rect usable{0, 0, width, height};
  if (display >= 0) SDL_GetDisplayUsableBounds(display, &usable);
  constexpr int TitleBarRoom = 48;
  const int factor = std::max(1, std::min(usable.w / width, (usable.h - TitleBarRoom) / height));
  return SDL_Rect{0, 0, factor * width, factor * height};
}

void ToggleFullScreen() {
  if (Platform.window == nullptr) return;
  if (SDL_SetWindowFullscreen(Platform.window, Platform.fullScreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    ReportFailure("cannot switch between full screen and a window");
    return;
  }
  Platform.fullScreen = !Platform.fullScreen;
  if (!Platform.fullScreen) {
    const SDL_Rect size =
        WindowedSize(SDL_GetWindowDisplayIndex(Platform.window), Platform.screenWidth, Platform.screenHeight);
    SDL_SetWindowSize(Platform.window, size.w, size.h);
    SDL_SetWindowPosition(Platform.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  Platform.windowStale = true;
}

// While the window has no focus, or the pad in play was pulled out, the game stands still: the
// flip keeps pumping events (so a closed window still quits and an uncovered one is painted
// again) until the focus returns and, for the pad, until it or any other input comes back.
// Once the game is quitting nothing is held: what the quit handler still has to do goes on.
void HoldWhileAway() {
  if ((Platform.focused && !Platform.pad.lost) || Platform.quitting) return;
  const bool padWasLost = Platform.pad.lost;
  while ((!Platform.focused || Platform.pad.lost) && Platform.sdlUp && !Platform.quitting) {
    if (Hooks.paused) Hooks.paused();
    SDL_WaitEventTimeout(nullptr, 100);
    PumpInput();
    if (Platform.windowStale && Platform.screenOpen) Present();
  }
  // The click or the movement that brought the player back is no play, nor is the key or
  // button pressed to go on after a lost pad.
  Platform.input.mouseDx = 0;
  Platform.input.swing = 0;
  Platform.input.buttons = {};
  Platform.heldButtons = {};
  if (padWasLost) SwallowHeldInput();
  RestartSchedule(Platform.pacer);
}

}  // namespace

Uint32 WindowId() {
  return Platform.window != nullptr ? SDL_GetWindowID(Platform.window) : 0;
}

bool OpenScreen(int width, int height, const char* title, bool fullScreen) {
  if (!Platform.videoUp || width <= 0 || height <= 0) return false;
  if (Platform.screenOpen) return true;
  // A CPU rasteriser behind the accelerated renderer costs more than our own software path;
  // asking OpenGL for its name tells them apart.
  const char* requested = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const std::string requestedDriver = requested != nullptr ? requested : "";
  const std::string glRenderer = requestedDriver.empty() && HasGpuDevice() ? ProbeGlRenderer() : "";
  RendererKind kind = ChooseRenderer(requestedDriver, glRenderer);
  if (kind == RendererKind::Software && !glRenderer.empty() && !LetGoOfOpenGl()) return false;

  // The window is made as large as the desktop from the start: without a window manager to
  // honour the full-screen request (a bare X server) it would otherwise stay 640 x 480 while
  // the picture is scaled for the whole desktop.
  int windowWidth = width;
  int windowHeight = height;
  SDL_DisplayMode desktop{};
  if (!fullScreen) {
    const SDL_Rect size = WindowedSize(0, width, height);
    windowWidth = size.w;
    windowHeight = size.h;
  } else if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
    windowWidth = desktop.w;
    windowHeight = desktop.h;
  }
  // The software path writes into the window's own surface; SDL would otherwise back that
  // surface with an OpenGL texture, the very rasteriser being avoided.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Platform.window =
      SDL_CreateWindow(title != nullptr ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                       windowHeight, (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) | SDL_WINDOW_RESIZABLE);
  if (Platform.window == nullptr) {
    ReportFailure("no window");
    return false;
  }
  Platform.fullScreen = fullScreen;
  SDL_SetWindowMinimumSize(Platform.window, width, height);
  if (kind == RendererKind::Accelerated && !CreateAcceleratedRenderer()) kind = RendererKind::Software;
  if (kind == RendererKind::Software && !CreateSoftwareRenderer(width, height)) {
    SDL_DestroyWindow(Platform.window);
    Platform.window = nullptr;
    return false;
  }
  Platform.softwareRenderer = kind == RendererKind::Software;
  SDL_ShowCursor(SDL_DISABLE);
  // Relative mode keeps the motion coming when the invisible cursor would sit at the screen edge.
  // The dummy video driver has no mouse to capture, which is expected there.
  if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0 && !Hooks.options.headless) ReportFailure("no relative mouse mode");
  Platform.screenWidth = width;
  Platform.screenHeight = height;
  if (!CreateBackBuffer()) return false;
  Platform.screenOpen = true;
  Platform.windowStale = true;
  StartPacing(Platform.pacer, Platform.framesPerSecond);
  // Sprites loaded before the screen existed get their textures now.
  for (auto& [id, sprite] : Platform.sprites) RefreshSpriteTexture(sprite);
  for (auto& [id, sprite] : Platform.sprites3D) Refresh3DTexture(sprite);
  return true;
}

// A new rate starts a new schedule, with nothing skipped.
void SetFrameRate(int framesPerSecond) {
  Platform.framesPerSecond = framesPerSecond;
  StartPacing(Platform.pacer, framesPerSecond);
  Platform.skipDrawing = false;
}

void SetTextureFiltering(bool bilinear) {
  Platform.bilinear = bilinear;
  const SDL_ScaleMode mode = bilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
  for (auto& [id, sprite] : Platform.sprites3D) {
    if (sprite.texture != nullptr) SDL_SetTextureScaleMode(sprite.texture, mode);
    DropScaledCopy(sprite);
  }
}

void ClearScreen(uint32_t colour) {
  if (!ScreenDrawable()) return;
  SDL_SetRenderDrawColor(Platform.renderer, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, 255);
  SDL_RenderClear(Platform.renderer);
  MarkScreenChanged();
}

void FlipScreen() {
  if (!Platform.sdlUp) return;
  ++Platform.frameCount;
  if (Hooks.flip) Hooks.flip(Platform.frameCount);
  FramePacer& pacer = Platform.pacer;
  const bool paced = !Hooks.options.unpaced && pacer.period > 0;
  if (Platform.screenOpen && !Platform.skipDrawing) {
    if (paced && !Platform.vsync) WaitUntil(EarliestPresent(pacer));
    NotePresent(pacer, Now());
    if (Hooks.present) Hooks.present();
    Present();
    ++Platform.presentedFrames;
  }
  Platform.skipDrawing = false;
  if (paced) {
    const FrameDecision decision = EndFrame(pacer, Now(), Platform.vsync);
    WaitUntil(decision.waitUntil);
    Platform.skipDrawing = decision.skipNext;
  }
  PumpInput();
  HoldWhileAway();
}

bool HandleDisplayEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.windowID != WindowId()) return false;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          Platform.focused = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Platform.focused = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Platform.windowStale = true;
          break;
        default:
          break;
      }
      return false;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym != SDLK_RETURN || (event.key.keysym.mod & KMOD_ALT) == 0) return false;
      if (event.key.repeat == 0) ToggleFullScreen();
      Platform.swallowReturnUp = true;
      return true;
    case SDL_KEYUP:
      if (event.key.keysym.sym != SDLK_RETURN || !Platform.swallowReturnUp) return false;
      Platform.swallowReturnUp = false;
      return true;
    default:
      return false;
  }
}

int ScreenWidth() {
  return Platform.screenWidth;
}
int ScreenHeight() {
  return Platform.screenHeight;
}

long FrameCount() {
  return Platform.frameCount;
}

long PresentedFrameCount() {
  return Platform.presentedFrames;
}

bool ScreenDrawable() {
  return Platform.screenOpen && !Platform.skipDrawing;
}

void MarkScreenChanged() {
  ++Platform.drawGeneration;
}

const std::vector<uint32_t>& ScreenPixels() {
  if (!Platform.screenOpen) {
    Platform.screenCopy.clear();
    return Platform.screenCopy;
  }
  if (Platform.copyGeneration != Platform.drawGeneration) {
    const std::size_t width = static_cast<std::size_t>(Platform.screenWidth);
    Platform.screenCopy.assign(width * Platform.screenHeight, 0);
    if (const SDL_Surface* frame = Platform.frame.get()) {
      SDL_RenderFlush(Platform.renderer);
      for (int y = 0; y < Platform.screenHeight; ++y) {
        std::memcpy(&Platform.screenCopy[y * width],
                    static_cast<const uint8_t*>(frame->pixels) + static_cast<std::size_t>(y) * frame->pitch,
                    width * sizeof(uint32_t));
      }
    } else if (SDL_RenderReadPixels(Platform.renderer, nullptr, SDL_PIXELFORMAT_RGB888, Platform.screenCopy.data(),
                                    Platform.screenWidth * 4) != 0) {
      ReportFailure("cannot read the back buffer");
    }
    Platform.copyGeneration = Platform.drawGeneration;
  }
  return Platform.screenCopy;
}

uint32_t ReadScreenPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= Platform.screenWidth || y >= Platform.screenHeight) return 0;
  const std::vector<uint32_t>& pixels = ScreenPixels();
  if (pixels.empty()) return 0;
  return SwapRedBlue(pixels[static_cast<std::size_t>(y) * Platform.screenWidth + x] & 0xFFFFFF);
}

uint32_t ReadWindowPixel(int x, int y) {
  if (Platform.rendererKind != RendererKind::Software || Platform.window == nullptr) return 0;
  SDL_Surface* window = SDL_GetWindowSurface(Platform.window);
  if (window == nullptr || x < 0 || y < 0 || x >= window->w || y >= window->h || window->format->BytesPerPixel != 4) {
    return 0;
  }
  const uint32_t pixel = *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(window->pixels) +
                                                            static_cast<std::size_t>(y) * window->pitch + x * 4);
  Uint8 red = 0;
  Uint8 green = 0;
  Uint8 blue = 0;
  SDL_GetRGB(pixel, window->format, &red, &green, &blue);
  return (static_cast<uint32_t>(blue) << 16) | (static_cast<uint32_t>(green) << 8) | red;
}

bool SaveScreenshot(const std::string& path) {
  const std::vector<uint32_t>& pixels = ScreenPixels();
  if (pixels.empty()) return false;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.data()), Platform.screenWidth,
                                         Platform.screenHeight, 32, Platform.screenWidth * 4, SDL_PIXELFORMAT_RGB888);
  if (surface == nullptr) return false;
  const bool saved = SDL_SaveBMP(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return saved;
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

bool IsFullScreen() {
  return Platform.fullScreen;
}
