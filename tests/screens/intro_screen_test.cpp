// The introduction screen run headless: the blink timing, release-to-leave, the scroll text and the picture.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "effects/effects.h"
#include "game/assets.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "screens/screens.h"
#include "support/game_harness.h"
#include "support/test_bitmaps.h"
#include "support/virtual_pad.h"

namespace {

class IntroScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessGame();
    ReleaseEverything();
  }
};

TEST_F(IntroScreen, TheFaceBlinksHundredShownHundredAndOneHidden) {
  std::vector<int> blink(1, 0);
  SetInputScript([&](long frame) {
    blink.push_back(Screens.introBlink);
    ClickAt(510, frame);
  });
  RunIntroScreen(2);
  ASSERT_EQ(blink.size(), 510u + ClickEndsIn + 1);
  auto shown = [](long frame) {
    if (frame <= 100) return 0;
    return (frame - 101) % 201 < 100 ? 1 : 0;
  };
  for (long frame = 1; frame <= 512; ++frame) ASSERT_EQ(blink[frame], shown(frame)) << "frame " << frame;
  EXPECT_EQ(blink[100], 0);
  EXPECT_EQ(blink[101], 1);
  EXPECT_EQ(blink[200], 1);
  EXPECT_EQ(blink[201], 0);
  EXPECT_EQ(blink[301], 0);
  EXPECT_EQ(blink[302], 1);
}

TEST_F(IntroScreen, TheFaceIsDrawnOverTheAthleteOnlyWhileShown) {
  ASSERT_NE(Sprites.introFace, 0);
  const int width = SpriteWidth(Sprites.introFace);
  const int height = SpriteHeight(Sprites.introFace);
  ASSERT_GT(width, 0);
  std::map<long, int> matching;  // face pixels seen on screen per frame
  std::map<long, int> telling;   // of the face pixels that differ from the face-less frame 100
  std::vector<uint32_t> before(static_cast<std::size_t>(width * height));
  SetInputScript([&](long frame) {
    if (frame == 100) {
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) before[static_cast<std::size_t>(y * width + x)] = PixelAt(322 + x, 157 + y);
    }
    if (frame == 100 || frame == 101 || frame == 200 || frame == 201 || frame == 302) {
      int same = 0;
      int differing = 0;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const uint32_t face = SpritePixel(Sprites.introFace, x, y);
          if (face == before[static_cast<std::size_t>(y * width + x)]) continue;
          ++differing;
          if (PixelAt(322 + x, 157 + y) == face) ++same;
        }
      }
      matching[frame] = same;
      telling[frame] = differing;
    }
    ClickAt(302, frame);
  });
  RunIntroScreen(2);
  ASSERT_GT(telling[101], 50) << "the face should differ from the athlete's own face";
  // The face is drawn opaque at (322, 157): every telling pixel shows exactly while it is up.
  EXPECT_EQ(matching[101], telling[101]);
  EXPECT_EQ(matching[200], telling[200]);
  EXPECT_EQ(matching[302], telling[302]);
  EXPECT_EQ(matching[100], 0);
  EXPECT_EQ(matching[201], 0);
}

TEST_F(IntroScreen, TheScreenEndsOnReleaseNotOnPress) {
  bool blinkBeforeRelease = false;
  SetInputScript([&](long frame) {
    if (frame == 5) InjectMouseButton(1, true);
    if (frame == 150) InjectMouseButton(1, false);
    if (frame == 150) blinkBeforeRelease = Screens.introBlink == 1;
  });
  RunIntroScreen(2);
  // Pressed in frame 6's input, held to frame 150, released in frame 151's input.
  EXPECT_EQ(ScriptFrames(), 151);
  EXPECT_TRUE(blinkBeforeRelease);
}

TEST_F(IntroScreen, AClickOnTheFirstFramesStillShowsAFrame) {
  SetInputScript([](long frame) { ClickAt(1, frame); });
  RunIntroScreen(2);
  EXPECT_EQ(ScriptFrames(), 1 + ClickEndsIn);
  EXPECT_EQ(Screens.introBlink, 0);
}

TEST_F(IntroScreen, EscapeDoesNothing) {
  SetInputScript([](long frame) {
    if (frame == 3) InjectKey(KeyEscape, true);
    if (frame == 20) InjectKey(KeyEscape, false);
    ClickAt(40, frame);
  });
  RunIntroScreen(2);
  EXPECT_EQ(ScriptFrames(), 40 + ClickEndsIn);
}

// A pad plugged in while the screen runs is taken, and its South button is the left button:
// pressed and released, it ends the screen as a click does, on the release.
TEST_F(IntroScreen, APadPluggedInMeanwhileEndsItWithTheSouthButton) {
  int pad = 0;
  SetInputScript([&pad](long frame) {
    if (frame == 30) pad = PlugInPad();
    if (frame == 40) SetPadButton(pad, PadButton::South, true);
    if (frame == 50) SetPadButton(pad, PadButton::South, false);
  });
  RunIntroScreen(2);
  ASSERT_NE(pad, 0);
  EXPECT_EQ(ScriptFrames(), 50 + ClickEndsIn - 1) << "held for ten frames, it ends on its release";
}

// Space, Return and the pad's Start are the left button too; a tap of a key inside one frame counts.
TEST_F(IntroScreen, SpaceReturnAndStartEndItAsAClickDoes) {
  struct Case {
    const char* name;
    std::function<void(long frame)> press;
  };
  const std::vector<Case> cases = {
      {"Space",
       [](long frame) {
         if (frame == 20) InjectKey(KeySpace, true);
         if (frame == 21) InjectKey(KeySpace, false);
       }},
      {"Return",
       [](long frame) {
         if (frame == 20) InjectKey(KeyReturn, true);
         if (frame == 21) InjectKey(KeyReturn, false);
       }},
      {"Space tapped within a frame",
       [](long frame) {
         if (frame == 20) {
           InjectKey(KeySpace, true);
           InjectKey(KeySpace, false);
         }
       }},
      {"pad Start",
       [](long frame) {
         static int pad = 0;
         if (frame == 1) pad = PlugInPad();
         if (frame == 20) SetPadButton(pad, PadButton::Start, true);
         if (frame == 21) SetPadButton(pad, PadButton::Start, false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetInputScript(c.press);
    RunIntroScreen(2);
    EXPECT_EQ(ScriptFrames(), 20 + ClickEndsIn);
    ReleaseEverything();
  }
}

TEST_F(IntroScreen, TheScrollTextGoesOnWhereItStopped) {
  SetInputScript([](long frame) { ClickAt(40 - ClickEndsIn, frame); });
  RunIntroScreen(2);
  // 40 calls at speed 2: two steps (at calls 16 and 32) and 16 pixels.
  EXPECT_EQ(Effects.scrollSlots[2].position, 2);
  EXPECT_EQ(Effects.scrollSlots[2].offset, 16);
  SetInputScript([](long frame) { ClickAt(10 - ClickEndsIn, frame); });
  RunIntroScreen(2);
  EXPECT_EQ(Effects.scrollSlots[2].position, 3);
  EXPECT_EQ(Effects.scrollSlots[2].offset, 4);
  EXPECT_EQ(Effects.scrollSlots[3].position, 0) << "other slots do not move";
}

TEST_F(IntroScreen, TheBarsFillTheBackgroundAndTheAthleteIsKeyed) {
  uint32_t leftEdge = 0;
  uint32_t rightEdge = 0;
  uint32_t middle = 0;
  int athletePixels = 0;  // picture pixels shown where the picture is not magenta (face area aside)
  int magentaShown = 0;   // magenta pixels of the picture that reached the screen
  SetInputScript([&](long frame) {
    if (frame == 2) {
      leftEdge = PixelAt(1, 100);
      rightEdge = PixelAt(638, 100);
      middle = PixelAt(320, 100);
      for (int y = 0; y < SpriteHeight(Sprites.introAthlete); y += 3) {
        for (int x = 0; x < SpriteWidth(Sprites.introAthlete); x += 3) {
          const uint32_t picture = SpritePixel(Sprites.introAthlete, x, y);
          const uint32_t screen = PixelAt(220 + x, 140 + y);
          if (picture == 0xFF00FF) {
            magentaShown += screen == 0xFF00FF ? 1 : 0;
          } else if (!(x >= 102 && x < 142 && y >= 17 && y < 71) && screen == picture) {
            ++athletePixels;
          }
        }
      }
    }
    ClickAt(2, frame);
  });
  RunIntroScreen(2);
  EXPECT_GE(RedOf(leftEdge), 75) << "dark red at the edges";
  EXPECT_GE(RedOf(rightEdge), 75);
  EXPECT_EQ(middle, 0u) << "black in the middle";
  EXPECT_GT(athletePixels, 200) << "the athlete is drawn at (220, 140)";
  EXPECT_EQ(magentaShown, 0) << "no magenta of the picture shows";
}

}  // namespace
