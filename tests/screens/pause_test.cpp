// The pause on every screen: each screen is played headless twice with the same input, once
// straight through and once paused in the middle, and the two must show the very same frames
// and end the same way; while paused, nothing runs, the frame stands with "PAUSED" over it, and
// nothing the player does counts, the press that goes on included.
#include "game/pause.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "effects/effects.h"
#include "game/outcome.h"
#include "game/results.h"
#include "platform/audio_device.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "scores/score_table.h"
#include "screens/screens.h"
#include "support/game_harness.h"
#include "support/test_font.h"
#include "support/virtual_pad.h"

namespace {

// What the player presses to pause or to go on.
enum class Press { LetterP, PauseKey, Guide, Click, Space, Return, PadA, PadStart };

// Where "PAUSED" stands: six 32-pixel cells, centred.
constexpr TextPlace PausedPlace = {192, 224, 32, 32, 6};
// The plate under it: the word's cells with 16 pixels each side and 8 above and below.
bool InPausedBox(int x, int y) {
  return x >= 208 && x < 432 && y >= 216 && y < 264;
}

// The back buffer, every pixel.
std::vector<uint32_t> Picture() {
  std::vector<uint32_t> pixels;
  pixels.reserve(640 * 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) pixels.push_back(ReadScreenPixel(x, y));
  }
  return pixels;
}

uint64_t Hash(const std::vector<uint32_t>& pixels) {
  uint64_t hash = 1469598103934665603ull;
  for (uint32_t pixel : pixels) hash = (hash ^ pixel) * 1099511628211ull;
  return hash;
}

// The player's hands: presses sent now, each let go at the next chance (the next frame's hook or
// the next wait of a pause), so that a pad's press and release never meet in one flip.
struct Hands {
  int pad = 0;
  std::vector<std::function<void()>> releases;

  void Tap(int key) {
    InjectKey(key, true);
    releases.push_back([key] { InjectKey(key, false); });
  }
  void TapPad(PadButton button) {
    SetPadButton(pad, button, true);
    releases.push_back([this, button] { SetPadButton(pad, button, false); });
  }
  void Click(int button) {
    InjectMouseButton(button, true);
    releases.push_back([button] { InjectMouseButton(button, false); });
  }
  void Make(Press press) {
    switch (press) {
      case Press::LetterP:
        Tap(PauseLetter);
        break;
      case Press::PauseKey:
        Tap(KeyPause);
        break;
      case Press::Guide:
        TapPad(PadButton::Guide);
        break;
      case Press::Click:
        Click(1);
        break;
      case Press::Space:
        Tap(KeySpace);
        break;
      case Press::Return:
        Tap(KeyReturn);
        break;
      case Press::PadA:
        TapPad(PadButton::South);
        break;
      case Press::PadStart:
        TapPad(PadButton::Start);
        break;
    }
  }
  void LetGo() {
    std::vector<std::function<void()>> now;
    now.swap(releases);
    for (const auto& release : now) release();
  }
};

// Swings the mouse right and left in turn, a shake every two frames, between two frames but
// for one, which is left to the pause's press alone.
void Shake(long now, long from, long to, long except) {
  if (now >= from && now <= to && now != except) InjectMouseMotion(now % 2 == 0 ? 30 : -30);
}

// A place to pause in a screen. `play` is all the input that brings the screen there and ends it,
// and leaves frame `at` empty for the pause's press, injected in its hook: the flip takes it, and
// the pause begins right after that flip, over the frame it showed. The pad, when the place needs one, is plugged in
// before the screen starts.
struct Place {
  const char* name;
  Outcome (*run)();
  long at;
  Press pause;
  Press goOn;
  std::function<void(long now, Hands& hands)> play;
  int32_t overall = 0;  // the score the high-score screen is given
  bool pad = false;
  std::vector<int> typedWhilePaused = {};  // keys besides the general ones that must change nothing
  std::string nameSoFar = {};              // on the name entry: the name typed before the pause
  std::string nameAtEnd = {};              // and the name the entry ends with
};

const Place Places[] = {
    {"TheTitleWhileTyping", RunTitleScreen, 100, Press::LetterP, Press::LetterP,
     [](long now, Hands&) { ClickAt(300, now); }},
    {"AnIntroductionWithTheFaceShown", [] { return RunIntroScreen(2); }, 150, Press::PauseKey, Press::Click,
     [](long now, Hands&) { ClickAt(300, now); }},
    {"TheMountainRunsStartPrompt", RunMountainRunning, 10, Press::LetterP, Press::Space,
     [](long now, Hands& hands) {
       ClickAt(30, now);
       Shake(now, 34, 120, -1);
       if (now == 130) hands.Tap(KeyF12);
       ClickAt(160, now);
     }},
    {"TheMountainRunsClimb", RunMountainRunning, 61, Press::Guide, Press::Guide,
     [](long now, Hands& hands) {
       ClickAt(1, now);
       Shake(now, 4, 150, 61);
       if (now == 160) hands.Tap(KeyF12);
       ClickAt(190, now);
     },
     0, true},
    {"TheRoadRollsStartPrompt", RunRoadRolling, 10, Press::PauseKey, Press::PadStart,
     [](long now, Hands& hands) {
       if (now == 30) hands.Tap(KeySpace);
       if (now == 35) InjectKey(KeyArrowUp, true);
       if (now == 90) InjectKey(KeyArrowUp, false);
       if (now == 100) hands.Tap(KeyF12);
       ClickAt(130, now);
     },
     0, true},
    {"TheRoadRollsDrive", RunRoadRolling, 50, Press::LetterP, Press::Return,
     [](long now, Hands& hands) {
       if (now == 2) hands.Tap(KeySpace);
       if (now == 5) InjectKey(KeyArrowUp, true);
       if (now == 40) InjectKey(KeyArrowUp, false);
       if (now == 60) hands.Tap(KeyArrowLeft);
       if (now == 100) hands.Tap(KeyF12);
       ClickAt(130, now);
     }},
    {"TheRoadRollsFinalScreen", RunRoadRolling, 40, Press::LetterP, Press::Click,
     [](long now, Hands& hands) {
       if (now == 2) hands.Tap(KeySpace);
       if (now == 10) hands.Tap(KeyF12);
       ClickAt(80, now);
     }},
    {"TheLongJumpsRunUp", RunLongJump, 41, Press::PauseKey, Press::Space,
     [](long now, Hands& hands) {
       Shake(now, 2, 200, 41);
       if (now == 250) hands.Tap(KeyF12);
       ClickAt(280, now);
     }},
    {"TheLongJumpsFinalScreen", RunLongJump, 40, Press::Guide, Press::PadA,
     [](long now, Hands& hands) {
       if (now == 5) hands.Tap(KeyF12);
       ClickAt(80, now);
     },
     0, true},
    {"TheResults", RunResultsScreen, 20, Press::LetterP, Press::Space, [](long now, Hands&) { ClickAt(60, now); }},
    // P types on the name entry: it is typed before the pause, and does nothing during it.
    {"TheNameEntry",
     RunHighScoreScreen,
     20,
     Press::PauseKey,
     Press::PauseKey,
     [](long now, Hands& hands) {
       if (now == 5) hands.Tap('z');
       if (now == 10) hands.Tap(PauseLetter);
       if (now == 30) hands.Tap('u');
       if (now == 40) hands.Tap(KeyReturn);
       if (now == 60) hands.Tap(KeyEscape);
     },
     5000,
     false,
     {PauseLetter, KeyBackspace},
     "ZP",
     "ZPU"},
    {"TheNameEntryWithAPad",
     RunHighScoreScreen,
     20,
     Press::Guide,
     Press::PadA,
     [](long now, Hands& hands) {
       if (now == 5) hands.TapPad(PadButton::South);
       if (now == 30) hands.TapPad(PadButton::Up);
       if (now == 35) hands.TapPad(PadButton::South);
       if (now == 40) hands.TapPad(PadButton::Start);
       if (now == 60) hands.TapPad(PadButton::East);
     },
     5000,
     true,
     {},
     "A",
     "AB"},
    {"TheTable", RunHighScoreScreen, 20, Press::LetterP, Press::Click,
     [](long now, Hands& hands) {
       if (now == 50) hands.Tap(KeyEscape);
     },
     -5000},
};

// What one run of a screen showed and left.
struct ScreenRun {
  Outcome outcome = Outcome::Continue;
  std::vector<uint64_t> frames;  // the picture of every flip
  ContestResults results;
  std::vector<ScoreEntry> table;
  std::vector<long> pausesAt;  // the frames whose flip a pause followed
  long waits = 0;              // waits of the pauses, all of them
};

class PauseOnEveryScreen : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    StartHeadlessGame();
    LoadTestFonts();
    stars_ = Stars;
  }
  void TearDown() override { ReleaseEverything(); }

  const Place& place() const { return Places[GetParam()]; }

  void Start() {
    StartHeadlessGame();
    std::filesystem::remove("scores.dat");
    InitScoreTable(HighScoreRows, "scores.dat");
    LoadScoreTable();
    Results.overall = place().overall;
    hands_ = Hands{};
    if (place().pad) {
      hands_.pad = PlugInPad();
      ASSERT_NE(hands_.pad, 0);
      FlipScreen();
    }
    // Some screens first show what the screen before left: both runs start from black. The name
    // entry's flakes move on from where the last drawing left them: both runs start them alike.
    ClearScreen(0);
    Stars = stars_;
  }

  // The screen with its input; with `pause`, the place's pause at its frame and `whilePaused` run
  // at each wait of a pause (the pause's number of waits, from 1).
  ScreenRun Play(bool pause, const std::function<void(long wait)>& whilePaused) {
    Start();
    ScreenRun run;
    long wait = 0;
    long pausedAt = -1;
    SetPauseHook([&] {
      hands_.LetGo();
      if (ScriptFrames() != pausedAt) {
        pausedAt = ScriptFrames();
        run.pausesAt.push_back(pausedAt);
        wait = 0;
      }
      ++wait;
      ++run.waits;
      whilePaused(wait);
      // A pause that nothing ends would hang the test.
      if (wait == 100) {
        ADD_FAILURE() << "the pause did not end";
        InjectQuit();
      }
    });
    SetInputScript([&](long now) {
      hands_.LetGo();
      if (pause && now == place().at) {
        shown_ = Picture();
        run.frames.push_back(Hash(shown_));
      } else {
        run.frames.push_back(Hash(Picture()));
      }
      if (pause && now == place().at) hands_.Make(place().pause);
      place().play(now, hands_);
    });
    SetFrameLimit(2000);
    run.outcome = place().run();
    // As the sequence does after the high-score screen however it ended.
    if (place().run == RunHighScoreScreen) {
      EXPECT_TRUE(SaveHighScores());
    }
    SetFrameLimit(200000);
    SetPauseHook(nullptr);
    ClearInputScript();
    run.results = Results;
    run.table = ScoreTable.rows;
    // A pad pulled out while a quit is pending would hold the next test's first flip.
    ForgetQuitRequest();
    ReleaseEverything();
    return run;
  }

  Hands hands_;
  std::vector<uint32_t> shown_;  // the frame flipped when the pause began
  StarField stars_;
};

// Paused in the middle, a screen shows exactly the frames it shows played straight through, and
// ends the same. While paused no frame runs, and the picture is the frame last shown with
// "PAUSED" over its centre. Shaking, clicking the right button, arrow keys, letters, F12 and
// Escape meanwhile change nothing, and the press that goes on (a click, Space or Return, or the
// pad's A or Start, where each would play) does not count either; nor does a P that paused
// change the device that the prompts name.
TEST_P(PauseOnEveryScreen, NothingRunsWhilePausedAndThePlayGoesOnAsIfItHadNot) {
  const SolidFonts solid;
  const ScreenRun straight = Play(false, [](long) {});
  ASSERT_TRUE(straight.pausesAt.empty()) << "paused without being asked";

  std::string word;
  long pausedFrame = 0;
  long wrongOutside = 0;
  std::vector<long> changedAtWait;
  uint64_t held = 0;
  const ScreenRun paused = Play(true, [&](long wait) {
    if (wait == 1) {
      pausedFrame = FrameCount();
      word = ReadText(PausedPlace);
      const std::vector<uint32_t> now = Picture();
      held = Hash(now);
      for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * 640 + x;
          if (!InPausedBox(x, y) && now[i] != shown_[i]) ++wrongOutside;
        }
      }
    } else if (FrameCount() != pausedFrame || Hash(Picture()) != held) {
      changedAtWait.push_back(wait);
    }
    if (wait == 2) {
      InjectMouseMotion(40);
      InjectMouseMotion(-40);
      hands_.Click(2);
      for (int key : {KeyArrowRight, KeyArrowLeft, KeyArrowUp, static_cast<int>('q'), KeyF12, KeyEscape}) {
        hands_.Tap(key);
      }
      for (int key : place().typedWhilePaused) hands_.Tap(key);
      if (hands_.pad != 0) hands_.TapPad(PadButton::Right);
    }
    // SDL holds back a release of Guide until 250 ms after its press and drops a press that comes
    // before that, so a pause begun with Guide goes on only after some idle waits (100 ms each).
    const long goOnAt = place().pause == Press::Guide || place().goOn == Press::Guide ? 8 : 4;
    if (wait == goOnAt) hands_.Make(place().goOn);
  });
  ASSERT_EQ(paused.pausesAt, std::vector<long>{place().at}) << "one pause, right after the flip that took the press";
  EXPECT_EQ(word, std::string(PausedText));
  EXPECT_EQ(wrongOutside, 0) << "pixels around the word that are not the frame last shown";
  EXPECT_TRUE(changedAtWait.empty()) << "the picture or the frame count moved while paused, first at wait "
                                     << changedAtWait.front();
  EXPECT_GE(paused.waits, 4);
  EXPECT_EQ(paused.outcome, straight.outcome);
  EXPECT_EQ(paused.frames.size(), straight.frames.size()) << "frames shown";
  EXPECT_TRUE(paused.frames == straight.frames) << "the paused run showed other frames";
  EXPECT_EQ(paused.results.mountainRounds, straight.results.mountainRounds);
  EXPECT_EQ(paused.results.rolling, straight.results.rolling);
  EXPECT_EQ(paused.results.jumps, straight.results.jumps);
  if (!place().nameAtEnd.empty()) {
    ASSERT_FALSE(straight.table.empty());
    EXPECT_EQ(straight.table.front().name, place().nameAtEnd);
  }
  ASSERT_EQ(paused.table.size(), straight.table.size());
  for (std::size_t row = 0; row < paused.table.size(); ++row) {
    EXPECT_EQ(paused.table[row].name, straight.table[row].name) << "row " << row + 1;
    EXPECT_EQ(paused.table[row].score, straight.table[row].score) << "row " << row + 1;
  }
}

// A quit asked for while paused ends the pause and the screen as after any flip, and the game
// as any quit does: the name typed so far goes into the table that the sequence then saves.
TEST_P(PauseOnEveryScreen, AQuitWhilePausedEndsTheScreenAsAnyQuitDoes) {
  const ScreenRun run = Play(true, [](long wait) {
    if (wait == 2) InjectQuit();
  });
  ASSERT_EQ(run.pausesAt, std::vector<long>{place().at});
  EXPECT_EQ(run.outcome, Outcome::QuitRequested);
  EXPECT_EQ(run.frames.size(), static_cast<std::size_t>(place().at)) << "no frame ran after the pause";
  EXPECT_EQ(run.waits, 2);
  if (!place().nameSoFar.empty()) {
    ASSERT_FALSE(run.table.empty());
    EXPECT_EQ(run.table.front().name, place().nameSoFar);
    EXPECT_EQ(run.table.front().score, place().overall);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, PauseOnEveryScreen, ::testing::Range(0, static_cast<int>(std::size(Places))),
                         [](const ::testing::TestParamInfo<int>& info) { return Places[info.param].name; });

// The music plays on while the game is paused: the sound device goes on playing the title's
// tune, a good part of a second of it, while no frame runs.
TEST(Pause, TheMusicPlaysOnWhilePaused) {
  StartHeadlessGame();
  const AudioDevice* device = PlatformAudioDevice();
  ASSERT_NE(device, nullptr);
  constexpr uint64_t PlayedOn = 65536;  // bytes: about 0.4 s of 16-bit stereo
  uint64_t atStart = 0;
  uint64_t later = 0;
  long waits = 0;
  long frameAtStart = 0;
  long framesRun = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  SetPauseHook([&] {
    if (++waits == 1) {
      atStart = device->bytesPlayed();
      frameAtStart = FrameCount();
    }
    later = device->bytesPlayed();
    framesRun = FrameCount() - frameAtStart;
    // Idle waits of 100 ms each, until the device has played on or the deadline has passed.
    if (later >= atStart + PlayedOn || std::chrono::steady_clock::now() > deadline) {
      InjectKey(KeyPause, true);
      InjectKey(KeyPause, false);
    }
  });
  SetInputScript([](long now) {
    if (now == 20) {
      InjectKey(KeyPause, true);
      InjectKey(KeyPause, false);
    }
    ClickAt(40, now);
  });
  EXPECT_EQ(RunTitleScreen(), Outcome::Finished);
  SetPauseHook(nullptr);
  ReleaseEverything();
  EXPECT_GE(waits, 2);
  EXPECT_EQ(framesRun, 0) << "frames ran while paused";
  EXPECT_GE(later, atStart + PlayedOn) << "the music stood still while paused: " << atStart << " then " << later;
}

}  // namespace
