// The whole game played headless from the title to the saved table, with the real
// screen order and tunes, by a scripted player; and games ended early by Escape.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "effects/effects.h"
#include "game/results.h"
#include "music/output.h"
#include "music/player.h"
#include "music/song.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "scores/score_table.h"
#include "screens/road_track.h"
#include "screens/screens.h"
#include "screens/tunes.h"
#include "shell/command_line.h"
#include "shell/shell.h"
#include "support/game_harness.h"
#include "support/score_files.h"
#include "support/scripted_player.h"
#include "support/virtual_pad.h"

namespace {

// The same area drawn afresh showing `overall` on the results screen's backdrop.
std::vector<uint32_t> OverallScoreAreaShowing(int64_t overall) {
  DrawBarsBackdrop();
  DrawFontText(LargeFont, std::to_string(overall), 130, 400, 25, 25, 255);
  return OverallScoreArea();
}

// The overall score checked against what the contests left, not against the results screen's
// own sum: the score it keeps, the score it shows (when `shown` was captured) and the one
// saved. Returns the overall score the contests make.
int32_t ExpectOverallOfTheContests(const std::vector<uint32_t>& shown) {
  const int64_t overall = OverallOfContests(ResultsAsTheContestsLeftThem());
  EXPECT_EQ(Results.overall, overall);
  if (!shown.empty()) {
    EXPECT_EQ(shown, OverallScoreAreaShowing(overall)) << "the results screen shows " << overall;
    EXPECT_NE(shown, OverallScoreAreaShowing(overall + 1)) << "the capture tells numbers apart";
  }
  return static_cast<int32_t>(overall);
}

// What tells the built-in tunes apart: the song length, the instrument count and the order table.
std::string TuneIdentity(const Song* song) {
  if (song == nullptr) return "no song";
  std::string identity = std::to_string(song->instrumentCount) + " instruments, orders";
  for (int i = 0; i < song->songLength && i < static_cast<int>(song->orderTable.size()); ++i) {
    identity += ' ';
    identity += std::to_string(song->orderTable[i]);
  }
  return identity;
}

// The tune served by a built-in module's own open callback.
std::string TuneIdentity(OpenCallback open) {
  SetMusicFileCallbacks(open, CloseMemoryFile, ReadMemoryFile, SeekMemoryFile, TellMemoryFile);
  Song* song = LoadSong("", nullptr);
  const std::string identity = TuneIdentity(song);
  FreeSong(song);
  return identity;
}

TEST(GamePlaythrough, AFullGameSavesTheTypedNameWithTheOverallScore) {
  StartHeadlessGame(7);
  std::filesystem::remove("scores.dat");
  InitScoreTable(HighScoreRows, "scores.dat");
  LoadScoreTable();  // no file: ten empty rows
  ScriptedPlayer player;
  std::map<int, std::string> tunePlayed;  // by sequence step, as its frames were flipped
  SetInputScript([&](long frame) {
    player(frame);
    tunePlayed[Shell.sequenceStep] = TuneIdentity(MusicOutput.song);
  });
  EXPECT_EQ(RunScreenSequence(), ExitSucceeded);
  ClearInputScript();

  // Every screen played its own tune.
  const std::map<int, OpenCallback> ownTune = {
      {1, OpenTitleModule},   {2, OpenIntroModule},      {3, OpenRunningModule},  {4, OpenIntroModule},
      {5, OpenRollingModule}, {6, OpenIntroModule},      {7, OpenLongJumpModule}, {8, OpenIntroModule},
      {9, OpenResultsModule}, {10, OpenNameEntryModule},
  };
  ASSERT_EQ(tunePlayed.size(), ownTune.size());
  for (const auto& [step, open] : ownTune) EXPECT_EQ(tunePlayed[step], TuneIdentity(open)) << "step " << step;

  // Every contest produced a result, and the results screen summed them.
  EXPECT_GT(Results.mountainRounds[1], 0);
  EXPECT_GT(Results.rolling, 0);
  EXPECT_GT(Results.jumps[1], 0);
  EXPECT_GT(Results.jumps[3], 0);
  const int32_t overall = ExpectOverallOfTheContests(player.overallShown);

  std::string expected = Row("ZUBTESTER", overall);
  for (int row = 2; row <= HighScoreRows; ++row) expected += Row("", 0);
  EXPECT_EQ(ReadFile("scores.dat"), expected);
}

// The whole game once more with the keyboard alone and once with a pad alone: it reaches the
// table, and the name is saved with the overall score.
class GamePlaythroughWith : public ::testing::TestWithParam<Hands> {};

TEST_P(GamePlaythroughWith, OneDeviceAloneSavesTheNameWithTheOverallScore) {
  StartHeadlessGame(7);
  std::filesystem::remove("scores.dat");
  InitScoreTable(HighScoreRows, "scores.dat");
  LoadScoreTable();
  ScriptedPlayer player;
  player.hands = GetParam();
  player.name = GetParam() == Hands::Pad ? "ZUB" : "KEYBOARD";
  if (player.hands == Hands::Pad) {
    player.pad = PlugInPad();
    ASSERT_NE(player.pad, 0);
    FlipScreen();
  }
  // With keyboard or pad hands the script gives no mouse input at all.
  SetInputScript(std::ref(player));
  EXPECT_EQ(RunScreenSequence(), ExitSucceeded);
  // Let go of the pad and the keys before the checks draw on the back buffer.
  ReleaseEverything();

  EXPECT_GT(Results.mountainRounds[1], 0);
  EXPECT_GT(Results.rolling, 0);
  EXPECT_GT(Results.jumps[1], 0);
  EXPECT_GT(Results.jumps[3], 0);
  const int32_t overall = ExpectOverallOfTheContests(player.overallShown);
  std::string expected = Row(player.name, overall);
  for (int row = 2; row <= HighScoreRows; ++row) expected += Row("", 0);
  EXPECT_EQ(ReadFile("scores.dat"), expected);
}

INSTANTIATE_TEST_SUITE_P(Devices, GamePlaythroughWith, ::testing::Values(Hands::Keyboard, Hands::Pad),
                         [](const ::testing::TestParamInfo<Hands>& info) {
                           return info.param == Hands::Keyboard ? std::string("KeyboardAlone")
                                                                : std::string("PadAlone");
                         });

TEST(GamePlaythrough, ADamagedScoreFileStillPlaysThroughAndIsRewrittenWhole) {
  StartHeadlessGame(11);
  // A name with bytes the fonts cannot show, a CR without LF and a score cut short.
  WriteFile("scores.dat", std::string("\xff\x01NAME\rX\0\0\0\x10\x20", 14));
  InitScoreTable(HighScoreRows, "scores.dat");
  LoadScoreTable();
  ASSERT_GE(ScoreTable.rows.size(), 10u);
  ScriptedPlayer player;
  player.name = "AB";
  SetInputScript(std::ref(player));
  EXPECT_EQ(RunScreenSequence(), ExitSucceeded);
  ClearInputScript();

  // The saved file is the table as the game holds it, in the exact row format.
  std::string expected;
  for (const ScoreEntry& entry : ScoreTable.rows) expected += Row(entry.name, entry.score);
  EXPECT_EQ(ReadFile("scores.dat"), expected);
  const int32_t overall = ExpectOverallOfTheContests(player.overallShown);
  bool found = false;
  for (int row = 1; row <= HighScoreRows; ++row)
    found = found || (GetScoreName(row) == "AB" && GetScoreValue(row) == overall);
  EXPECT_TRUE(found);
}

// A scratch directory shared by a death test and its child. The child of a "threadsafe" death
// test runs the test body again in a new process, so a name made from its own pid would be
// another directory: the parent hands its name down in the environment under `key`.
std::string DeathTestDirectory(const std::string& key) {
  if (const char* inherited = std::getenv(key.c_str()); inherited != nullptr) return inherited;
  const std::string directory =
      (std::filesystem::temp_directory_path() / (key + "-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(directory);
#ifdef _WIN32
  _putenv_s(key.c_str(), directory.c_str());
#else
  setenv(key.c_str(), directory.c_str(), 1);
#endif
  return directory;
}

// ---------------------------------------------------------------- games that end early

// Starts a game in the scratch directory with `table` as its scores.dat, loaded as start-up does.
void StartGameWithTable(const std::string& table) {
  StartHeadlessGame(3);
  WriteFile("scores.dat", table);
  InitScoreTable(HighScoreRows, "scores.dat");
  LoadScoreTable();
}

// Rows OLD1, OLD2, ... that every score beats, each lower than the one before.
std::string OldRows(int count) {
  std::string file;
  for (int row = 1; row <= count; ++row) file += Row("OLD" + std::to_string(row), -1000 - row);
  return file;
}

// A table every score beats, so the scripted player always gets to type.
std::string LowTable() {
  return OldRows(HighScoreRows);
}

// What the sequence saved on the high-score screen: row 1 is the player's, named with what was
// typed (all of `typed` when `whole`, else a part of it), and the old rows follow, the last dropped.
void ExpectSavedWithTheName(const std::string& saved, const std::string& typed, bool whole) {
  const std::size_t end = saved.find("\r\n");
  ASSERT_NE(end, std::string::npos) << "nothing saved";
  const std::string name = saved.substr(0, end);
  if (whole) {
    EXPECT_EQ(name, typed);
  } else {
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(typed.rfind(name, 0), 0u) << name;
  }
  EXPECT_EQ(saved.substr(end + 6), OldRows(HighScoreRows - 1));
}

// Escape during each contest ends the sequence there with exit code 0, the later screens not
// run and scores.dat byte for byte as it was.
class EscapeDuringContest : public ::testing::TestWithParam<int> {};

TEST_P(EscapeDuringContest, EndsTheSequenceThereWithCodeZeroAndLeavesTheScoreFileAlone) {
  const int step = GetParam();
  const std::string original = Row("KEEP", 4321) + Row("ME", 99);
  StartGameWithTable(original);
  ScriptedPlayer player;
  player.escapeAtStep = step;
  player.escapeAfter = 200;
  player.skipContests = true;
  SetInputScript(std::ref(player));
  EXPECT_EQ(RunScreenSequence(), ExitSucceeded);
  EXPECT_EQ(Shell.sequenceStep, step) << "no screen after the contest ran";
  EXPECT_EQ(player.stepFrame, 200) << "the contest ended in the frame whose input held Escape";
  EXPECT_EQ(MusicOutput.song, nullptr) << "the contest's tune was freed";
  EXPECT_EQ(ReadFile("scores.dat"), original);
}

INSTANTIATE_TEST_SUITE_P(EachContest, EscapeDuringContest, ::testing::Values(3, 5, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 3   ? std::string("MountainRun")
                                  : info.param == 5 ? std::string("RoadRoll")
                                                    : std::string("LongJump");
                         });

// Every way the game can be told to stop from outside and come back to its loop: the window
// closed (SDL's quit event, also what SIGTERM and SIGINT become), the terminal closed (SIGHUP),
// the window destroyed. The display connection lost is the one way that cannot come back to
// the loop; the process's exit codes below cover it.
struct QuitWay {
  const char* name;
  void (*quit)();
};
constexpr QuitWay QuitWays[] = {
    {"WindowClosed", [] { InjectQuit(); }},
    {"Sigterm", [] { raise(SIGTERM); }},
    {"Sigint", [] { raise(SIGINT); }},
#ifdef SIGHUP  // Windows has none
    {"Sighup", [] { raise(SIGHUP); }},
#endif
    {"WindowDestroyed", [] { InjectWindowLoss(); }},
};
constexpr int QuitWayCount = static_cast<int>(std::size(QuitWays));

// Where the request comes: a screen before the contests, a contest, the results, the name entry
// with part of the name typed, the table.
struct QuitPlace {
  const char* name;
  int step;
  long after;  // frames into the step
  bool saves;
};
constexpr QuitPlace QuitPlaces[] = {
    {"Title", 1, 5, false},   {"MountainRun", 3, 30, false}, {"RoadRoll", 5, 30, false}, {"LongJump", 7, 30, false},
    {"Results", 9, 3, false}, {"NameEntry", 10, 15, true},   {"Table", 10, 60, true},
};
constexpr int QuitPlaceCount = static_cast<int>(std::size(QuitPlaces));

class QuitRequest : public ::testing::TestWithParam<std::tuple<int, int>> {};

// Each ends the sequence in the screen it came in, with exit code 0. Before the high-score
// screen scores.dat stays byte for byte as it was; on the name entry and the table the table is
// saved as Escape would, with the name typed so far.
TEST_P(QuitRequest, EndsTheSequenceThereAndSavesOnlyOnTheHighScoreScreen) {
  const QuitWay way = QuitWays[std::get<0>(GetParam())];
  const QuitPlace place = QuitPlaces[std::get<1>(GetParam())];
  StartGameWithTable(LowTable());
  ScriptedPlayer player;
  player.skipContests = true;
  player.quitAtStep = place.step;
  player.quitAfter = place.after;
  player.quit = way.quit;
  SetInputScript(std::ref(player));
  EXPECT_EQ(RunScreenSequence(), ExitSucceeded);
  EXPECT_EQ(Shell.sequenceStep, place.step) << "no screen after it ran";
  EXPECT_EQ(player.stepFrame, place.after) << "the screen ended after the flip that took the request";
  EXPECT_EQ(MusicOutput.song, nullptr) << "the screen's tune was freed";
  const std::string saved = ReadFile("scores.dat");
  if (!place.saves) {
    EXPECT_EQ(saved, LowTable());
  } else {
    ExpectSavedWithTheName(saved, "ZUBTESTER", std::string(place.name) == "Table");
  }
}

INSTANTIATE_TEST_SUITE_P(EachWayAndPlace, QuitRequest,
                         ::testing::Combine(::testing::Range(0, QuitWayCount), ::testing::Range(0, QuitPlaceCount)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                           return std::string(QuitWays[std::get<0>(info.param)].name) + "In" +
                                  QuitPlaces[std::get<1>(info.param)].name;
                         });

// A save that fails at the end of the game, by Escape or by any quit request on the table, says
// so in one line and the sequence returns the failed code; what is in the way stays as it was.
class FailedSave : public ::testing::TestWithParam<int> {};  // QuitWays index, or -1 for Escape

TEST_P(FailedSave, SaysSoAndReturnsTheFailedCode) {
  const int way = GetParam();
  StartGameWithTable("");
  std::filesystem::remove("scores.dat");
  std::filesystem::create_directories("scores.dat");
  WriteFile("scores.dat/inside", "kept");
  ScriptedPlayer player;
  player.skipContests = true;
  if (way >= 0) {
    player.quitAtStep = 10;
    player.quitAfter = 60;
    player.quit = QuitWays[way].quit;
  }
  SetInputScript(std::ref(player));
  ::testing::internal::CaptureStderr();
  const int code = RunScreenSequence();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, ExitFailed);
  // One line: the reason, naming the file and what is in its place.
  const std::string reason = "zub: the high scores were not saved: scores.dat is a folder";
  EXPECT_EQ(said.substr(0, reason.size()), reason) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  EXPECT_EQ(ReadFile("scores.dat/inside"), "kept");
  std::filesystem::remove_all("scores.dat");
}

INSTANTIATE_TEST_SUITE_P(EscapeAndEachQuitWay, FailedSave, ::testing::Range(-1, QuitWayCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param < 0 ? std::string("Escape") : std::string(QuitWays[info.param].name);
                         });

#ifndef _WIN32  // Windows has no device nodes, FIFOs or sockets to put in a file's place
// --scores naming something that is no regular file: a device node (made here, as root), a
// FIFO, a socket or a folder. A whole game reads it as an empty table without blocking; its save
// refuses with one line naming it, the game exits 1, and the thing is what it was, with nothing
// written beside it.
struct NotAFileCase {
  const char* name;
  const char* said;
  mode_t type;
};
constexpr NotAFileCase NotAFileCases[] = {
    {"Device", "is a device", S_IFCHR},
    {"Fifo", "is a FIFO", S_IFIFO},
    {"Socket", "is a socket", S_IFSOCK},
    {"Folder", "is a folder", S_IFDIR},
};

class ScoresNamingNotAFile : public ::testing::TestWithParam<int> {};

TEST_P(ScoresNamingNotAFile, IsNeverReplacedAndTheGameExitsOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const NotAFileCase& c = NotAFileCases[GetParam()];
  if (c.type == S_IFCHR && geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  const std::string directory = DeathTestDirectory(std::string("ZUB_NOT_A_FILE_") + c.name);
  const std::string thing = directory + "/thing";
  if (!std::filesystem::exists(std::filesystem::symlink_status(thing))) {
    switch (c.type) {
      case S_IFCHR:
        ASSERT_EQ(mknod(thing.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);  // as /dev/null
        break;
      case S_IFIFO:
        ASSERT_EQ(mkfifo(thing.c_str(), 0644), 0);
        break;
      case S_IFSOCK: {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", thing.c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        close(fd);
        break;
      }
      default:
        std::filesystem::create_directory(thing);
    }
  }
  struct stat before {};
  ASSERT_EQ(lstat(thing.c_str(), &before), 0);
  EXPECT_EXIT(
      {
        StartHeadlessGameIn(3, directory);
        const ScorePlace place = FindScorePlace(thing);
        InitScoreTable(HighScoreRows, place.file, place.folder);
        LoadScoreTable();
        ScriptedPlayer player;
        player.skipContests = true;
        SetInputScript(std::ref(player));
        ShutDown(RunScreenSequence());
      },
      ::testing::ExitedWithCode(1), "^zub: the high scores were not saved: " + thing + " " + c.said + "[^\n]*\n$");
  struct stat after {};
  ASSERT_EQ(lstat(thing.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & S_IFMT, c.type);
  EXPECT_EQ(after.st_ino, before.st_ino);
  if (c.type == S_IFCHR) {
    EXPECT_EQ(after.st_rdev, makedev(1, 3));
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"thing"}) << "no lock and no temporary beside it";
  std::filesystem::remove_all(directory);
}

INSTANTIATE_TEST_SUITE_P(EachKind, ScoresNamingNotAFile,
                         ::testing::Range(0, static_cast<int>(std::size(NotAFileCases))),
                         [](const ::testing::TestParamInfo<int>& info) { return NotAFileCases[info.param].name; });
#endif

// Another game holds the table's lock when this one leaves the table: the save waits with the
// table on screen. A quit request of any kind in that wait finishes the same save: the other
// game lets go 3 s after the request, the row is saved and the sequence returns 0.
class QuitWhileAnotherGameSaves : public ::testing::TestWithParam<int> {};

TEST_P(QuitWhileAnotherGameSaves, FinishesTheSaveOnceTheLockIsFreeAndReturnsZero) {
  const QuitWay way = QuitWays[GetParam()];
  StartGameWithTable(LowTable());
  LockHolder other = HoldLock("scores.dat.lock");
  ScriptedPlayer player;
  player.skipContests = true;
  bool asked = false;
  long framesAfter = 0;
  SetInputScript([&](long frame) {
    player(frame);
    if (asked) ++framesAfter;
    if (player.FramesSinceLeavingTheTable() == 10) {
      ASSERT_TRUE(StillHolding(other)) << "the request would not come in the wait";
      LetGoAfter(other, 3000);
      way.quit();
      asked = true;
    }
  });
  EXPECT_EQ(RunScreenSequence(), ExitSucceeded);
  ClearInputScript();
  EXPECT_TRUE(asked);
  if (std::string(way.name) != "WindowDestroyed") {
    EXPECT_GT(framesAfter, 10) << "frames went on after the request while the save waited";
  }
  ExpectSavedWithTheName(ReadFile("scores.dat"), "ZUBTESTER", true);
}

INSTANTIATE_TEST_SUITE_P(EachQuitWay, QuitWhileAnotherGameSaves, ::testing::Range(0, QuitWayCount),
                         [](const ::testing::TestParamInfo<int>& info) { return QuitWays[info.param].name; });

// The other game never lets go. The save gives up 10 s after its first try, says so in one line
// and the sequence returns 1, the old file as it was: whether it waited with frames going on, or
// the window was closed or destroyed in the wait.
struct StuckEnd {
  const char* name;
  void (*quit)();  // null: no quit request
};
constexpr StuckEnd StuckEnds[] = {
    {"NoRequest", nullptr},
    {"WindowClosed", [] { InjectQuit(); }},
    {"WindowDestroyed", [] { InjectWindowLoss(); }},
};

class LockNeverReleased : public ::testing::TestWithParam<int> {};

TEST_P(LockNeverReleased, TheSaveGivesUpWithTheMessageAndTheFailedCode) {
  const StuckEnd end = StuckEnds[GetParam()];
  StartGameWithTable(LowTable());
  LockHolder other = HoldLock("scores.dat.lock");
  ScriptedPlayer player;
  player.skipContests = true;
  bool waited = false;
  SetInputScript([&](long frame) {
    player(frame);
    if (player.FramesSinceLeavingTheTable() == 30) {
      waited = StillHolding(other);
      if (end.quit != nullptr) end.quit();
    }
  });
  ::testing::internal::CaptureStderr();
  const int code = RunScreenSequence();
  const std::string said = ::testing::internal::GetCapturedStderr();
  ClearInputScript();
  ReleaseLock(other);
  EXPECT_TRUE(waited) << "frames went on while the save waited";
  EXPECT_EQ(code, ExitFailed);
  EXPECT_EQ(said,
            "zub: the high scores were not saved: scores.dat.lock is held by another game that does not let go; the "
            "old file is left as it was\n");
  EXPECT_EQ(ReadFile("scores.dat"), LowTable());
}

INSTANTIATE_TEST_SUITE_P(EachEnd, LockNeverReleased, ::testing::Range(0, static_cast<int>(std::size(StuckEnds))),
                         [](const ::testing::TestParamInfo<int>& info) { return StuckEnds[info.param].name; });

// ---------------------------------------------------------------- the process's exit codes

// The program as its entry runs it, the sequence and then the shut-down, in a process of its
// own: what the process ends with. The display connection lost is here too, since it ends the
// process from inside the frame it is noticed in (with the high-score table saved first once
// that screen has begun).
struct ProcessEnd {
  const char* name;
  int step = 0;  // where the request or Escape comes, frames into the step
  long after = 0;
  void (*quit)() = nullptr;  // null: Escape (at a contest's step) or nothing
  bool failingSave = false;  // scores.dat is a folder
  bool stuckLock = false;    // another game holds the lock and never lets go
  int code = 0;
  const char* stderrPattern = "";
  const char* saved = nullptr;  // the name typed, saved in row 1; null: scores.dat stays as it was
  bool partOfTheName = false;   // only a part of it was typed when the game ended
};
void LoseTheDisplay() {
  InjectDisplayLoss();
}
const ProcessEnd ProcessEnds[] = {
    {.name = "AWholeGame", .code = 0, .saved = "ZUBTESTER"},
    {.name = "EscapeInAContest", .step = 5, .after = 100, .code = 0},
    {.name = "AFailedSave", .failingSave = true, .code = 1, .stderrPattern = "scores.dat is a folder"},
    {.name = "DisplayLostInAContest",
     .step = 3,
     .after = 30,
     .quit = LoseTheDisplay,
     .code = 0,
     .stderrPattern = "^zub: the display went away\n$"},
    {.name = "DisplayLostInTheNameEntry",
     .step = 10,
     .after = 15,
     .quit = LoseTheDisplay,
     .code = 0,
     .stderrPattern = "^zub: the display went away\n$",
     .saved = "ZUBTESTER",
     .partOfTheName = true},
    {.name = "DisplayLostOnTheTable",
     .step = 10,
     .after = 60,
     .quit = LoseTheDisplay,
     .code = 0,
     .stderrPattern = "^zub: the display went away\n$",
     .saved = "ZUBTESTER"},
    {.name = "DisplayLostWhileTheSaveWaitsForALockNeverFreed",
     .step = 10,
     .after = 120,
     .quit = LoseTheDisplay,
     .stuckLock = true,
     .code = 1,
     .stderrPattern = "^zub: the display went away\nzub: the high scores were not saved: scores\\.dat\\.lock is held "
                      "by another game that does not let go; the old file is left as it was\n$"},
};

class ProcessExit : public ::testing::TestWithParam<int> {};

TEST_P(ProcessExit, EndsWithTheCodeTheGameChose) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ProcessEnd end = ProcessEnds[GetParam()];
  const std::string directory = DeathTestDirectory(std::string("ZUB_EXIT_") + end.name);
  if (end.failingSave) {
    std::filesystem::create_directories(directory + "/scores.dat");
  } else {
    WriteFile(directory + "/scores.dat", LowTable());
  }
  EXPECT_EXIT(
      {
        LockHolder other;
        if (end.stuckLock) other = HoldLock(directory + "/scores.dat.lock");
        StartHeadlessGameIn(3, directory);
        InitScoreTable(HighScoreRows, "scores.dat");
        LoadScoreTable();
        ScriptedPlayer player;
        player.skipContests = true;
        if (end.quit != nullptr) {
          player.quitAtStep = end.step;
          player.quitAfter = end.after;
          player.quit = end.quit;
        } else {
          player.escapeAtStep = end.step;
          player.escapeAfter = end.after;
        }
        SetInputScript(std::ref(player));
        ShutDown(RunScreenSequence());
      },
      ::testing::ExitedWithCode(end.code), end.stderrPattern);
  if (end.failingSave) {
    EXPECT_TRUE(std::filesystem::is_directory(directory + "/scores.dat"));
  } else if (end.saved == nullptr) {
    EXPECT_EQ(ReadFile(directory + "/scores.dat"), LowTable());
  } else {
    ExpectSavedWithTheName(ReadFile(directory + "/scores.dat"), end.saved, !end.partOfTheName);
  }
  std::filesystem::remove_all(directory);
}

INSTANTIATE_TEST_SUITE_P(EachEnd, ProcessExit, ::testing::Range(0, static_cast<int>(std::size(ProcessEnds))),
                         [](const ::testing::TestParamInfo<int>& info) { return ProcessEnds[info.param].name; });

}  // namespace
