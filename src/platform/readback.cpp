// Reading back what was drawn: the back buffer (copied at most once per change) and what the
// window shows, pixel by pixel or as a BMP file.
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform_state.h"

// Keeps one copy of the back buffer in Platform.screenCopy and serves pixel reads and screenshots
// from it. Drawing raises drawGeneration, and ScreenPixels copies again only when copyGeneration
// differs, so repeated reads with no drawing between them cost one copy. Code that draws must call
// MarkScreenChanged afterwards, or readers get old pixels. ReadWindowPixel bypasses the copy and
// reads the window's own surface.
void MarkScreenChanged() {
  ++Platform.drawGeneration;
}

// The reference is to the shared copy, so a later call may change what it holds; it is empty while
// no screen is open.
const std::vector<uint32_t>& ScreenPixels() {
  if (!Platform.screenOpen) {
    Platform.screenCopy.clear();
    return Platform.screenCopy;
  }
  if (Platform.copyGeneration != Platform.drawGeneration) {
    const std::size_t width = static_cast<std::size_t>(Platform.screenWidth);
    Platform.screenCopy.assign(width * Platform.screenHeight, 0);
    if (const SDL_Surface* frame = Platform.frame.get()) {
      // SDL may still be queueing draws, which reach the surface only on a flush.
      SDL_RenderFlush(Platform.renderer);
      DoHeldClear();
      // Row by row, since the surface's pitch may exceed the packed copy's row.
      for (int y = 0; y < Platform.screenHeight; ++y) {
        std::memcpy(&Platform.screenCopy[y * width],
                    static_cast<const uint8_t*>(frame->pixels) + static_cast<std::size_t>(y) * frame->pitch,
                    width * sizeof(uint32_t));
      }
    } else if (SDL_RenderReadPixels(Platform.renderer, nullptr, SDL_PIXELFORMAT_RGB888, Platform.screenCopy.data(),
                                    Platform.screenWidth * 4) != 0) {
      ReportFailure("cannot read the back buffer");
    }
    // A failed read counts as done too, so it is not tried again until the next change.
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
  // Red ends in the low byte: red 255, green 128, blue 0 gives 0x0080FF.
  return (static_cast<uint32_t>(blue) << 16) | (static_cast<uint32_t>(green) << 8) | red;
}

bool SaveScreenshot(const std::string& path) {
  const std::vector<uint32_t>& pixels = ScreenPixels();
  if (pixels.empty()) return false;
  // The surface borrows the copy's memory, so freeing it leaves the pixels in place.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.data()), Platform.screenWidth,
                                         Platform.screenHeight, 32, Platform.screenWidth * 4, SDL_PIXELFORMAT_RGB888);
  if (surface == nullptr) return false;
  const bool saved = SDL_SaveBMP(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return saved;
}
