// Click tracking and the wait for a click, driven through the real platform headless.
#include "game/clicks.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "support/game_harness.h"
#include "support/virtual_pad.h"

namespace {

// One frame: the button's state is injected, flipped into the frame's input, then the trackers step.
ClickState StepWithButton(bool down, int button = 1) {
  InjectMouseButton(button, down);
  FlipScreen();
  UpdateClicks();
  return GetClick(button);
}

class ClickTracking : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessGame();
    InjectMouseButton(1, false);
    InjectMouseButton(2, false);
    FlipScreen();
    UpdateClicks();
    UpdateClicks();
  }
};

TEST_F(ClickTracking, FollowsTheButtonThroughItsStates) {
  // down, down, down, up, up, down, up: Held while down, Clicked for exactly one update.
  const std::vector<std::pair<bool, ClickState>> steps = {
      {true, ClickState::Held},     {true, ClickState::Held},  {true, ClickState::Held},
      {false, ClickState::Clicked}, {false, ClickState::Idle}, {true, ClickState::Held},
      {false, ClickState::Clicked}, {true, ClickState::Held},  {false, ClickState::Clicked},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(StepWithButton(steps[i].first), steps[i].second) << "step " << i;
  }
}

TEST_F(ClickTracking, ReadingAClickDoesNotConsumeIt) {
  StepWithButton(true);
  StepWithButton(false);
  EXPECT_EQ(GetClick(1), ClickState::Clicked);
  EXPECT_EQ(GetClick(1), ClickState::Clicked);
}

TEST_F(ClickTracking, ArgumentsAreClampedToTheTwoButtons) {
  StepWithButton(true, 2);  // right button held, left idle
  EXPECT_EQ(GetClick(0), ClickState::Idle);
  EXPECT_EQ(GetClick(-5), ClickState::Idle);
  EXPECT_EQ(GetClick(3), ClickState::Held);
  EXPECT_EQ(GetClick(99), ClickState::Held);
  StepWithButton(false, 2);
}

TEST_F(ClickTracking, ATapWithinOneFrameIsAClick) {
  InjectMouseButton(1, true);
  InjectMouseButton(1, false);
  FlipScreen();
  UpdateClicks();
  EXPECT_EQ(GetClick(1), ClickState::Held);
  FlipScreen();
  UpdateClicks();
  EXPECT_EQ(GetClick(1), ClickState::Clicked);
}

// Every device's left button: pressed in one frame, released in a later one, it is Held and
// then Clicked for one update, exactly as the mouse's is.
struct LeftButton {
  const char* name;
  std::function<void(bool down)> set;
};

TEST_F(ClickTracking, SpaceReturnAndThePadsSouthAndStartAreTheLeftButton) {
  const int pad = PlugInPad();
  ASSERT_NE(pad, 0);
  const std::vector<LeftButton> buttons = {
      {"mouse", [](bool down) { InjectMouseButton(1, down); }},
      {"Space", [](bool down) { InjectKey(KeySpace, down); }},
      {"Return", [](bool down) { InjectKey(KeyReturn, down); }},
      {"pad South", [pad](bool down) { SetPadButton(pad, PadButton::South, down); }},
      {"pad Start", [pad](bool down) { SetPadButton(pad, PadButton::Start, down); }},
  };
  for (const LeftButton& button : buttons) {
    SCOPED_TRACE(button.name);
    button.set(true);
    FlipScreen();
    UpdateClicks();
    EXPECT_EQ(GetClick(1), ClickState::Held);
    EXPECT_TRUE(LeftButtonDown());
    FlipScreen();
    UpdateClicks();
    EXPECT_EQ(GetClick(1), ClickState::Held);
    button.set(false);
    FlipScreen();
    UpdateClicks();
    EXPECT_EQ(GetClick(1), ClickState::Clicked);
    FlipScreen();
    UpdateClicks();
    EXPECT_EQ(GetClick(1), ClickState::Idle);
    EXPECT_FALSE(LeftButtonDown());
  }
  // Keys that are no button: Escape, the arrows, letters, and the pad's East.
  InjectKey(KeyEscape, true);
  InjectKey(KeyArrowRight, true);
  InjectKey('a', true);
  SetPadButton(pad, PadButton::East, true);
  FlipScreen();
  UpdateClicks();
  EXPECT_EQ(GetClick(1), ClickState::Idle);
  EXPECT_FALSE(LeftButtonDown());
  for (int key : {KeyEscape, KeyArrowRight, static_cast<int>('a')}) InjectKey(key, false);
  ReleaseEverything();
}

TEST_F(ClickTracking, ATapOfSpaceWithinOneFrameIsAClick) {
  InjectKey(KeySpace, true);
  InjectKey(KeySpace, false);
  FlipScreen();
  UpdateClicks();
  EXPECT_EQ(GetClick(1), ClickState::Held);
  FlipScreen();
  UpdateClicks();
  EXPECT_EQ(GetClick(1), ClickState::Clicked);
}

// The wait for a click ends after the flip that completes the click (Finished), or after the
// flip that records a quit request (QuitRequested), even when that flip completes a click too.
// A request made in a flip's hook is recorded by that flip.
TEST(WaitForAClick, EndsOnTheClickOrOnAQuitRequest) {
  struct Case {
    const char* what;
    bool quit;
    long quitAt;  // the frame whose hook asks to quit
    Outcome outcome;
    long frames;
  };
  const std::vector<Case> cases = {
      {"a click", false, 0, Outcome::Finished, 10 + ClickEndsIn},
      {"a quit before the click", true, 5, Outcome::QuitRequested, 5},
      {"a quit in the frame that completes the click", true, 10 + ClickEndsIn, Outcome::QuitRequested,
       10 + ClickEndsIn},
  };
  for (const Case& c : cases) {
    StartHeadlessGame();
    long drawn = 0;
    SetInputScript([&](long now) {
      ClickAt(10, now);
      if (c.quit && now == c.quitAt) InjectQuit();
    });
    EXPECT_EQ(RunFramesUntilClicked([&] { ++drawn; }), c.outcome) << c.what;
    EXPECT_EQ(ScriptFrames(), c.frames) << c.what;
    EXPECT_EQ(drawn, c.frames) << c.what << ": a frame drawn for every flip";
    ForgetQuitRequest();
    ReleaseEverything();
  }
}

}  // namespace
