// One screen of the real game in a real window (run it under an X server, see
// bench/xvfb_screens.sh): after a warm-up, the process's CPU time per frame from /proc,
// presented and logic frames a second, peak resident memory and the threads it runs.
//
//   bench_window SCREEN [SECONDS] [XSERVER_PID]
//   SCREEN, every phase of the game: title; intro-1 intro-2 intro-3 intro-5 (each introduction,
//   by its scroll text); mountain-prompt mountain mountain-end; road-prompt road road-end;
//   jump-prompt jump jump-end (each contest waiting to start, played, and its final screen);
//   results; name-entry; table. Also road-clock. "intro" is intro-1, "jump" from the start.
//
// road-clock drives the road for its whole 60-second clock and reports how long that took in
// real time. With XSERVER_PID the X server's own CPU share over the same span is reported too.
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "game/results.h"
#include "music/player.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "screens/road_rolling.h"
#include "screens/road_track.h"
#include "screens/scenery.h"
#include "screens/screens.h"
#include "screens/tunes.h"
#include "shell/shell.h"

namespace {

using Clock = std::chrono::steady_clock;

// utime + stime of a process, in seconds, from /proc/PID/stat.
double ProcessCpuSeconds(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string line;
  std::getline(in, line);
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return 0.0;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  unsigned long long utime = 0;
  unsigned long long stime = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) utime = std::stoull(field);
    if (index == 15) {
      stime = std::stoull(field);
      break;
    }
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

std::string StatusField(const char* name) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(name);
  while (std::getline(in, line)) {
    if (line.compare(0, length, name) == 0 && line.size() > length && line[length] == ':') {
      const std::size_t start = line.find_first_not_of(" \t", length + 1);
      return start == std::string::npos ? "" : line.substr(start);
    }
  }
  return "";
}

// The names of the process's threads, with how many share each name.
std::string ThreadNames() {
  std::map<std::string, int> names;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream in(std::string("/proc/self/task/") + entry->d_name + "/comm");
      std::string name;
      std::getline(in, name);
      ++names[name];
    }
    closedir(tasks);
  }
  std::string list;
  for (const auto& [name, count] : names) {
    list += (list.empty() ? "" : ", ") + name + (count > 1 ? " x" + std::to_string(count) : "");
  }
  return list;
}

struct Sample {
  Clock::time_point wall{};
  double cpu = 0.0;
  double serverCpu = 0.0;
  long frames = 0;
  long presented = 0;
};

struct Bench {
  std::string screen;
  double seconds = 10.0;
  std::string serverPid;
  long warmUpFrames = 120;
  Sample start;
  bool started = false;
};

Bench Run;

Sample Take() {
  Sample sample;
  sample.wall = Clock::now();
  sample.cpu = ProcessCpuSeconds("self");
  if (!Run.serverPid.empty()) sample.serverCpu = ProcessCpuSeconds(Run.serverPid);
  sample.frames = FrameCount();
  sample.presented = PresentedFrameCount();
  return sample;
}

[[noreturn]] void Report(const Sample& end) {
  const double wall = std::chrono::duration<double>(end.wall - Run.start.wall).count();
  const long frames = end.frames - Run.start.frames;
  const double cpu = end.cpu - Run.start.cpu;
  std::printf("%-16s cpu %5.1f %% of a core  %6.2f ms/frame  presented %5.1f/s  logic %5.1f/s  peak RSS %s  threads %s",
              Run.screen.c_str(), 100.0 * cpu / wall, frames > 0 ? 1000.0 * cpu / double(frames) : 0.0,
              double(end.presented - Run.start.presented) / wall, double(frames) / wall, StatusField("VmHWM").c_str(),
              StatusField("Threads").c_str());
  if (!Run.serverPid.empty()) std::printf("  X server %5.1f %%", 100.0 * (end.serverCpu - Run.start.serverCpu) / wall);
  std::printf("\n  threads: %s\n", ThreadNames().c_str());
  std::fflush(stdout);
  std::_Exit(0);
}

// Called at every flip: starts the measurement after the warm-up and ends the process when
// the measured span is over.
void Measure(long frame) {
  if (!Run.started) {
    if (frame >= Run.warmUpFrames) {
      Run.start = Take();
      Run.started = true;
    }
    return;
  }
  if (std::chrono::duration<double>(Clock::now() - Run.start.wall).count() >= Run.seconds) Report(Take());
}

void Tap(int key, long at, long frame) {
  if (frame == at) InjectKey(key, true);
  if (frame == at + 1) InjectKey(key, false);
}

void Click(long at, long frame) {
  if (frame == at) InjectMouseButton(1, true);
  if (frame == at + 1) InjectMouseButton(1, false);
}

// Runs a screen procedure with `script` called at every flip (frames counted from 1).
void RunScreen(const std::function<void()>& screen, const std::function<void(long)>& script) {
  const long first = FrameCount();
  SetFlipHook([=](long frame) {
    script(frame - first);
    Measure(frame - first);
  });
  screen();
  std::fprintf(stderr, "bench_window: the screen ended before the measurement did\n");
  std::_Exit(1);
}

// Holds Up and steers back towards the middle of the road.
ContestInput Drive() {
  ContestInput keys;
  keys.up = true;
  keys.left = Roller.lateral > 30;
  keys.right = Roller.lateral < -30;
  return keys;
}

// The road's play loop as the screen runs it, timed from the first driving frame until the
// clock shows 0.
[[noreturn]] void TimeRoadClock() {
  SetMusicFileCallbacks(OpenRollingModule, CloseMemoryFile, ReadMemoryFile, SeekMemoryFile, TellMemoryFile);
  Song* song = LoadSong("", nullptr);
  PlaySong(song);
  RoadState state;
  SetUpRoad(state, Track, Roller, Scene);
  const Clock::time_point start = Clock::now();
  const long firstFrame = FrameCount();
  const double cpuStart = ProcessCpuSeconds("self");
  const long presentedStart = PresentedFrameCount();
  while (state.timeLeft > 0) {
    PlayRoadFrame(state, Track, Roller, Scene, Results, Drive());
    FlipScreen();
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const long frames = FrameCount() - firstFrame;
  std::printf(
      "road-clock       the 60-second clock took %.2f s of real time: %ld frames, %ld presented, cpu %.1f %% of a "
      "core\n",
      wall, frames, PresentedFrameCount() - presentedStart, 100.0 * (ProcessCpuSeconds("self") - cpuStart) / wall);
  std::fflush(stdout);
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_window SCREEN [SECONDS] [XSERVER_PID]\n");
    return 2;
  }
  Run.screen = argv[1];
  if (argc > 2) Run.seconds = std::atof(argv[2]);
  if (argc > 3) Run.serverPid = argv[3];
  char scratch[] = "/tmp/zub-bench-window-XXXXXX";
  if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) return 1;

  // The real start-up on the real drivers, paced; only the seed is fixed.
  PlatformTestOptions options;
  options.fixedSeed = true;
  SetPlatformTestOptions(options);
  StartUp();

  // The warm-up lets a script reach its phase first: the end screens come a few frames after
  // F12 ends the contest.
  const std::string& screen = Run.screen;
  if (screen == "title") {
    RunScreen(RunTitleScreen, [](long) {});
  } else if (screen == "intro" || screen == "intro-1" || screen == "intro-2" || screen == "intro-3" ||
             screen == "intro-5") {
    const int slot = screen == "intro" ? 1 : screen.back() - '0';
    RunScreen([slot] { RunIntroScreen(slot); }, [](long) {});
  } else if (screen == "mountain-prompt") {
    RunScreen(RunMountainRunning, [](long) {});
  } else if (screen == "mountain") {
    // Click to start the round, then shake: a swing right, a swing left, every other frame.
    RunScreen(RunMountainRunning, [](long frame) {
      Click(5, frame % 600);
      InjectMouseMotion(frame % 2 == 0 ? 20 : -20);
    });
  } else if (screen == "mountain-end") {
    RunScreen(RunMountainRunning, [](long frame) {
      Click(5, frame);
      Tap(KeyF12, 10, frame);
    });
  } else if (screen == "road-prompt") {
    RunScreen(RunRoadRolling, [](long) {});
  } else if (screen == "road") {
    RunScreen(RunRoadRolling, [](long frame) {
      Tap(KeySpace, 5, frame);
      if (frame == 7) InjectKey(KeyArrowUp, true);
      InjectKey(KeyArrowLeft, Roller.lateral > 30);
      InjectKey(KeyArrowRight, Roller.lateral < -30);
    });
  } else if (screen == "road-end") {
    RunScreen(RunRoadRolling, [](long frame) {
      Tap(KeySpace, 5, frame);
      Tap(KeyF12, 10, frame);
    });
  } else if (screen == "jump-prompt") {
    // The athlete waits at the start of the run-up until the mouse is shaken.
    RunScreen(RunLongJump, [](long) {});
  } else if (screen == "jump") {
    RunScreen(RunLongJump, [](long frame) { InjectMouseMotion(frame % 2 == 0 ? 20 : -20); });
  } else if (screen == "jump-end") {
    RunScreen(RunLongJump, [](long frame) { Tap(KeyF12, 5, frame); });
  } else if (screen == "results") {
    Results.mountainRounds = {0, 120, 340, 560, 0};
    Results.rolling = 2500;
    Results.jumps = {0, 610, -20, 700, 0};
    RunScreen(RunResultsScreen, [](long) {});
  } else if (screen == "name-entry") {
    Results.overall = 100000;
    RunScreen(RunHighScoreScreen, [](long frame) {
      if (frame % 20 == 0) InjectKey('a' + static_cast<int>(frame / 20 % 26), true);
      if (frame % 20 == 1) InjectKey('a' + static_cast<int>(frame / 20 % 26), false);
      Tap(KeyBackspace, 100, frame % 200);
    });
  } else if (screen == "table") {
    Results.overall = 100000;
    RunScreen(RunHighScoreScreen, [](long frame) { Tap(KeyReturn, 5, frame); });
  } else if (screen == "road-clock") {
    TimeRoadClock();
  }
  std::fprintf(stderr, "bench_window: unknown screen %s\n", screen.c_str());
  return 2;
}
