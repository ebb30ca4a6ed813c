// How every screen ends when the player or the system asks it to: each way of quitting in each
// place of each screen, and what the screen procedure returns for it.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <iterator>
#include <string>

#include "game/outcome.h"
#include "game/results.h"
#include "music/output.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "scores/score_table.h"
#include "screens/screens.h"
#include "support/game_harness.h"

namespace {

// A way of quitting, made in the hook of one frame.
struct QuitWay {
  const char* name;
  void (*ask)();
  bool escape;  // the Escape key: the quit key of the contests, the end of the table
};
constexpr QuitWay QuitWays[] = {
    {"WindowClosed", [] { InjectQuit(); }, false},
    {"Sigterm", [] { raise(SIGTERM); }, false},
    {"Sigint", [] { raise(SIGINT); }, false},
#ifdef SIGHUP  // Windows has none
    {"Sighup", [] { raise(SIGHUP); }, false},
#endif
    {"WindowDestroyed", [] { InjectWindowLoss(); }, false},
    {"Escape", [] { InjectKey(KeyEscape, true); }, true},
};

void Tap(int key, long frame, long now) {
  if (now == frame) InjectKey(key, true);
  if (now == frame + 1) InjectKey(key, false);
}

// A place in a screen: `reach` is the input that brings the screen there before frame `at`, in
// whose hook the way of quitting is made; `finish` the input after it with which the screen ends
// on its own, should the way not end it. Escape there either does nothing, or ends the screen
// with `escaped`.
struct Place {
  const char* name;
  Outcome (*run)();
  int32_t overall;  // the score the high-score screen is given
  long at;
  std::function<void(long)> reach;
  std::function<void(long)> finish;
  bool escapeCounts;
  Outcome escaped = Outcome::Continue;
};

const Place Places[] = {
    {"TheTitle", RunTitleScreen, 0, 30, [](long) {}, [](long now) { ClickAt(50, now); }, false},
    {"AnIntroduction", [] { return RunIntroScreen(2); }, 0, 30, [](long) {}, [](long now) { ClickAt(50, now); }, false},
    {"TheMountainRunsStartPrompt", RunMountainRunning, 0, 10, [](long) {},
     [](long now) {
       ClickAt(30, now);      // starts the round
       Tap(KeyF12, 40, now);  // ends the contest
       ClickAt(60, now);      // leaves the final screen
     },
     false},
    {"TheMountainRunsPlay", RunMountainRunning, 0, 40, [](long now) { ClickAt(5, now); }, [](long) {}, true,
     Outcome::Escaped},
    {"TheMountainRunsFinalScreen", RunMountainRunning, 0, 40,
     [](long now) {
       ClickAt(5, now);
       Tap(KeyF12, 15, now);
     },
     [](long now) { ClickAt(60, now); }, false},
    {"TheRoadRollsStartPrompt", RunRoadRolling, 0, 10, [](long) {},
     [](long now) {
       Tap(KeySpace, 30, now);
       Tap(KeyF12, 40, now);
       ClickAt(60, now);
     },
     false},
    {"TheRoadRollsDriving", RunRoadRolling, 0, 40, [](long now) { Tap(KeySpace, 2, now); }, [](long) {}, true,
     Outcome::Escaped},
    {"TheRoadRollsFinalScreen", RunRoadRolling, 0, 40,
     [](long now) {
       Tap(KeySpace, 2, now);
       Tap(KeyF12, 10, now);
     },
     [](long now) { ClickAt(60, now); }, false},
    {"TheLongJumpsAttempts", RunLongJump, 0, 20, [](long) {}, [](long) {}, true, Outcome::Escaped},
    {"TheLongJumpsFinalScreen", RunLongJump, 0, 40, [](long now) { Tap(KeyF12, 5, now); },
     [](long now) { ClickAt(60, now); }, false},
    {"TheResults", RunResultsScreen, 0, 20, [](long) {}, [](long now) { ClickAt(40, now); }, false},
    {"TheNameEntry", RunHighScoreScreen, 5000, 20, [](long) {},
     [](long now) {
       Tap(KeyReturn, 40, now);
       Tap(KeyEscape, 50, now);
     },
     false},
    {"TheTable", RunHighScoreScreen, -5000, 20, [](long) {}, [](long) {}, true, Outcome::Finished},
};

class ScreenEnding : public ::testing::TestWithParam<std::tuple<int, int>> {};

// A quit request ends the screen after the flip that took it, with QuitRequested. Escape ends a
// contest's play at once (Escaped, before that frame's flip) and the table (Finished); anywhere
// else it changes nothing and the screen ends on its own later. Every screen frees its tune
// however it ends.
TEST_P(ScreenEnding, EachWayOfQuittingEndsTheScreenAsItMust) {
  const QuitWay way = QuitWays[std::get<0>(GetParam())];
  const Place& place = Places[std::get<1>(GetParam())];
  StartHeadlessGame();
  InitScoreTable(HighScoreRows, "scores.dat");  // the table as a missing file leaves it: ten rows of 0
  Results.overall = place.overall;
  SetInputScript([&](long now) {
    place.reach(now);
    if (now == place.at) way.ask();
    if (now == place.at + 1 && way.escape) InjectKey(KeyEscape, false);
    place.finish(now);
  });
  SetFrameLimit(1000);  // a screen that misses its end fails the test instead of hanging it
  const Outcome outcome = place.run();
  const long frames = ScriptFrames();
  ClearInputScript();
  SetFrameLimit(200000);
  EXPECT_EQ(MusicOutput.song, nullptr) << "the screen's tune was freed";
  if (!way.escape) {
    EXPECT_EQ(outcome, Outcome::QuitRequested);
    EXPECT_EQ(frames, place.at) << "the screen ended after the flip that took the request";
  } else if (place.escapeCounts) {
    EXPECT_EQ(outcome, place.escaped);
    EXPECT_EQ(frames, place.at) << "Escape ended the screen in the frame whose input held it";
  } else {
    EXPECT_EQ(outcome, Outcome::Finished);
    EXPECT_GT(frames, place.at + 10) << "Escape ended nothing; the screen ended on its own";
  }
  ReleaseEverything();
}

INSTANTIATE_TEST_SUITE_P(EachWayInEachPlace, ScreenEnding,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(QuitWays))),
                                            ::testing::Range(0, static_cast<int>(std::size(Places)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                           return std::string(QuitWays[std::get<0>(info.param)].name) + "In" +
                                  Places[std::get<1>(info.param)].name;
                         });

}  // namespace
