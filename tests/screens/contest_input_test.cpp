// The contests' input record: each key and pad control lands in its own field, the swing is
// the devices' swing, and the quit key answers Escaped for the frame whose record holds it.
#include "screens/contest_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "support/game_harness.h"
#include "support/virtual_pad.h"

namespace {

// The record's fields by name, so a case can say which one alone it expects set.
struct Field {
  const char* name;
  bool ContestInput::*member;
};
const std::vector<Field> Fields = {{"left", &ContestInput::left},
                                   {"right", &ContestInput::right},
                                   {"up", &ContestInput::up},
                                   {"f12", &ContestInput::f12},
                                   {"escape", &ContestInput::escape}};

void ExpectOnly(const ContestInput& input, const std::string& set, const std::string& what) {
  for (const Field& field : Fields) EXPECT_EQ(input.*field.member, field.name == set) << what << ": " << field.name;
}

TEST(ContestInputTest, EachKeyLandsInItsOwnFieldWhileItIsDown) {
  struct Case {
    int key;
    const char* field;
  };
  for (const Case c : {Case{KeyArrowLeft, "left"}, Case{KeyArrowRight, "right"}, Case{KeyArrowUp, "up"},
                       Case{KeyF12, "f12"}, Case{KeyEscape, "escape"}}) {
    StartHeadlessGame();
    InjectKey(c.key, true);
    FlipScreen();
    ExpectOnly(ReadContestInput(), c.field, std::string(c.field) + " down");
    InjectKey(c.key, false);
    FlipScreen();
    ExpectOnly(ReadContestInput(), "", std::string(c.field) + " released");
  }
}

TEST(ContestInputTest, ThePadsDirectionsAndBackButtonFillTheSameFields) {
  struct Case {
    PadButton button;
    const char* field;
  };
  for (const Case c : {Case{PadButton::Left, "left"}, Case{PadButton::Right, "right"}, Case{PadButton::Up, "up"},
                       Case{PadButton::Back, "f12"}}) {
    StartHeadlessGame();
    const int pad = PlugInPad();
    ASSERT_NE(pad, 0);
    FlipScreen();  // the game takes the pad
    SetPadButton(pad, c.button, true);
    FlipScreen();
    ExpectOnly(ReadContestInput(), c.field, std::string("pad ") + c.field);
    ReleaseEverything();
    PullOutEveryPad();
  }
}

TEST(ContestInputTest, TheSwingIsTheFramesSwingOfEveryDevice) {
  StartHeadlessGame();
  InjectMouseMotion(23);
  FlipScreen();
  EXPECT_EQ(ReadContestInput().swing, 23);
  EXPECT_EQ(ReadContestInput().swing, SwingX());
  InjectKey(KeyArrowLeft, true);
  FlipScreen();
  const ContestInput input = ReadContestInput();
  EXPECT_LT(input.swing, 0) << "a left press swings left";
  EXPECT_EQ(input.swing, SwingX());
  FlipScreen();
  EXPECT_EQ(ReadContestInput().swing, 0) << "a held key swings only when pressed";
  InjectKey(KeyArrowLeft, false);
}

// The quit key answers Escaped from the frame whose record holds Escape on, for as long as it is
// held, and Continue before and after; a quit request is not the quit key's business.
TEST(ContestInputTest, TheQuitKeyAnswersEscapedForTheFramesWithEscapeDown) {
  StartHeadlessGame();
  for (int frame = 1; frame <= 10; ++frame) {
    if (frame == 5) InjectKey(KeyEscape, true);
    if (frame == 7) InjectKey(KeyEscape, false);
    FlipScreen();
    const Outcome expected = frame == 5 || frame == 6 ? Outcome::Escaped : Outcome::Continue;
    EXPECT_EQ(CheckQuitKey(ReadContestInput()), expected) << "frame " << frame;
  }
  InjectQuit();
  FlipScreen();
  EXPECT_EQ(CheckQuitKey(ReadContestInput()), Outcome::Continue);
  ForgetQuitRequest();
}

}  // namespace
