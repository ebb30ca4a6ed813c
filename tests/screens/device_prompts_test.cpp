// The prompts, the title's controls page and the pad's name-entry help name the device in hand:
// each screen runs headless, another device is taken up and then the one under test, by presses
// that play no part there, and what the screen shows is read back where its text stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "effects/effects.h"
#include "game/assets.h"
#include "game/results.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "scores/score_table.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "screens/title_screen.h"
#include "support/game_harness.h"
#include "support/test_font.h"
#include "support/virtual_pad.h"

namespace {

const char* Name(InputDevice device) {
  switch (device) {
    case InputDevice::Keyboard:
      return "keyboard";
    case InputDevice::Pad:
      return "pad";
    case InputDevice::Mouse:
      break;
  }
  return "mouse";
}

// Takes a device up with an input that does nothing on any of these screens: the mouse moved
// further than a swing's least, the Down arrow tapped, the pad's North button pressed.
void UseMouse() {
  InjectMouseMotion(30);
}
void UseKeyboard() {
  InjectKey(KeyArrowDown, true);
  InjectKey(KeyArrowDown, false);
}

// A player who takes up `device` in two frames: first another device, then that one (a pad's
// press and release need a frame each).
struct DeviceTaker {
  InputDevice device = InputDevice::Mouse;
  int pad = 0;
  long at = 2;  // the frame the other device is used in

  void operator()(long frame) const {
    if (frame == at) {
      if (device == InputDevice::Mouse) UseKeyboard();
      if (device != InputDevice::Mouse) UseMouse();
    }
    if (frame == at + 1) {
      if (device == InputDevice::Mouse) UseMouse();
      if (device == InputDevice::Keyboard) UseKeyboard();
      if (device == InputDevice::Pad) SetPadButton(pad, PadButton::North, true);
    }
    if (frame == at + 2 && device == InputDevice::Pad) SetPadButton(pad, PadButton::North, false);
  }
};

class DevicePrompts : public ::testing::TestWithParam<InputDevice> {
 protected:
  void SetUp() override {
    StartHeadlessGame();
    LoadTestFonts();
    if (GetParam() == InputDevice::Pad) {
      pad_ = PlugInPad();
      ASSERT_NE(pad_, 0);
      FlipScreen();
    }
    taker_ = DeviceTaker{GetParam(), pad_};
  }
  void TearDown() override { ReleaseEverything(); }

  // Runs `screen` with the device taken up in frames 2 to 4, reads the text at frame `readAt`
  // and then lets `leave` end the screen.
  std::string RunAndRead(const std::function<void()>& screen, const TextPlace& at, long readAt,
                         const std::function<void(long)>& leave) {
    std::string read;
    SetInputScript([&](long frame) {
      if (frame == readAt) read = ReadText(at);
      taker_(frame);
      leave(frame);
    });
    screen();
    ClearInputScript();
    return read;
  }

  std::string_view Expected(const DeviceText& text) const { return ForDevice(text, GetParam()); }

  int pad_ = 0;
  DeviceTaker taker_;
};

TEST_P(DevicePrompts, TheMountainRunsStartPromptNamesTheDevice) {
  const SolidFonts solid;
  const std::string read = RunAndRead(RunMountainRunning, {20, 420, 20, 30, 30}, 10, [](long frame) {
    ClickAt(12, frame);  // starts the round
    if (frame == 20) InjectKey(KeyF12, true);
    if (frame == 21) InjectKey(KeyF12, false);
    ClickAt(30, frame);  // leaves the final screen
  });
  EXPECT_EQ(read, Expected(MountainStartPrompt));
}

TEST_P(DevicePrompts, TheRoadRollsStartPromptNamesTheDevice) {
  const SolidFonts solid;
  const std::string read = RunAndRead(RunRoadRolling, {150, 300, 30, 30, 16}, 10, [](long frame) {
    if (frame == 12) InjectKey(KeySpace, true);
    if (frame == 13) InjectKey(KeySpace, false);
    if (frame == 20) InjectKey(KeyF12, true);
    if (frame == 21) InjectKey(KeyF12, false);
    ClickAt(30, frame);
  });
  EXPECT_EQ(read, Expected(RoadStartPrompt));
}

TEST_P(DevicePrompts, TheLongJumpsLastScreenNamesTheDevice) {
  const SolidFonts solid;
  // F12 (a key) in the first frame ends the jumps; the device is taken up on the final screen.
  taker_.at = 4;
  const std::string read = RunAndRead(RunLongJump, {150, 380, 30, 30, 16}, 12, [](long frame) {
    if (frame == 1) InjectKey(KeyF12, true);
    if (frame == 2) InjectKey(KeyF12, false);
    ClickAt(14, frame);
  });
  EXPECT_EQ(read, Expected(JumpEndPrompt));
}

TEST_P(DevicePrompts, TheHighScoreTablesLastLineNamesTheDevice) {
  const SolidFonts solid;
  std::filesystem::remove("scores.dat");
  InitScoreTable(HighScoreRows, "scores.dat");
  Results.overall = 0;  // no better than the empty rows: straight to the table
  const std::string read = RunAndRead(RunHighScoreScreen, {240, 450, 15, 15, 26}, 10, [](long frame) {
    if (frame == 12) InjectKey(KeyEscape, true);
  });
  EXPECT_EQ(read, Expected(TableLeavePrompt));
}

// The pad's buttons are named under the name entry only once the pad has been played with.
TEST_P(DevicePrompts, TheNameEntryNamesThePadsButtonsOnlyForAPadPlayer) {
  const SolidFonts solid;
  std::filesystem::remove("scores.dat");
  InitScoreTable(HighScoreRows, "scores.dat");
  Results.overall = 100;
  const int cells = static_cast<int>(PadNameHelp.size());
  const TextPlace help{(640 - cells * 12) / 2, 430, 12, 16, cells};
  const std::string read = RunAndRead(RunHighScoreScreen, help, 10, [](long frame) {
    if (frame == 12) InjectKey(KeyReturn, true);
    if (frame == 13) InjectKey(KeyReturn, false);
    if (frame == 16) InjectKey(KeyEscape, true);
  });
  EXPECT_EQ(read, GetParam() == InputDevice::Pad ? PadNameHelp : "");
}

// The introduction's caption is part of its picture; another device's strip covers it exactly.
TEST_P(DevicePrompts, TheIntroductionsCaptionNamesTheDevice) {
  constexpr int BoxX = 6;  // the caption box in the picture, which is drawn at (220, 140)
  constexpr int BoxY = 187;
  const int strip = GetParam() == InputDevice::Keyboard ? Sprites.introCaptionKeys
                    : GetParam() == InputDevice::Pad    ? Sprites.introCaptionPad
                                                        : 0;
  const int width = SpriteWidth(Sprites.introCaptionKeys);
  const int height = SpriteHeight(Sprites.introCaptionKeys);
  ASSERT_EQ(width, 203);
  ASSERT_EQ(height, 17);
  ASSERT_EQ(SpriteWidth(Sprites.introCaptionPad), width);
  ASSERT_EQ(SpriteHeight(Sprites.introCaptionPad), height);
  int wrong = 0;
  int changed = 0;  // pixels where the expected caption is not the picture's own
  SetInputScript([&](long frame) {
    if (frame == 10) {
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const uint32_t own = SpritePixel(Sprites.introAthlete, BoxX + x, BoxY + y);
          const uint32_t expected = strip == 0 ? own : SpritePixel(strip, x, y);
          if (PixelAt(220 + BoxX + x, 140 + BoxY + y) != expected) ++wrong;
          if (expected != own) ++changed;
        }
      }
    }
    taker_(frame);
    ClickAt(12, frame);
  });
  RunIntroScreen(1);
  ClearInputScript();
  EXPECT_EQ(wrong, 0) << "pixels of the caption box that are not the " << Name(GetParam()) << "'s caption";
  if (strip != 0) {
    EXPECT_GT(changed, 300) << "the strip asks for another button than the picture";
  }
}

// The first controls page is the one for the device in hand when the title starts.
TEST_P(DevicePrompts, TheTitlesControlsPageIsTheDevicesOwn) {
  for (long frame = 2; frame <= 4; ++frame) {
    taker_(frame);
    FlipScreen();
  }
  ASSERT_EQ(DeviceInHand(), GetParam());
  const SolidFonts solid;
  Screens.typewriter = Typewriter{};
  std::vector<std::string> lines;
  SetInputScript([&](long frame) {
    if (frame == 500) {  // the first page is complete and held from frame 482 to 631
      for (int i = 1; i <= 15; ++i) lines.push_back(ReadText({130, 180 + 14 * i, 12, 16, 30}));
    }
    ClickAt(510, frame);
  });
  RunTitleScreen();
  ClearInputScript();
  ASSERT_EQ(lines.size(), 15u);
  const int start = ControlsPageStart(GetParam());
  for (int i = 0; i < 15; ++i) {
    const std::string_view line = InfoPageLines[start + i];
    EXPECT_EQ(lines[i], line.substr(0, line.find_last_not_of(' ') + 1)) << "line " << i + 1;
  }
  const std::string_view heading = GetParam() == InputDevice::Keyboard ? "=  CONTROLS: KEYBOARD        ="
                                   : GetParam() == InputDevice::Pad    ? "=  CONTROLS: GAMEPAD         ="
                                                                       : "=  CONTROLS                  =";
  EXPECT_EQ(lines[2], heading);
}

INSTANTIATE_TEST_SUITE_P(Devices, DevicePrompts,
                         ::testing::Values(InputDevice::Mouse, InputDevice::Keyboard, InputDevice::Pad),
                         [](const ::testing::TestParamInfo<InputDevice>& info) { return Name(info.param); });

// What takes a device up, and what does not: one frame's input at a time, from the mouse.
TEST(DeviceInHand, FollowsTheLastPressOrAMouseSwing) {
  StartHeadlessGame();
  const int pad = PlugInPad();
  ASSERT_NE(pad, 0);
  FlipScreen();
  struct Step {
    const char* what;
    std::function<void()> input;
    InputDevice after;
  };
  const std::vector<Step> steps = {
      {"a key", [] { InjectKey(KeyArrowDown, true); }, InputDevice::Keyboard},
      {"its release", [] { InjectKey(KeyArrowDown, false); }, InputDevice::Keyboard},
      {"the mouse moved 5", [] { InjectMouseMotion(5); }, InputDevice::Keyboard},
      {"the mouse moved 3 and 3 the other way",
       [] {
         InjectMouseMotion(3);
         InjectMouseMotion(-3);
       },
       InputDevice::Keyboard},
      {"the mouse moved -6", [] { InjectMouseMotion(-6); }, InputDevice::Mouse},
      {"Shift alone", [] { InjectKey(KeyLeftShift, true); }, InputDevice::Mouse},
      {"a letter with Shift", [] { InjectKey('a', true, true); }, InputDevice::Keyboard},
      {"a mouse button", [] { InjectMouseButton(1, true); }, InputDevice::Mouse},
      {"the letter still held, sent again", [] { InjectKey('a', true, true); }, InputDevice::Mouse},
      {"a pad button", [&] { SetPadButton(pad, PadButton::West, true); }, InputDevice::Pad},
      {"the mouse let go", [] { InjectMouseButton(1, false); }, InputDevice::Pad},
      {"a key, then the mouse moved 6, in one frame",
       [] {
         InjectKey(KeySpace, true);
         InjectMouseMotion(6);
       },
       InputDevice::Mouse},
      {"the mouse moved 6, then a key, in one frame",
       [] {
         InjectMouseMotion(6);
         InjectKey(KeyArrowUp, true);
       },
       InputDevice::Keyboard},
      {"the pad's stick past half its travel", [&] { SetPadStick(pad, 32767, 0); }, InputDevice::Pad},
  };
  for (const Step& step : steps) {
    step.input();
    FlipScreen();
    EXPECT_EQ(Name(DeviceInHand()), std::string(Name(step.after))) << "after " << step.what;
  }
  ReleaseEverything();
  EXPECT_EQ(DeviceInHand(), InputDevice::Mouse) << "the harness starts each test with the mouse";
}

// Every text the screens show for a device is one the fonts can draw: each character has a glyph,
// and none of the small font's texts uses "," (its cell is the title's block cursor).
TEST(DeviceTexts, EveryCharacterHasAGlyphAndThePagesKeepTheFrame) {
  StartHeadlessGame();
  auto drawable = [](std::string_view text, int font) {
    for (const char c : text) {
      const auto code = static_cast<unsigned char>(c);
      if (c == ' ') continue;
      if (code >= 100 || GlyphTable[font][code] == 0) return false;
      if (font == SmallFont && c == ',') return false;
    }
    return true;
  };
  for (const DeviceText& text : {MountainStartPrompt, RoadStartPrompt, JumpEndPrompt, TableLeavePrompt}) {
    for (const InputDevice device : {InputDevice::Mouse, InputDevice::Keyboard, InputDevice::Pad}) {
      EXPECT_TRUE(drawable(ForDevice(text, device), LargeFont)) << ForDevice(text, device);
    }
  }
  EXPECT_TRUE(drawable(PadNameHelp, SmallFont)) << PadNameHelp;
  for (std::size_t i = 0; i < InfoPageLines.size(); ++i) {
    const std::string_view line = InfoPageLines[i];
    EXPECT_TRUE(drawable(line, SmallFont)) << "page line " << i << ": " << line;
    ASSERT_EQ(line.size(), 30u) << "page line " << i;
    const bool edge = i % 15 == 0 || i % 15 == 14;
    if (edge) {
      EXPECT_EQ(line, std::string(30, '=')) << "page line " << i;
    } else {
      EXPECT_TRUE(line.front() == '=' && line.back() == '=') << "page line " << i << ": " << line;
    }
  }
}

// A key or a pad button pressed on the title brings its controls page the next time the page
// comes round (pages 0 and 3 are the controls), not in the middle of the one being shown.
TEST(TitleControlsPage, FollowsTheDeviceTheNextTimeItComesRound) {
  StartHeadlessGame();
  const int pad = PlugInPad();
  ASSERT_NE(pad, 0);
  FlipScreen();
  Screens.typewriter = Typewriter{};
  std::vector<std::pair<long, std::string>> headings;  // frame -> line 3 of the page loaded
  SetInputScript([&](long frame) {
    if (frame == 100) UseKeyboard();                               // while the mouse's page is typed
    if (frame == 2000) SetPadButton(pad, PadButton::North, true);  // while the keyboard's is
    if (frame == 2002) SetPadButton(pad, PadButton::North, false);
    // The controls page is held from 482 (page 0), 2362 (page 3) and 2989 (page 0 again).
    if (frame == 500 || frame == 2400 || frame == 3000) headings.emplace_back(frame, Screens.typewriter.pageLines[3]);
    ClickAt(3010, frame);
  });
  RunTitleScreen();
  ClearInputScript();
  const std::vector<std::pair<long, std::string>> expected = {{500, "=  CONTROLS                  ="},
                                                              {2400, "=  CONTROLS: KEYBOARD        ="},
                                                              {3000, "=  CONTROLS: GAMEPAD         ="}};
  EXPECT_EQ(headings, expected);
  ReleaseEverything();
}

}  // namespace
