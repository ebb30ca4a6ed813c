// Input: events injected before a flip are the input of the frame that flip finishes.
#include <SDL.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless_screen.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

class InputTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    FlipScreen();  // drop anything still pending from earlier tests
  }
};

TEST_F(InputTest, MouseMotionIsSummedPerFrameInDeviceUnits) {
  InjectMouseMotion(5);
  InjectMouseMotion(-2);
  InjectMouseMotion(10);
  FlipScreen();
  EXPECT_EQ(MouseMoveX(), 13);
  InjectMouseMotion(-7);
  FlipScreen();
  EXPECT_EQ(MouseMoveX(), -7);
  FlipScreen();
  EXPECT_EQ(MouseMoveX(), 0);
}

// Per frame: pressed-and-released counts as down; a held button is up in the frame in which it
// is released.
TEST_F(InputTest, ButtonsAreDownForEveryFrameTheyWereDownIn) {
  struct Step {
    std::vector<std::pair<int, bool>> inject;  // button, down
    bool left;
    bool right;
  };
  const std::vector<Step> steps = {
      {{{1, true}, {1, false}}, true, false},  // a tap inside one frame
      {{}, false, false},
      {{{2, true}}, false, true},
      {{}, false, true},
      {{{1, true}}, true, true},
      {{{2, false}}, true, false},  // released this frame: up in it
      {{}, true, false},
      {{{1, false}}, false, false},
      {{}, false, false},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "frame " << i);
    for (const auto& [button, down] : steps[i].inject) InjectMouseButton(button, down);
    FlipScreen();
    EXPECT_EQ(MouseButtonDown(1), steps[i].left);
    EXPECT_EQ(MouseButtonDown(2), steps[i].right);
  }
  EXPECT_FALSE(MouseButtonDown(0));
  EXPECT_FALSE(MouseButtonDown(7));
}

TEST_F(InputTest, KeysDownAndReleasedFollowTheFrames) {
  InjectKey(KeyArrowUp, true);
  FlipScreen();
  EXPECT_TRUE(IsKeyDown(KeyArrowUp));
  EXPECT_FALSE(WasKeyReleased(KeyArrowUp));
  FlipScreen();
  EXPECT_TRUE(IsKeyDown(KeyArrowUp)) << "held across frames";
  InjectKey(KeyArrowUp, false);
  InjectKey(KeyF12, true);
  InjectKey(KeyF12, false);
  FlipScreen();
  EXPECT_TRUE(WasKeyReleased(KeyArrowUp));
  EXPECT_FALSE(IsKeyDown(KeyArrowUp)) << "up in the frame of its release";
  EXPECT_TRUE(IsKeyDown(KeyF12)) << "a tap within one frame counts as down";
  EXPECT_TRUE(WasKeyReleased(KeyF12));
  EXPECT_FALSE(IsKeyDown(KeyArrowLeft));
  FlipScreen();
  EXPECT_FALSE(IsKeyDown(KeyArrowUp));
  EXPECT_FALSE(IsKeyDown(KeyF12));
  EXPECT_FALSE(WasKeyReleased(KeyArrowUp)) << "a release is reported in one frame only";
}

TEST_F(InputTest, KeyRepeatsAreIgnored) {
  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.state = SDL_PRESSED;
  repeat.key.repeat = 1;
  repeat.key.keysym.sym = SDLK_RIGHT;
  SDL_PushEvent(&repeat);
  FlipScreen();
  EXPECT_FALSE(IsKeyDown(KeyArrowRight));
}

struct TypingCase {
  const char* name;
  std::vector<std::pair<int, bool>> releases;  // key, shift held; each pressed then released
  std::string typed;
};

TEST_F(InputTest, ReleasedKeysTypeTheirCharacters) {
  const std::vector<TypingCase> cases = {
      {"lower case", {{'a', false}, {'z', false}}, "az"},
      {"shift gives capitals", {{'q', true}, {'q', false}}, "Qq"},
      {"digits and space", {{'7', false}, {' ', false}, {'0', true}}, "7 0"},
      {"return and backspace type nothing", {{KeyReturn, false}, {'b', false}, {KeyBackspace, false}}, "b"},
      {"other keys type nothing", {{KeyArrowLeft, false}, {KeyEscape, false}, {KeyLeftShift, false}}, ""},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [key, shift] : c.releases) {
      InjectKey(key, true, shift);
      InjectKey(key, false, shift);
    }
    FlipScreen();
    EXPECT_EQ(TypedCharacters(), c.typed);
    for (const auto& [key, shift] : c.releases) EXPECT_TRUE(WasKeyReleased(key)) << key;
  }
  FlipScreen();
  EXPECT_EQ(TypedCharacters(), "");
}

TEST_F(InputTest, CharactersComeInReleaseOrderNotPressOrder) {
  InjectKey('a', true);
  InjectKey('b', true);
  FlipScreen();
  EXPECT_EQ(TypedCharacters(), "") << "pressing types nothing";
  InjectKey('b', false);
  InjectKey('a', false);
  FlipScreen();
  EXPECT_EQ(TypedCharacters(), "ba");
}

// Events injected from the flip hook are the input of the frame that flip finishes; the hook
// sees the frame number the flip counts.
TEST_F(InputTest, HookInjectionsArriveWhenTheFlipReturns) {
  std::vector<long> seen;
  SetFlipHook([&seen](long frame) {
    seen.push_back(frame);
    if (seen.size() == 1) InjectKey(KeySpace, true);
    if (seen.size() == 2) InjectKey(KeySpace, false);
  });
  FlipScreen();
  EXPECT_TRUE(IsKeyDown(KeySpace));
  EXPECT_EQ(seen.back(), FrameCount());
  FlipScreen();
  EXPECT_TRUE(WasKeyReleased(KeySpace));
  EXPECT_EQ(seen.back(), FrameCount());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], seen[0] + 1);
}

// Closing the window, the terminate and interrupt signals, a hang-up (the terminal closed) and
// the window going away all become a quit request at the next flip, which stays asked for.
TEST_F(InputTest, QuitRequestsAreRecordedByTheNextFlipAndStay) {
  struct QuitCase {
    const char* name;
    std::function<void()> request;
  };
  const std::vector<QuitCase> cases = {
      {"window closed", [] { InjectQuit(); }},          {"SIGTERM", [] { std::raise(SIGTERM); }},
      {"SIGINT", [] { std::raise(SIGINT); }},
#ifdef SIGHUP  // Windows has none; its console events cannot be raised from a test under Wine
      {"SIGHUP", [] { std::raise(SIGHUP); }},
#endif
      {"window destroyed", [] { InjectWindowLoss(); }},
  };
  for (const QuitCase& c : cases) {
    SCOPED_TRACE(c.name);
    FlipScreen();
    EXPECT_FALSE(QuitRequested());
    c.request();
    EXPECT_FALSE(QuitRequested()) << "nothing happens until the flip pumps the events";
    FlipScreen();
    EXPECT_TRUE(QuitRequested());
    FlipScreen();
    EXPECT_TRUE(QuitRequested()) << "a request stays asked for";
    ForgetQuitRequest();
  }
}

}  // namespace
