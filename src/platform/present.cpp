// The flip: the back buffer presented in the window with crisp scaling, at a fixed frame rate
// whose late frames skip their drawing until the schedule is caught up.
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/platform_state.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

int64_t Now() {
  if (Hooks.clock.now) return Hooks.clock.now();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

// Waits until the time; the schedule does not drift with the scheduler's lateness, so there
// is no spinning to be exact.
void WaitUntil(int64_t time) {
  if (Hooks.clock.waitUntil) {
    Hooks.clock.waitUntil(time);
    return;
  }
  SleepUntil(time);
}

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
  DoHeldClear();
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
  if (Platform.windowStale) {
    // The bars around the picture; the picture itself is all drawn again below.
    const Uint32 black = SDL_MapRGB(window->format, 0, 0, 0);
    const SDL_Rect bars[4] = {{0, 0, window->w, layout.y},
                              {0, layout.y + layout.height, window->w, window->h - layout.y - layout.height},
                              {0, layout.y, layout.x, layout.height},
                              {layout.x + layout.width, layout.y, window->w - layout.x - layout.width, layout.height}};
    for (const SDL_Rect& bar : bars) {
      if (bar.w > 0 && bar.h > 0) SDL_FillRect(window, &bar, black);
    }
  }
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

}  // namespace

void Present() {
  if (Platform.rendererKind == RendererKind::Software) {
    PresentSoftware();
  } else {
    PresentAccelerated();
  }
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

// A new rate starts a new schedule, with nothing skipped.
void SetFrameRate(int framesPerSecond) {
  Platform.framesPerSecond = framesPerSecond;
  StartPacing(Platform.pacer, framesPerSecond);
  Platform.skipDrawing = false;
}

bool ScreenDrawable() {
  return Platform.screenOpen && !Platform.skipDrawing;
}

long FrameCount() {
  return Platform.frameCount;
}

long PresentedFrameCount() {
  return Platform.presentedFrames;
}
