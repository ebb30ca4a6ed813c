// Start-up: every built-in picture, font and sound effect it asks for is there and loads, the
// backdrop it paints, and a hang-up ignored from the start stays ignored. Shut-down: the exit code it is given stands.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "game/assets.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "shell/shell.h"
#include "support/game_harness.h"

namespace {

struct Picture {
  std::string what;
  int id = 0;
  bool threeD = false;
};

std::vector<Picture> EveryPicture() {
  std::vector<Picture> pictures = {
      {"sky", SkySprite3D, true},
      {"dusk", DuskSprite3D, true},
      {"colour bars", BarsSprite3D, true},
      {"dust cloud", DustCloudSprite3D, true},
      {"title panel", TitlePanelSprite, false},
      {"intro athlete", Sprites.introAthlete, false},
      {"intro face", Sprites.introFace, false},
      {"rolling sky", Sprites.rollingSky3D, true},
      {"rolling hills", Sprites.rollingHills3D, true},
      {"rolling city", Sprites.rollingCity3D, true},
      {"road post", Sprites.roadPost3D, true},
      {"street", Sprites.street, false},
      {"mountain backdrop", Sprites.mountainBackdrop, false},
      {"airship", Sprites.airship, false},
      {"empty chair", Sprites.emptyChair, false},
      {"power bar", Sprites.powerBar, false},
      {"rolling cloud", Sprites.rollingCloud3D, true},
      {"jump cloud", Sprites.jumpCloud3D, true},
      {"mirror ball", Sprites.mirrorBall3D, true},
  };
  for (int k = 0; k < 3; ++k)
    pictures.push_back({"roller frame " + std::to_string(k), Sprites.rollerFrames3D[k], true});
  for (int k = 0; k < 3; ++k) pictures.push_back({"runner frame " + std::to_string(k), Sprites.runnerFrames[k], false});
  for (int k = 0; k < 10; ++k)
    pictures.push_back({"jumper frame " + std::to_string(k), Sprites.jumperFrames[k], false});
  for (int row = 0; row < 2; ++row) {
    for (int k = 0; k < 9; ++k) {
      pictures.push_back(
          {"tumble " + std::to_string(row) + " frame " + std::to_string(k), Sprites.tumbleFrames[row][k], false});
    }
  }
  return pictures;
}

TEST(StartUp, EveryPictureIsLoaded) {
  StartHeadlessGame();
  for (const Picture& picture : EveryPicture()) {
    ASSERT_NE(picture.id, 0) << picture.what;
    const int width = picture.threeD ? Sprite3DWidth(picture.id) : SpriteWidth(picture.id);
    EXPECT_NE(width, 0) << picture.what;
  }
}

TEST(StartUp, BothFontsHaveGlyphsForCodes32To91Only) {
  StartHeadlessGame();
  for (int font : {LargeFont, SmallFont}) {
    for (int code = 0; code < 100; ++code) {
      const bool expected = code >= 32 && code <= 91;
      EXPECT_EQ(GlyphTable[font][code] != 0, expected) << "font " << font << " code " << code;
    }
  }
  for (int code = 0; code < 100; ++code) EXPECT_EQ(GlyphTable[3][code], 0);
}

// The backdrop start-up builds is the colour bars as the effect paints them.
TEST(StartUp, TheBarsBackdropIsTheColourBarsEffect) {
  StartHeadlessGame();
  const int mine = CreateSprite(0, 256, 256, true);
  Begin2D(mine);
  DrawColourBars(255, 125, 2, 0x050555, BarMode::Vertical);
  End2D();
  for (int y = 0; y < 256; y += 17) {
    for (int x = 0; x < 256; ++x) ASSERT_EQ(SpritePixel(BarsSprite3D, x, y), SpritePixel(mine, x, y)) << x << ", " << y;
  }
  FreeSprite(mine);
}

TEST(StartUp, EverySoundEffectIsLoaded) {
  StartHeadlessGame();
  for (int id : {PushSound, TakeOffSound, TumbleSound, SlideSound, ImpactSound}) {
    const long before = SoundPlays(id);
    PlaySound(id);
    EXPECT_EQ(SoundPlays(id), before + 1) << "sound " << id;
  }
}

// The display going away while shut-down closes the platform runs the display-lost handler from
// inside it. That second way into shut-down must not change the code: a failed save stays 1.
TEST(ShutDownDeathTest, TheDisplayLostWhileShuttingDownKeepsTheCodeGivenFirst) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int code : {1, 0}) {
    EXPECT_EXIT(
        {
          StartHeadlessGame();
          SetExitHandler([](int given) {
            static bool lost = false;
            if (!lost) {
              lost = true;
              InjectDisplayLoss();  // as if the X server died while the platform closed
            }
            std::exit(given);
          });
          ShutDown(code);
        },
        ::testing::ExitedWithCode(code), "");
  }
}

#ifdef SIGHUP
// A game started with SIGHUP ignored (nohup) is meant to outlive its terminal: the hang-up
// stays ignored and the game plays on. Windows has no hang-up signal.
TEST(StartUpDeathTest, AHangUpIgnoredAtStartStaysIgnored) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        signal(SIGHUP, SIG_IGN);
        StartHeadlessGame();
        raise(SIGHUP);
        for (int frame = 0; frame < 5; ++frame) FlipScreen();
        std::fprintf(stderr, "played on\n");
        std::_Exit(7);
      },
      ::testing::ExitedWithCode(7), "played on\n$");
}
#endif

}  // namespace
