// The keyboard's and a game controller's part in the frame's input: the swing a shake is made
// of, presses against holds, and a pad through SDL's own controller path (virtual pads):
// hot-plugging, the first pad playing, its directions as arrow keys, and the hold when a pad
// in play is pulled out.
#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/headless_screen.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "support/virtual_pad.h"

namespace {

class PadTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    FlipScreen();  // drop anything still pending from earlier tests
  }
  void TearDown() override {
    PullOutEveryPad();
    for (int key : {KeyArrowLeft, KeyArrowRight, KeyArrowUp, KeyEscape, KeySpace}) InjectKey(key, false);
    FlipScreen();
    FlipScreen();
    SetPauseHook(nullptr);
    PlatformTest::TearDown();
  }
};

// One frame of keyboard and mouse input and the swing it gives.
struct SwingStep {
  const char* what;
  std::function<void()> inject;
  int swing;
};

void SendKeyRepeat(int key) {
  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.state = SDL_PRESSED;
  repeat.key.repeat = 1;
  repeat.key.keysym.sym = key;
  SDL_PushEvent(&repeat);
}

TEST_F(PadTest, KeyPressesSwingAndAHeldKeySwingsNoMore) {
  const std::vector<SwingStep> steps = {
      {"Right pressed", [] { InjectKey(KeyArrowRight, true); }, SwingPerPress},
      {"Right held", [] {}, 0},
      {"Right held, the system repeating it", [] { SendKeyRepeat(KeyArrowRight); }, 0},
      {"Left pressed while Right is held", [] { InjectKey(KeyArrowLeft, true); }, -SwingPerPress},
      {"both let go",
       [] {
         InjectKey(KeyArrowRight, false);
         InjectKey(KeyArrowLeft, false);
       },
       0},
      {"Right and Left tapped in one frame cancel",
       [] {
         InjectKey(KeyArrowRight, true);
         InjectKey(KeyArrowRight, false);
         InjectKey(KeyArrowLeft, true);
         InjectKey(KeyArrowLeft, false);
       },
       0},
      {"the mouse and a press add up",
       [] {
         InjectMouseMotion(10);
         InjectKey(KeyArrowLeft, true);
         InjectKey(KeyArrowLeft, false);
       },
       10 - SwingPerPress},
      {"the mouse alone", [] { InjectMouseMotion(-7); }, -7},
      {"Up and other keys do not swing",
       [] {
         InjectKey(KeyArrowUp, true);
         InjectKey('a', true);
         InjectKey(KeyArrowUp, false);
         InjectKey('a', false);
       },
       0},
  };
  for (const SwingStep& step : steps) {
    SCOPED_TRACE(step.what);
    step.inject();
    FlipScreen();
    EXPECT_EQ(SwingX(), step.swing);
  }
  // The mouse's own movement stays what it was.
  InjectMouseMotion(10);
  InjectKey(KeyArrowRight, true);
  FlipScreen();
  EXPECT_EQ(MouseMoveX(), 10);
  EXPECT_EQ(SwingX(), 10 + SwingPerPress);
}

TEST_F(PadTest, APressIsReportedInItsFrameOnlyAndATapCounts) {
  InjectKey(KeySpace, true);
  FlipScreen();
  EXPECT_TRUE(WasKeyPressed(KeySpace));
  EXPECT_TRUE(IsKeyDown(KeySpace));
  FlipScreen();
  EXPECT_FALSE(WasKeyPressed(KeySpace)) << "held from before";
  EXPECT_TRUE(IsKeyDown(KeySpace));
  InjectKey(KeySpace, false);
  InjectKey(KeySpace, true);
  InjectKey(KeySpace, false);
  FlipScreen();
  EXPECT_TRUE(WasKeyPressed(KeySpace)) << "let go and tapped again within the frame";
  FlipScreen();
  EXPECT_FALSE(WasKeyPressed(KeySpace));
  EXPECT_FALSE(IsKeyDown(KeySpace));
}

TEST_F(PadTest, APadPluggedInWhileTheGameRunsIsTakenAndInPlayOnceUsed) {
  EXPECT_FALSE(PadConnected());
  const int pad = PlugInPad();
  ASSERT_NE(pad, 0);
  EXPECT_FALSE(PadConnected()) << "taken at the flip, not before";
  FlipScreen();
  EXPECT_TRUE(PadConnected());
  EXPECT_FALSE(PadInPlay()) << "connected but not used yet";
  SetPadButton(pad, PadButton::South, true);
  FlipScreen();
  EXPECT_TRUE(PadInPlay());
  EXPECT_TRUE(PadButtonDown(PadButton::South));
  EXPECT_TRUE(PadButtonPressed(PadButton::South));
  EXPECT_FALSE(PadButtonDown(PadButton::East));
  EXPECT_EQ(SwingX(), 0);
  FlipScreen();
  EXPECT_TRUE(PadButtonDown(PadButton::South)) << "held";
  EXPECT_FALSE(PadButtonPressed(PadButton::South)) << "held from before";
  SetPadButton(pad, PadButton::South, false);
  FlipScreen();
  EXPECT_FALSE(PadButtonDown(PadButton::South));
}

// The stick, frame by frame: past half its travel it holds a direction (as the arrow key) and
// swings once as it crosses; it lets go only under three eighths.
TEST_F(PadTest, TheStickHoldsTheArrowKeysAndSwingsAsItCrossesHalfItsTravel) {
  const int pad = PlugInPad();
  ASSERT_NE(pad, 0);
  FlipScreen();
  struct Step {
    int x;
    int y;
    int swing;
    bool right;
    bool left;
    bool up;
  };
  const std::vector<Step> steps = {
      {10000, 0, 0, false, false, false},             // under half: nothing
      {20000, 0, SwingPerPress, true, false, false},  // past half: a swing right, Right held
      {32767, 0, 0, true, false, false},              // further: held, no swing
      {14000, 0, 0, true, false, false},              // back under half but over three eighths: still held
      {20000, 0, 0, true, false, false},              // and out again: no new swing
      {10000, 0, 0, false, false, false},             // under three eighths: let go
      {-20000, 0, -SwingPerPress, false, true, false},
      {32767, 0, SwingPerPress, true, false, false},  // thrown across in one frame: swings the new way only
      {0, -20000, 0, false, false, true},             // up: no swing
      {0, 0, 0, false, false, false},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "step " << i << ": x " << steps[i].x << ", y " << steps[i].y);
    SetPadStick(pad, steps[i].x, steps[i].y);
    FlipScreen();
    EXPECT_EQ(SwingX(), steps[i].swing);
    EXPECT_EQ(IsKeyDown(KeyArrowRight), steps[i].right);
    EXPECT_EQ(PadButtonDown(PadButton::Right), steps[i].right);
    EXPECT_EQ(IsKeyDown(KeyArrowLeft), steps[i].left);
    EXPECT_EQ(IsKeyDown(KeyArrowUp), steps[i].up);
  }
}

// Which button swings which way and which key it holds.
TEST_F(PadTest, TheDpadAndTheShouldersSwingAndBackHoldsF12) {
  const int pad = PlugInPad();
  ASSERT_NE(pad, 0);
  FlipScreen();
  struct Case {
    PadButton button;
    int swing;
    int key;  // the key it holds, 0 for none
  };
  const std::vector<Case> cases = {
      {PadButton::Right, SwingPerPress, KeyArrowRight},
      {PadButton::Left, -SwingPerPress, KeyArrowLeft},
      {PadButton::RightShoulder, SwingPerPress, 0},
      {PadButton::LeftShoulder, -SwingPerPress, 0},
      {PadButton::Up, 0, KeyArrowUp},
      {PadButton::Down, 0, KeyArrowDown},
      {PadButton::Back, 0, KeyF12},
      {PadButton::South, 0, 0},
      {PadButton::Start, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.button));
    SetPadButton(pad, c.button, true);
    FlipScreen();
    EXPECT_EQ(SwingX(), c.swing);
    EXPECT_TRUE(PadButtonPressed(c.button));
    if (c.key != 0) {
      EXPECT_TRUE(IsKeyDown(c.key));
      EXPECT_TRUE(WasKeyPressed(c.key));
    }
    FlipScreen();
    EXPECT_EQ(SwingX(), 0) << "held";
    if (c.key != 0) {
      EXPECT_TRUE(IsKeyDown(c.key));
    }
    SetPadButton(pad, c.button, false);
    FlipScreen();
    EXPECT_FALSE(PadButtonDown(c.button));
    if (c.key != 0) {
      EXPECT_FALSE(IsKeyDown(c.key));
    }
  }
  // The d-pad and the stick hold a direction together: it is up when both let go.
  SetPadButton(pad, PadButton::Right, true);
  SetPadStick(pad, 30000, 0);
  FlipScreen();
  EXPECT_EQ(SwingX(), 2 * SwingPerPress) << "two presses";
  SetPadButton(pad, PadButton::Right, false);
  FlipScreen();
  EXPECT_TRUE(IsKeyDown(KeyArrowRight)) << "the stick still holds it";
  SetPadStick(pad, 0, 0);
  FlipScreen();
  EXPECT_FALSE(IsKeyDown(KeyArrowRight));
}

TEST_F(PadTest, TheFirstPadConnectedPlays) {
  const int first = PlugInPad();
  const int second = PlugInPad();
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  FlipScreen();
  SetPadButton(second, PadButton::South, true);
  FlipScreen();
  EXPECT_FALSE(PadButtonDown(PadButton::South)) << "the second pad does not play";
  EXPECT_FALSE(PadInPlay());
  SetPadButton(first, PadButton::East, true);
  FlipScreen();
  EXPECT_TRUE(PadButtonDown(PadButton::East));
  EXPECT_FALSE(PadButtonDown(PadButton::South));
  SetPadButton(first, PadButton::East, false);
  SetPadButton(second, PadButton::South, false);
  FlipScreen();

  // The first one goes while in play: the game is held until the second one, which plays
  // now, is used. The button that brings the player back counts once pressed again.
  int waits = 0;
  SetPauseHook([&] {
    if (++waits == 2) SetPadButton(second, PadButton::South, true);
  });
  PullOutPad(first);
  FlipScreen();
  SetPauseHook(nullptr);
  EXPECT_EQ(waits, 2);
  EXPECT_TRUE(PadConnected());
  EXPECT_TRUE(PadInPlay());
  EXPECT_FALSE(PadButtonDown(PadButton::South));
  SetPadButton(second, PadButton::South, false);
  FlipScreen();
  EXPECT_FALSE(PadButtonDown(PadButton::South));
  SetPadButton(second, PadButton::South, true);
  FlipScreen();
  EXPECT_TRUE(PadButtonDown(PadButton::South));
  EXPECT_TRUE(PadButtonPressed(PadButton::South));
}

// Pulled out while in play, the pad holds the game at the flip as a lost focus does, until
// any input comes; the key that brought the player back is no play, even Escape.
TEST_F(PadTest, APadInPlayPulledOutHoldsTheGameUntilAKeyAndTheKeyIsNoPlay) {
  const int pad = PlugInPad();
  ASSERT_NE(pad, 0);
  FlipScreen();
  SetPadButton(pad, PadButton::South, true);
  FlipScreen();
  SetPadButton(pad, PadButton::South, false);
  FlipScreen();
  ASSERT_TRUE(PadInPlay());

  int waits = 0;
  long framesSeen = 0;
  SetPauseHook([&] {
    ++waits;
    framesSeen = FrameCount();
    if (waits == 3) InjectMouseMotion(40);  // a moved mouse does not bring the game back
    if (waits == 5) InjectKey(KeyEscape, true);
  });
  const long before = FrameCount();
  PullOutPad(pad);
  FlipScreen();
  SetPauseHook(nullptr);
  EXPECT_EQ(waits, 5);
  EXPECT_EQ(framesSeen, before + 1) << "frames ran while the pad was gone";
  EXPECT_FALSE(PadConnected());
  EXPECT_FALSE(IsKeyDown(KeyEscape)) << "the key that ended the hold counts as play";
  EXPECT_EQ(SwingX(), 0);
  FlipScreen();
  EXPECT_FALSE(IsKeyDown(KeyEscape)) << "held since: still no play";
  InjectKey(KeyEscape, false);
  FlipScreen();
  EXPECT_FALSE(WasKeyReleased(KeyEscape)) << "its release is no play either";
  InjectKey(KeyEscape, true);
  FlipScreen();
  EXPECT_TRUE(IsKeyDown(KeyEscape)) << "pressed again, it counts";
  InjectKey(KeyEscape, false);
  FlipScreen();
}

TEST_F(PadTest, APadInPlayPluggedBackInEndsTheHold) {
  const int pad = PlugInPad();
  ASSERT_NE(pad, 0);
  FlipScreen();
  SetPadStick(pad, 30000, 0);  // the stick held right as it goes
  FlipScreen();
  ASSERT_TRUE(PadInPlay());
  int waits = 0;
  int again = 0;
  SetPauseHook([&] {
    if (++waits == 2) again = PlugInPad();
  });
  PullOutPad(pad);
  FlipScreen();
  SetPauseHook(nullptr);
  EXPECT_EQ(waits, 2);
  ASSERT_NE(again, 0);
  EXPECT_TRUE(PadConnected());
  EXPECT_FALSE(PadInPlay()) << "back, but not used yet";
  EXPECT_FALSE(IsKeyDown(KeyArrowRight)) << "what the lost pad held is let go";
  SetPadButton(again, PadButton::Right, true);
  FlipScreen();
  EXPECT_EQ(SwingX(), SwingPerPress);
}

TEST_F(PadTest, APadNeverUsedGoesWithoutHoldingTheGame) {
  const int pad = PlugInPad();
  ASSERT_NE(pad, 0);
  FlipScreen();
  int waits = 0;
  SetPauseHook([&] {
    if (++waits > 3) InjectKey(KeySpace, true);  // rescues the test if it is held after all
  });
  PullOutPad(pad);
  FlipScreen();
  SetPauseHook(nullptr);
  EXPECT_EQ(waits, 0);
  EXPECT_FALSE(PadConnected());
}

}  // namespace
