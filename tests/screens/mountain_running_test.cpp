// The mountain run as it is shown and heard: the gauge, the push sound, a swing within one frame,
// and whole contests played headless by scripted input. Its rules are tested in tests/rules.
#include "screens/mountain_running.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "game/assets.h"
#include "game/outcome.h"
#include "game/results.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "screens/screens.h"
#include "support/game_harness.h"
#include "support/test_bitmaps.h"
#include "support/virtual_pad.h"

namespace {

constexpr uint32_t Red = ColourOf(255, 0, 0);

class Mountain : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessGame();
    state = MountainState{};
    SetUpMountainRound(state);
    StartMountainClimb(state);
  }
  // A play frame as the screen's loop plays it: the frame, then the flip.
  void Frame(int dx = 0, bool f12 = false) {
    PlayMountainFrame(state, Results, ContestInput{.swing = dx, .f12 = f12});
    FlipScreen();
  }
  void Shake() {
    Frame(10);
    Frame(-10);
  }
  MountainState state;
};

// The red bar under the gauge's scale is as wide as the power, rounded, and not there at all
// when that is 0 or less.
TEST_F(Mountain, TheGaugeIsAsWideAsThePowerRounded) {
  struct Case {
    float power;
    int width;
  };
  for (const Case c :
       {Case{2.0f, 2}, Case{49.6f, 50}, Case{50.5f, 50}, Case{98.0f, 98}, Case{0.4f, 0}, Case{-3.0f, 0}}) {
    SetUp();
    state.power = c.power;
    Frame();
    ASSERT_FLOAT_EQ(state.power, c.power) << "no drain before the first push";
    for (int x = 6; x < 6 + c.width; ++x) ASSERT_EQ(PixelAt(x, 25), Red) << c.power << " at x " << x;
    EXPECT_NE(PixelAt(6 + c.width, 25), Red) << c.power;
    if (c.width > 0) {
      EXPECT_EQ(PixelAt(6 + c.width - 1, 34), Red) << c.power << ": ten rows high";
      EXPECT_NE(PixelAt(6 + c.width - 1, 35), Red) << c.power << ": ten rows high";
    }
  }
}

TEST_F(Mountain, EveryPushSoundsOnceInItsFrame) {
  const long before = SoundPlays(PushSound);
  for (int shake = 1; shake <= 13; ++shake) {
    Shake();
    EXPECT_EQ(SoundPlays(PushSound), before + (shake == 13 ? 1 : 0)) << "shake " << shake;
  }
  for (int i = 0; i < 7; ++i) Shake();
  EXPECT_EQ(state.pushes, 2.0f);
  EXPECT_EQ(SoundPlays(PushSound), before + 2);
}

// A swing to the right and back inside one frame leaves no movement for the frame.
TEST_F(Mountain, ASwingThereAndBackWithinOneFrameCountsNothing) {
  for (int i = 0; i < 10; ++i) {
    InjectMouseMotion(20);
    InjectMouseMotion(-20);
    Frame(MouseMoveX());
  }
  Frame(MouseMoveX());
  EXPECT_FLOAT_EQ(state.power, 2.0f);
  InjectMouseMotion(20);
  Frame(MouseMoveX());
  InjectMouseMotion(-20);
  Frame(MouseMoveX());
  Frame(MouseMoveX());
  EXPECT_FLOAT_EQ(state.power, 10.0f);
}

// A frame changes the records it is handed and nothing else, leaves the flip to its loop and
// Escape to it as well.
TEST_F(Mountain, AFrameCountsUpInTheResultsItIsHandedAndNeitherFlipsNorQuits) {
  state.roundScore = 5;
  ContestResults own;
  const long flips = FrameCount();
  PlayMountainFrame(state, own, ContestInput{.swing = 10, .escape = true});
  EXPECT_EQ(FrameCount(), flips);
  EXPECT_EQ(own.mountainRounds[1], 1);
  EXPECT_EQ(Results.mountainRounds[1], 0);
  EXPECT_EQ(state.shake.armed, 1) << "the swing was this frame's";
}

// ---------------------------------------------------------------- whole contests

// Shakes one swing per frame for the frames in [from, to).
void ShakeBetween(long from, long to, long now) {
  if (now >= from && now < to) InjectMouseMotion((now - from) % 2 == 0 ? 10 : -10);
}

TEST(MountainContest, ASummitInRoundOneFillsAllThreeRoundsAndEndsTheContest) {
  StartHeadlessGame();
  // A pixel of the gauge scale, drawn in play frames only: counts the rounds played.
  int scaleX = 0;
  int scaleY = 0;
  for (int y = 0; y < 20 && scaleX == 0; ++y) {
    for (int x = 0; x < 103; ++x) {
      const uint32_t c = SpritePixel(Sprites.powerBar, x, y);
      if (c != 0xFF00FF && c != 0) {
        scaleX = x + 6;
        scaleY = y + 4;
        break;
      }
    }
  }
  const uint32_t scaleColour = SpritePixel(Sprites.powerBar, scaleX - 6, scaleY - 4);
  int playStretches = 0;
  bool playing = false;
  SetInputScript([&](long now) {
    ClickAt(1, now);
    ShakeBetween(4, 100000, now);
    if (now > 1000 && now % 300 == 0) ClickAt(now, now);
    if (now > 1000 && now % 300 == 1) ClickAt(now - 1, now);
    const bool play = PixelAt(scaleX, scaleY) == scaleColour;
    if (play && !playing) ++playStretches;
    playing = play;
  });
  RunMountainRunning();
  ClearInputScript();
  EXPECT_GT(Results.mountainRounds[1], 4000);
  EXPECT_EQ(Results.mountainRounds[2], Results.mountainRounds[1]);
  EXPECT_EQ(Results.mountainRounds[3], Results.mountainRounds[1]);
  EXPECT_EQ(playStretches, 1);
}

TEST(MountainContest, ThreeLostRoundsKeepEachRoundsOwnScore) {
  StartHeadlessGame();
  // Round k starts with the click at 1300 (k - 1) and shakes for 60 (k + 1) frames, then
  // lets go; each round is over within about 1050 frames.
  SetFrameLimit(6000);
  SetInputScript([](long now) {
    for (long start : {1L, 1301L, 2601L, 3901L}) ClickAt(start, now);
    ShakeBetween(4, 124, now);
    ShakeBetween(1304, 1484, now);
    ShakeBetween(2604, 2844, now);
  });
  RunMountainRunning();
  ClearInputScript();
  SetFrameLimit(200000);
  EXPECT_GE(Results.mountainRounds[1], 97);
  EXPECT_GT(Results.mountainRounds[2], Results.mountainRounds[1]);
  EXPECT_GT(Results.mountainRounds[3], Results.mountainRounds[2]);
  EXPECT_EQ(Results.mountainRounds[0], 0);
  EXPECT_EQ(Results.mountainRounds[4], 0);
}

TEST(MountainContest, F12DuringTheCountUpLeavesThePartialScore) {
  StartHeadlessGame();
  // A button counts as down through the frame of its release, so the start click is seen
  // in frame 4; play frame j is flipped at 4 + j and reads what was injected at 3 + j.
  // Shake 13 is read in play frame 26, F12 four frames later.
  SetInputScript([](long now) {
    ClickAt(1, now);
    ShakeBetween(4, 30, now);
    if (now == 33) InjectKey(KeyF12, true);
    if (now == 34) InjectKey(KeyF12, false);
    ClickAt(40, now);
  });
  RunMountainRunning();
  ClearInputScript();
  EXPECT_EQ(Results.mountainRounds[1], 5);
  EXPECT_EQ(Results.mountainRounds[2], 0);
  EXPECT_EQ(Results.mountainRounds[3], 0);
}

// A pad player who shakes with the stick and pulls the pad out mid-climb: the game stands
// still (no frame runs) until the pad is plugged in again, and then goes on as if nothing had
// happened: the contest scores exactly what it scores played through without the pause.
TEST(MountainContest, APadPulledOutMidClimbHoldsTheGameUntilItIsBack) {
  const auto play = [](bool pullOut) {
    StartHeadlessGame();
    int pad = PlugInPad();
    FlipScreen();
    int waits = 0;
    long heldAt = 0;
    long framesWhileHeld = 0;
    SetPauseHook([&] {
      ++waits;
      if (waits == 1) heldAt = FrameCount();
      framesWhileHeld = FrameCount() - heldAt;
      if (waits == 10) pad = PlugInPad();
    });
    SetInputScript([&](long now) {
      if (now == 1) SetPadButton(pad, PadButton::South, true);
      if (now == 2) SetPadButton(pad, PadButton::South, false);
      if (now >= 4) SetPadStick(pad, now % 2 == 0 ? 30000 : -30000, 0);
      if (pullOut && now == 300) PullOutPad(pad);
      if (now > 1000 && now % 300 == 0) SetPadButton(pad, PadButton::South, true);
      if (now > 1000 && now % 300 == 1) SetPadButton(pad, PadButton::South, false);
    });
    RunMountainRunning();
    SetPauseHook(nullptr);
    ReleaseEverything();
    EXPECT_EQ(waits, pullOut ? 10 : 0);
    EXPECT_EQ(framesWhileHeld, 0) << "a frame ran while the pad was out";
    return Results;
  };
  const ContestResults through = play(false);
  const ContestResults paused = play(true);
  EXPECT_GT(through.mountainRounds[1], 4000);
  EXPECT_EQ(paused.mountainRounds, through.mountainRounds);
}

// Escape held from the start: the start prompt does not look at it, and the first play frame
// after the click ends the contest with Escaped, before its flip.
TEST(MountainContest, EscapeCountsOnlyInPlayFrames) {
  StartHeadlessGame();
  SetInputScript([](long now) {
    if (now == 1) InjectKey(KeyEscape, true);
    ClickAt(20, now);
  });
  EXPECT_EQ(RunMountainRunning(), Outcome::Escaped);
  EXPECT_EQ(ScriptFrames(), 20 + ClickEndsIn) << "the prompt ran until the click; the play frame did not flip";
  ReleaseEverything();
}

}  // namespace
