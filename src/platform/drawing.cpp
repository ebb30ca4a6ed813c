// 2-D drawing: the back buffer cleared, and pixels, boxes and lines into it (through the
// renderer, in call order, so it interleaves with sprites) or straight into a sprite's pixels.
#include <algorithm>
#include <cstdlib>

#include "platform/platform_state.h"

namespace {

std::vector<SDL_Point> LinePoints;  // reused so drawing a frame allocates nothing once warm

Sprite* TargetSprite() {
  if (Platform.drawTarget == 0) return nullptr;
  return FindSprite(Platform.drawTarget);
}

bool DrawingToScreen() {
  return Platform.drawTarget == 0 && ScreenDrawable();
}

void SetRendererColour(uint32_t colour) {
  SDL_SetRenderDrawColor(Platform.renderer, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, 255);
  SDL_SetRenderDrawBlendMode(Platform.renderer, SDL_BLENDMODE_NONE);
}

// The pixel SDL's software renderer writes for an opaque colour (0xBBGGRR) into its RGB888
// back buffer: no alpha.
uint32_t BackBufferPixel(uint32_t colour) {
  return SwapRedBlue(colour) & 0xFFFFFF;
}

// Fills the rectangle of a sprite clipped to it; colour is 0xBBGGRR.
void FillSpriteBox(Sprite& sprite, int x, int y, int width, int height, uint32_t colour) {
  if (!sprite.stale) {
    // Until End2D the sprite shows as it was: its texture keeps that.
    SpriteTexture(sprite);
    sprite.stale = true;
  }
  const uint32_t pixel = 0xFF000000 | SwapRedBlue(colour);
  const int left = std::max(x, 0);
  const int right = std::min(x + width, sprite.width);
  for (int row = std::max(y, 0); row < std::min(y + height, sprite.height); ++row) {
    uint32_t* line = sprite.pixels.data() + static_cast<std::size_t>(row) * sprite.width;
    if (right > left) std::fill(line + left, line + right, pixel);
  }
}

// Bresenham from (x, y) towards (x + width, y + height), the end point itself left out. Only
// the points inside the target's width x height are kept.
void WalkLine(int x, int y, int width, int height, int targetWidth, int targetHeight, std::vector<SDL_Point>& points) {
  points.clear();
  const int endX = x + width;
  const int endY = y + height;
  const int dx = std::abs(width);
  const int dy = -std::abs(height);
  const int stepX = width > 0 ? 1 : -1;
  const int stepY = height > 0 ? 1 : -1;
  int error = dx + dy;
  while (x != endX || y != endY) {
    if (x >= 0 && y >= 0 && x < targetWidth && y < targetHeight) points.push_back(SDL_Point{x, y});
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x += stepX;
    }
    if (doubled <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

}  // namespace

bool DrawsIntoPixels() {
  return Platform.frame != nullptr && Platform.rendererKind == RendererKind::Software && ScreenDrawable();
}

void DoHeldClear() {
  if (!Platform.clearHeld) return;
  Platform.clearHeld = false;
  if (SDL_Surface* frame = Platform.frame.get()) {
    const PixelTarget target{static_cast<uint32_t*>(frame->pixels), frame->w, frame->h, frame->pitch / 4};
    FillPixels(target, 0, 0, target.width, target.height, Platform.heldClearPixel);
  }
}

bool BackBufferPixels(PixelTarget& target) {
  if (!DrawsIntoPixels()) return false;
  SDL_RenderFlush(Platform.renderer);  // whatever the renderer still holds comes first
  DoHeldClear();
  SDL_Surface* frame = Platform.frame.get();
  target = PixelTarget{static_cast<uint32_t*>(frame->pixels), frame->w, frame->h, frame->pitch / 4};
  return true;
}

bool TakeHeldClearUnder(int x, int y, int width, int height, uint32_t& cleared) {
  if (!Platform.clearHeld || !DrawsIntoPixels()) return false;
  const SDL_Surface* frame = Platform.frame.get();
  if (x > 0 || y > 0 || int64_t(x) + width < frame->w || int64_t(y) + height < frame->h) return false;
  cleared = Platform.heldClearPixel;
  Platform.clearHeld = false;
  return true;
}

void ClearScreen(uint32_t colour) {
  if (!ScreenDrawable()) return;
  if (DrawsIntoPixels()) {
    // Held back: the frame's backdrop often covers it all anyway.
    Platform.clearHeld = true;
    Platform.heldClearPixel = BackBufferPixel(colour);
    MarkScreenChanged();
    return;
  }
  SDL_SetRenderDrawColor(Platform.renderer, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, 255);
  SDL_RenderClear(Platform.renderer);
  MarkScreenChanged();
}

void Begin2D(int spriteId) {
  End2D();
  Platform.drawTarget = spriteId;
}

void End2D() {
  if (Sprite* sprite = TargetSprite()) RefreshSpriteTexture(*sprite);
  Platform.drawTarget = 0;
}

void SetDrawColour(uint32_t colour) {
  Platform.drawColour = colour;
}

void PlotPixel(int x, int y, uint32_t colour) {
  FillBox(x, y, 1, 1, colour);
}

// A box of no or negative width or height covers nothing.
void FillBox(int x, int y, int width, int height, uint32_t colour) {
  if (width <= 0 || height <= 0) return;
  if (Sprite* sprite = TargetSprite()) {
    FillSpriteBox(*sprite, x, y, width, height, colour);
  } else if (PixelTarget target; DrawingToScreen() && BackBufferPixels(target)) {
    FillPixels(target, x, y, width, height, BackBufferPixel(colour));
    MarkScreenChanged();
  } else if (DrawingToScreen()) {
    SetRendererColour(colour);
    const SDL_Rect box{x, y, width, height};
    SDL_RenderFillRect(Platform.renderer, &box);
    MarkScreenChanged();
  }
}

void DrawLine(int x, int y, int width, int height) {
  if (width == 0 && height == 0) return;
  // Straight lines are boxes one pixel thick (the road draws hundreds per frame).
  if (height == 0 || width == 0) {
    const int left = width < 0 ? x + width + 1 : x;
    const int top = height < 0 ? y + height + 1 : y;
    FillBox(left, top, std::max(std::abs(width), 1), std::max(std::abs(height), 1), Platform.drawColour);
    return;
  }
  if (Sprite* sprite = TargetSprite()) {
    WalkLine(x, y, width, height, sprite->width, sprite->height, LinePoints);
    for (const SDL_Point& point : LinePoints) FillSpriteBox(*sprite, point.x, point.y, 1, 1, Platform.drawColour);
  } else if (PixelTarget target; DrawingToScreen() && BackBufferPixels(target)) {
    WalkLine(x, y, width, height, target.width, target.height, LinePoints);
    const uint32_t pixel = BackBufferPixel(Platform.drawColour);
    for (const SDL_Point& point : LinePoints) target.pixels[std::ptrdiff_t(point.y) * target.pitch + point.x] = pixel;
    MarkScreenChanged();
  } else if (DrawingToScreen()) {
    WalkLine(x, y, width, height, Platform.screenWidth, Platform.screenHeight, LinePoints);
    SetRendererColour(Platform.drawColour);
    SDL_RenderDrawPoints(Platform.renderer, LinePoints.data(), static_cast<int>(LinePoints.size()));
    MarkScreenChanged();
  }
}
