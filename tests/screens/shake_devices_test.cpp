// One shake for every device: the mountain run and the long jump played through the real
// screens with the mouse, the arrow keys and a pad (its d-pad, stick and shoulders, through
// SDL's own controller path) give the same scores at the same rates; a held key or stick
// gives no shake beyond the one its press makes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/outcome.h"
#include "game/results.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "screens/contest_input.h"
#include "screens/mountain_running.h"
#include "screens/screens.h"
#include "support/game_harness.h"
#include "support/virtual_pad.h"

namespace {

enum class Device { Mouse, Keys, Dpad, Stick, Shoulders };

struct DeviceCase {
  const char* name;
  Device device;
};
constexpr std::array<DeviceCase, 5> Devices = {{
    {"Mouse", Device::Mouse},
    {"ArrowKeys", Device::Keys},
    {"PadDpad", Device::Dpad},
    {"PadStick", Device::Stick},
    {"PadShoulders", Device::Shoulders},
}};

// A player's hands on one device: the left button, and a swing right (+1), left (-1) or none
// (0) in a frame. The mouse swings 10; a key or pad button swings by its press, let go when
// the other side is pressed or the hand rests.
struct Hands {
  Device device = Device::Mouse;
  int pad = 0;

  void Button(bool down) const {
    switch (device) {
      case Device::Mouse:
        InjectMouseButton(1, down);
        break;
      case Device::Keys:
        InjectKey(KeySpace, down);
        break;
      default:
        SetPadButton(pad, PadButton::South, down);
        break;
    }
  }

  void Swing(int direction) const {
    switch (device) {
      case Device::Mouse:
        if (direction != 0) InjectMouseMotion(10 * direction);
        break;
      case Device::Keys:
        InjectKey(KeyArrowRight, direction > 0);
        InjectKey(KeyArrowLeft, direction < 0);
        break;
      case Device::Dpad:
        SetPadButton(pad, PadButton::Right, direction > 0);
        SetPadButton(pad, PadButton::Left, direction < 0);
        break;
      case Device::Stick:
        SetPadStick(pad, direction > 0 ? 32767 : direction < 0 ? -32768 : 0, 0);
        break;
      case Device::Shoulders:
        SetPadButton(pad, PadButton::RightShoulder, direction > 0);
        SetPadButton(pad, PadButton::LeftShoulder, direction < 0);
        break;
    }
  }

  // A click pressed in the hook of `frame` and released in the next.
  void ClickAt(long frame, long now) const {
    if (now == frame) Button(true);
    if (now == frame + 1) Button(false);
  }
};

// A pad is plugged in and taken at a flip before play begins, as a player's pad is connected
// before its first press; the other devices get the same flip.
Hands HandsOn(Device device) {
  Hands hands{device, 0};
  if (device == Device::Dpad || device == Device::Stick || device == Device::Shoulders) hands.pad = PlugInPad();
  FlipScreen();
  return hands;
}

// One shake every `period` frames in [from, to): right at its start, left half a period later.
int ShakeSwing(long from, long to, long period, long now) {
  if (now < from || now >= to) return 0;
  const long phase = (now - from) % period;
  return phase == 0 ? 1 : phase == period / 2 ? -1 : 0;
}

struct Outcome {
  ContestResults results;
  long frames = 0;
};

// Three rounds that are lost, each shaken at its own rate (a shake every second, fourth and
// sixth frame), then let go so that the athlete rolls back; the first two are over within
// 1500 frames, the third (with few pushes, the gauge drains slowly) within 2000.
Outcome PlayMountainRun(Device device) {
  StartHeadlessGame(5);
  const Hands hands = HandsOn(device);
  SetFrameLimit(7000);
  SetInputScript([hands](long now) {
    for (long start : {1L, 1501L, 3001L}) hands.ClickAt(start, now);
    if (now > 4000 && now % 200 == 0) hands.ClickAt(now, now);  // the final screen's
    if (now > 4000 && now % 200 == 1) hands.ClickAt(now - 1, now);

    hands.Swing(ShakeSwing(4, 124, 2, now) + ShakeSwing(1504, 1704, 4, now) + ShakeSwing(3004, 3244, 6, now));
  });
  RunMountainRunning();
  Outcome outcome{Results, ScriptFrames()};
  ReleaseEverything();
  SetFrameLimit(200000);
  return outcome;
}

// Three jumps, a shake every tenth frame; clicks from frame 3500 on count only on the final screen.
Outcome PlayLongJump(Device device) {
  StartHeadlessGame(5);
  const Hands hands = HandsOn(device);
  SetFrameLimit(8000);
  SetInputScript([hands](long now) {
    hands.Swing(ShakeSwing(0, 100000, 10, now));
    if (now > 3500 && now % 100 == 0) hands.ClickAt(now, now);
    if (now > 3500 && now % 100 == 1) hands.ClickAt(now - 1, now);
  });
  RunLongJump();
  Outcome outcome{Results, ScriptFrames()};
  ReleaseEverything();
  SetFrameLimit(200000);
  return outcome;
}

struct ContestCase {
  const char* name;
  Outcome (*play)(Device device);
};
constexpr std::array<ContestCase, 2> Contests = {{
    {"MountainRun", PlayMountainRun},
    {"LongJump", PlayLongJump},
}};

class ShakeDevices : public ::testing::TestWithParam<int> {};

// The table of devices for one contest: each is played as the mouse is, and must score as it does.
TEST_P(ShakeDevices, GiveTheMousesScoresAtTheMousesRate) {
  const ContestCase contest = Contests[GetParam()];
  const Outcome mouse = contest.play(Device::Mouse);
  // The mouse's game scores in every round or jump, so equal results mean equal shakes.
  for (int i = 1; i <= 3; ++i) EXPECT_GT(mouse.results.mountainRounds[i] + mouse.results.jumps[i], 0) << i;
  for (const DeviceCase& device : Devices) {
    if (device.device == Device::Mouse) continue;
    SCOPED_TRACE(device.name);
    const Outcome played = contest.play(device.device);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(played.results.mountainRounds[i], mouse.results.mountainRounds[i]) << "round " << i;
      EXPECT_EQ(played.results.jumps[i], mouse.results.jumps[i]) << "jump " << i;
    }
    EXPECT_EQ(played.frames, mouse.frames) << "the clicks and the contest took the same frames";
  }
}

INSTANTIATE_TEST_SUITE_P(EachContest, ShakeDevices, ::testing::Range(0, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(Contests[info.param].name);
                         });

void SendKeyRepeat(int key) {
  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.state = SDL_PRESSED;
  repeat.key.repeat = 1;
  repeat.key.keysym.sym = key;
  SDL_PushEvent(&repeat);
}

// Right pressed and held for 20 frames, then Left pressed and held with it for 20 more, in
// the mountain run's play frames: only the two presses swing, so there is one shake, however
// the held key or stick moves meanwhile.
struct HeldCase {
  const char* name;
  std::function<void(int pad, int frame)> hold;
};

TEST(ShakeHeld, AHeldKeyOrStickGivesNoShakeBeyondItsPress) {
  const std::vector<HeldCase> cases = {
      {"keys, repeated by the system while held",
       [](int, int frame) {
         if (frame == 0) InjectKey(KeyArrowRight, true);
         if (frame > 0) SendKeyRepeat(KeyArrowRight);
         if (frame == 20) InjectKey(KeyArrowLeft, true);
         if (frame > 20) SendKeyRepeat(KeyArrowLeft);
       }},
      {"stick, wobbling between half and full travel",
       [](int pad, int frame) {
         const int reach = frame % 2 == 0 ? 32767 : 17000;
         SetPadStick(pad, frame < 20 ? reach : -reach, 0);
       }},
      {"d-pad",
       [](int pad, int frame) {
         if (frame == 0) SetPadButton(pad, PadButton::Right, true);
         if (frame == 20) SetPadButton(pad, PadButton::Left, true);
       }},
  };
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.name);
    StartHeadlessGame();
    const int pad = PlugInPad();
    ASSERT_NE(pad, 0);
    FlipScreen();
    MountainState state;
    SetUpMountainRound(state);
    for (int frame = 0; frame < 40; ++frame) {
      c.hold(pad, frame);
      PlayMountainFrame(state, Results, ReadContestInput());
      FlipScreen();
    }
    PlayMountainFrame(state, Results, ReadContestInput());
    FlipScreen();
    EXPECT_FLOAT_EQ(state.power, 2.0f + 8.0f) << "one shake";
    InjectKey(KeyArrowRight, false);
    InjectKey(KeyArrowLeft, false);
    ReleaseEverything();
  }
}

}  // namespace
