// The window as a player handles it: Alt+Return between full screen and a window, the game held
// while the window has no focus, and the picture the window shows, enlarged crisply.
#include <cstdint>
#include <vector>

#include "platform/display_rules.h"
#include "platform/headless_screen.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

using WindowTest = PlatformTest;

void FlipTwice() {
  FlipScreen();
  FlipScreen();
}

TEST_F(WindowTest, AltReturnTogglesFullScreenAndTheGameNeverSeesTheReturn) {
  ASSERT_TRUE(IsFullScreen());
  InjectAltKey(KeyReturn, true);
  FlipScreen();
  EXPECT_FALSE(IsFullScreen());
  EXPECT_FALSE(IsKeyDown(KeyReturn));
  InjectAltKey(KeyReturn, false);
  FlipScreen();
  EXPECT_FALSE(WasKeyReleased(KeyReturn)) << "the name entry would end on this release";
  EXPECT_TRUE(TypedCharacters().empty());

  InjectAltKey(KeyReturn, true);
  InjectAltKey(KeyReturn, false);
  FlipScreen();
  EXPECT_TRUE(IsFullScreen());
  EXPECT_FALSE(IsKeyDown(KeyReturn));
  EXPECT_FALSE(WasKeyReleased(KeyReturn));

  // Return alone is still the game's.
  InjectKey(KeyReturn, true);
  FlipScreen();
  EXPECT_TRUE(IsKeyDown(KeyReturn));
  InjectKey(KeyReturn, false);
  FlipScreen();
  EXPECT_TRUE(WasKeyReleased(KeyReturn));
  EXPECT_TRUE(IsFullScreen());
}

// A flip after the focus is lost does not return until it is back: no frame runs in between,
// and what the player did to come back (moving the mouse, clicking the window) is not play.
TEST_F(WindowTest, LosingFocusHoldsTheGameUntilTheFocusReturns) {
  int waits = 0;
  long framesSeen = 0;
  SetPauseHook([&] {
    ++waits;
    framesSeen = FrameCount();
    if (waits == 1) {
      InjectMouseMotion(250);
      InjectMouseButton(1, true);
      InjectMouseButton(1, false);
    }
    if (waits == 3) InjectFocus(true);
  });
  const long before = FrameCount();
  InjectFocus(false);
  FlipScreen();
  SetPauseHook(nullptr);
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(framesSeen, before + 1) << "frames ran while the window had no focus";
  EXPECT_EQ(FrameCount(), before + 1);
  EXPECT_EQ(MouseMoveX(), 0);
  EXPECT_FALSE(MouseButtonDown(1));

  // Play goes on as before.
  InjectMouseMotion(7);
  FlipScreen();
  EXPECT_EQ(MouseMoveX(), 7);
}

// The window closed while the game is held for the lost focus: the flip returns with the quit
// request, and later flips hold nothing, for the screen to end and a save to go on.
TEST_F(WindowTest, ClosingTheWindowWhileTheGameIsHeldEndsTheHold) {
  int waits = 0;
  SetPauseHook([&] {
    if (++waits == 2) InjectQuit();
    if (waits > 10) InjectFocus(true);
  });
  InjectFocus(false);
  FlipScreen();
  EXPECT_TRUE(QuitRequested());
  EXPECT_EQ(waits, 2);
  FlipScreen();
  FlipScreen();
  EXPECT_EQ(waits, 2) << "the focus is still away, but a game that quits is not held";
  SetPauseHook(nullptr);
  InjectFocus(true);
  FlipScreen();
}

// 0xBBGGRR from the back buffer as 0x00RRGGBB, the scaler's order.
std::vector<uint32_t> BackBuffer() {
  std::vector<uint32_t> pixels(640 * 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const uint32_t c = ReadScreenPixel(x, y);
      pixels[y * 640 + x] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
  }
  return pixels;
}

// Boxes of many colours, different for each seed.
void DrawBoxes(uint32_t seed) {
  ClearScreen(0x102030);
  for (int i = 0; i < 200; ++i) {
    seed = seed * 1664525u + 1013904223u;
    FillBox(static_cast<int>(seed % 640), static_cast<int>((seed >> 10) % 480), 1 + static_cast<int>((seed >> 20) % 40),
            1 + static_cast<int>((seed >> 3) % 30), seed >> 8);
  }
}

// Compares the whole window with the back buffer enlarged by the scaler; returns the mismatches.
int WindowMismatches(int windowWidth, int windowHeight) {
  const PictureLayout layout = LayOutPicture(640, 480, windowWidth, windowHeight);
  CrispScaler scaler;
  PrepareScaler(scaler, 640, 480, layout.width, layout.height);
  std::vector<uint32_t> expected(static_cast<std::size_t>(layout.width) * layout.height);
  ScaleCrisp(scaler, BackBuffer().data(), 640, expected.data(), layout.width, 0, layout.height);
  int wrong = 0;
  for (int y = 0; y < windowHeight; ++y) {
    for (int x = 0; x < windowWidth; ++x) {
      const bool inside = x >= layout.x && y >= layout.y && x < layout.x + layout.width && y < layout.y + layout.height;
      const uint32_t rgb =
          inside ? expected[static_cast<std::size_t>(y - layout.y) * layout.width + (x - layout.x)] & 0xFFFFFF : 0;
      const uint32_t bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
      if (ReadWindowPixel(x, y) != bgr && ++wrong <= 3) {
        ADD_FAILURE() << "window pixel (" << x << ", " << y << ") of " << windowWidth << "x" << windowHeight;
      }
    }
  }
  return wrong;
}

// The dummy display is 1024 x 768: full screen the picture is enlarged by 1.6, and the window of
// Alt+Return is the whole multiple that fits, 640 x 480. Each frame after the first sends only
// its changed rows; the window must still show exactly the latest frame.
TEST_F(WindowTest, TheWindowShowsTheLatestFrameAtFullScreenAndInAWindow) {
  for (const bool full : {true, false}) {
    if (IsFullScreen() != full) {
      InjectAltKey(KeyReturn, true);
      InjectAltKey(KeyReturn, false);
      FlipScreen();
    }
    ASSERT_EQ(IsFullScreen(), full);
    const int width = full ? 1024 : 640;
    const int height = full ? 768 : 480;
    DrawBoxes(1);
    FlipScreen();
    EXPECT_EQ(WindowMismatches(width, height), 0) << (full ? "full screen" : "window") << ", first frame";
    DrawBoxes(1);
    FillBox(0, 200, 640, 3, 0xFFFFFF);  // three rows changed
    FlipScreen();
    EXPECT_EQ(WindowMismatches(width, height), 0) << (full ? "full screen" : "window") << ", rows changed";
    DrawBoxes(2);
    FlipScreen();
    EXPECT_EQ(WindowMismatches(width, height), 0) << (full ? "full screen" : "window") << ", all changed";
  }
  InjectAltKey(KeyReturn, true);
  InjectAltKey(KeyReturn, false);
  FlipTwice();
  EXPECT_TRUE(IsFullScreen());
}

}  // namespace
