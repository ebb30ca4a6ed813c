// The window, the back buffer, the flip with its frame limiter, and back-buffer readback.
#include <cstdio>

#include "platform/platform_state.h"

namespace {

bool CreateBackBuffer() {
  Platform.backBuffer = SDL_CreateTexture(Platform.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                          Platform.screenWidth, Platform.screenHeight);
  if (Platform.backBuffer == nullptr) {
    ReportFailure("no back buffer");
    return false;
  }
  // The letterbox enlargement of the finished frame is smoothed rather than blocky.
  SDL_SetTextureScaleMode(Platform.backBuffer, SDL_ScaleModeLinear);
  SDL_SetRenderTarget(Platform.renderer, Platform.backBuffer);
  SDL_SetRenderDrawColor(Platform.renderer, 0, 0, 0, 255);
  SDL_RenderClear(Platform.renderer);
  MarkScreenChanged();
  return true;
}

// Delay-then-spin limiter: a flip returns no sooner than one period after the previous flip
// returned, so however the work of the frames varies, no second ever holds more frames than
// the rate. (Pacing from an ideal schedule would keep the exact average but let a late
// frame's successor come early.)
void PaceFrame() {
  if (Hooks.options.unpaced || Platform.framesPerSecond <= 0 || Platform.lastFrameEnd == 0) return;
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  const uint64_t period = (frequency + Platform.framesPerSecond - 1) / Platform.framesPerSecond;
  const uint64_t deadline = Platform.lastFrameEnd + period;
  for (uint64_t now = SDL_GetPerformanceCounter(); now < deadline; now = SDL_GetPerformanceCounter()) {
    // Sleep while more than 2 ms remain (the scheduler may oversleep by a millisecond); spin the rest.
    const uint64_t remainingMs = (deadline - now) * 1000 / frequency;
    if (remainingMs > 2) SDL_Delay(static_cast<Uint32>(remainingMs - 2));
  }
}

}  // namespace

bool OpenScreen(int width, int height, const char* title) {
  if (!Platform.videoUp || width <= 0 || height <= 0) return false;
  if (Platform.renderer != nullptr) return true;
  // The window is made as large as the desktop from the start: without a window manager to
  // honour the full-screen request (a bare X server) it would otherwise stay 640 x 480 while
  // SDL scales the picture for the whole desktop.
  int windowWidth = width;
  int windowHeight = height;
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
    windowWidth = desktop.w;
    windowHeight = desktop.h;
  }
  Platform.window = SDL_CreateWindow(title != nullptr ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     windowWidth, windowHeight, SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (Platform.window == nullptr) {
    ReportFailure("no window");
    return false;
  }
  Platform.renderer = SDL_CreateRenderer(Platform.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (Platform.renderer == nullptr) {
    Platform.renderer = SDL_CreateRenderer(Platform.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (Platform.renderer == nullptr) {
    ReportFailure("no renderer");
    SDL_DestroyWindow(Platform.window);
    Platform.window = nullptr;
    return false;
  }
  SDL_RendererInfo info{};
  Platform.softwareRenderer =
      SDL_GetRendererInfo(Platform.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  SDL_RenderSetLogicalSize(Platform.renderer, width, height);
  SDL_ShowCursor(SDL_DISABLE);
  // Relative mode keeps the motion coming when the invisible cursor would sit at the screen edge.
  // The dummy video driver has no mouse to capture, which is expected there.
  if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0 && !Hooks.options.headless) ReportFailure("no relative mouse mode");
  Platform.screenWidth = width;
  Platform.screenHeight = height;
  if (!CreateBackBuffer()) return false;
  // Sprites loaded before the screen existed get their textures now.
  for (auto& [id, sprite] : Platform.sprites) RefreshSpriteTexture(sprite);
  for (auto& [id, sprite] : Platform.sprites3D) Refresh3DTexture(sprite);
  return true;
}

void SetFrameRate(int framesPerSecond) {
  Platform.framesPerSecond = framesPerSecond;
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
  if (Platform.backBuffer == nullptr) return;
  SDL_SetRenderDrawColor(Platform.renderer, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, 255);
  SDL_RenderClear(Platform.renderer);
  MarkScreenChanged();
}

void FlipScreen() {
  if (!Platform.sdlUp) return;
  ++Platform.frameCount;
  if (Hooks.flip) Hooks.flip(Platform.frameCount);
  if (Platform.backBuffer != nullptr) {
    SDL_Renderer* renderer = Platform.renderer;
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);  // the letterbox bars
    SDL_RenderCopy(renderer, Platform.backBuffer, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    ++Platform.presentedFrames;
    SDL_SetRenderTarget(renderer, Platform.backBuffer);
  }
  PaceFrame();
  PumpInput();
  Platform.lastFrameEnd = SDL_GetPerformanceCounter();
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

void MarkScreenChanged() {
  ++Platform.drawGeneration;
}

const std::vector<uint32_t>& ScreenPixels() {
  if (Platform.backBuffer == nullptr) {
    Platform.screenCopy.clear();
    return Platform.screenCopy;
  }
  if (Platform.copyGeneration != Platform.drawGeneration) {
    Platform.screenCopy.assign(static_cast<std::size_t>(Platform.screenWidth) * Platform.screenHeight, 0);
    if (SDL_RenderReadPixels(Platform.renderer, nullptr, SDL_PIXELFORMAT_RGB888, Platform.screenCopy.data(),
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

void RebuildTextures() {
  if (Platform.renderer == nullptr) return;
  SDL_SetRenderTarget(Platform.renderer, nullptr);
  if (Platform.backBuffer != nullptr) SDL_DestroyTexture(Platform.backBuffer);
  Platform.backBuffer = nullptr;
  CreateBackBuffer();
  for (auto& [id, sprite] : Platform.sprites) RefreshSpriteTexture(sprite);
  for (auto& [id, sprite] : Platform.sprites3D) Refresh3DTexture(sprite);
}
