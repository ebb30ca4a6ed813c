// The headless game for tests.
#include "support/game_harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "game/results.h"
#include "music/output.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "scores/score_table.h"
#include "shell/shell.h"
#include "support/score_files.h"
#include "support/virtual_pad.h"

namespace {

// A new folder of this process's own in the system's temporary folder ("zub-test-" and six
// letters or digits, as mkdtemp would make it, on every system).
std::string MakeScratchFolder() {
  constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof Letters) - 2);
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  for (int attempt = 0; attempt < 100 && !error; ++attempt) {
    std::string name = "zub-test-";
    for (int i = 0; i < 6; ++i) name += Letters[pick(random)];
    if (std::filesystem::create_directory(base / name, error)) return (base / name).string();
  }
  std::fprintf(stderr, "cannot make a scratch folder in %s: %s\n", base.string().c_str(), error.message().c_str());
  std::abort();
}

bool Started = false;
std::string Scratch;
pid_t ScratchMaker = 0;  // the process that made Scratch and removes it at exit; 0: given by the test
std::function<void(long)> Script;
long ScriptStart = 0;
long FrameLimit = 200000;
ContestResults LeftByContests;  // see ResultsAsTheContestsLeftThem
int StepAtLastFlip = 0;

// A death test's child runs with gtest's internal death-test flag set from its command line.
bool InDeathTestChild() {
  return !GTEST_FLAG_GET(internal_run_death_test).empty();
}

// The game's shut-down ends the process (the display lost is the one way into it from inside a
// screen). Inside a death test that is the expected outcome; anywhere else it would end the test
// run early and, with code 0, look like a pass, so it fails loudly instead.
[[noreturn]] void ExitFromGame(int code) {
  if (!InDeathTestChild()) {
    std::fprintf(stderr, "game harness: the game shut down in the middle of a test\n");
    std::_Exit(5);
  }
  std::exit(code);
}

// A trace of the play for comparing two builds frame by frame: when ZUB_REPLAY_DIGEST names a
// file, every flip appends the sequence step, the frame, a hash of the back buffer (every
// fourth pixel each way) and the sound effects started so far; at the end of the process the
// contest results and the score table follow. Two builds that play alike write the same file.
// The table file as the game saved it goes beside the trace, byte for byte, as TRACE.table
// (none when the game ended without a save), so two systems' saves can be compared too.
std::FILE* Digest = nullptr;

void OpenDigest() {
  const char* path = std::getenv("ZUB_REPLAY_DIGEST");
  if (path == nullptr || *path == '\0') return;
  Digest = std::fopen(path, "ab");  // the same bytes on every system: no CR LF on Windows
  if (Digest == nullptr) return;
  std::atexit([] {
    std::fprintf(Digest, "results %d %d %d | %d | %d %d %d | %d\n", Results.mountainRounds[1],
                 Results.mountainRounds[2], Results.mountainRounds[3], Results.rolling, Results.jumps[1],
                 Results.jumps[2], Results.jumps[3], Results.overall);
    for (int row = 1; row <= HighScoreRows; ++row) {
      std::fprintf(Digest, "row %d %s %d\n", row, GetScoreName(row).c_str(), GetScoreValue(row));
    }
    std::fclose(Digest);
    std::error_code error;
    if (std::filesystem::is_regular_file(ScoreTable.fileName, error)) {
      WriteFile(std::string(std::getenv("ZUB_REPLAY_DIGEST")) + ".table", ReadFile(ScoreTable.fileName));
    }
  });
}

void WriteDigest(long frame) {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a over the sampled pixels
  for (int y = 0; y < ScreenHeight(); y += 4) {
    for (int x = 0; x < ScreenWidth(); x += 4) hash = (hash ^ ReadScreenPixel(x, y)) * 1099511628211ull;
  }
  long sounds = 0;
  for (int id = 1; id <= 5; ++id) sounds = sounds * 1000 + SoundPlays(id);
  std::fprintf(Digest, "%d %ld %016llx %ld\n", Shell.sequenceStep, frame, static_cast<unsigned long long>(hash),
               sounds);
}

// At the first flip after a contest, what it left in Results.
void TakeContestResults() {
  if (Shell.sequenceStep == StepAtLastFlip) return;
  switch (StepAtLastFlip) {
    case 3:
      LeftByContests.mountainRounds = Results.mountainRounds;
      break;
    case 5:
      LeftByContests.rolling = Results.rolling;
      break;
    case 7:
      LeftByContests.jumps = Results.jumps;
      break;
    default:
      break;
  }
  StepAtLastFlip = Shell.sequenceStep;
}

void OnFlip(long frame) {
  if (Digest != nullptr) WriteDigest(frame);
  TakeContestResults();
  const long local = frame - ScriptStart;
  if (local > FrameLimit) {
    std::fprintf(stderr, "game harness: the screen ran past %ld frames without finishing\n", FrameLimit);
    std::_Exit(3);
  }
  if (Script) Script(local);
}

}  // namespace

void StartHeadlessGame(uint32_t seed) {
  StartHeadlessGameIn(seed, "");
}

void StartHeadlessGameIn(uint32_t seed, const std::string& directory) {
  if (!Started) {
    if (directory.empty()) {
      Scratch = MakeScratchFolder();
      ScratchMaker = getpid();
    } else {
      Scratch = directory;
    }
    std::filesystem::current_path(Scratch);
    PlatformTestOptions options;
    options.headless = true;
    options.unpaced = true;
    options.fixedSeed = true;
    options.seed = seed;
    SetPlatformTestOptions(options);
    StartSettings settings;
    settings.windowed = true;  // 640 x 480 on the dummy desktop: the picture is shown unscaled
    StartUp(settings);
    SetExitHandler(ExitFromGame);
    // Close the facilities before the globals holding them are destroyed at exit, so the
    // leak checker sees every SDL object released (as the game's own shut-down does). The
    // scratch folder goes too, but only in the process that made it: a forked death-test
    // child shares it with the test still running.
    std::atexit([] {
      StopOutput(MusicOutput);
      ClosePlatform();
      if (ScratchMaker == getpid()) {
        std::error_code ignored;
        std::filesystem::current_path(std::filesystem::temp_directory_path(ignored), ignored);
        std::filesystem::remove_all(Scratch, ignored);
      }
    });
    OpenDigest();  // after the clean-up above, so its end runs first, while the table is still there
    Started = true;
  }
  SetFlipHook(nullptr);
  ForgetQuitRequest();
  ReleaseEverything();
  SeedRandom(seed);
  ResetGameState();
  LeftByContests = ContestResults{};
  StepAtLastFlip = Shell.sequenceStep;
  ClearInputScript();
  SetFlipHook(OnFlip);
}

std::string ScratchDirectory() {
  return Scratch;
}

void SetInputScript(std::function<void(long frame)> script) {
  Script = std::move(script);
  ScriptStart = FrameCount();
}

void ClearInputScript() {
  Script = nullptr;
  ScriptStart = FrameCount();
}

void SetFrameLimit(long frames) {
  FrameLimit = frames;
}

void ReleaseEverything() {
  ClearInputScript();
  PullOutEveryPad();
  for (int key : {KeyEscape, KeySpace, KeyReturn, KeyBackspace, KeyArrowUp, KeyArrowDown, KeyArrowLeft, KeyArrowRight,
                  KeyF12, KeyLeftShift}) {
    InjectKey(key, false);
  }
  // The letters and digits too: a key left down is swallowed by the pause that pulling out a pad
  // in play begins, until it comes up, so a letter left down by one test would eat the next
  // test's first press of that letter (the name entry lost its first letter that way).
  for (int key = 'a'; key <= 'z'; ++key) InjectKey(key, false);
  for (int key = '0'; key <= '9'; ++key) InjectKey(key, false);
  InjectMouseButton(1, false);
  InjectMouseButton(2, false);
  FlipScreen();
  FlipScreen();
  ForgetDeviceInHand();
}

void ClickAt(long frame, long now) {
  if (now == frame) InjectMouseButton(1, true);
  if (now == frame + 1) InjectMouseButton(1, false);
}

long ScriptFrames() {
  return FrameCount() - ScriptStart;
}

uint32_t PixelAt(int x, int y) {
  return ReadScreenPixel(x, y);
}

ContestResults ResultsAsTheContestsLeftThem() {
  return LeftByContests;
}

int64_t OverallOfContests(const ContestResults& left) {
  int64_t overall = left.rolling;
  for (int i = 1; i <= 3; ++i) overall += int64_t{left.mountainRounds[i]} + int64_t{left.jumps[i]};
  return overall;
}
