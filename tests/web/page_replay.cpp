// The desktop's scripted whole games (tests/shell/game_playthrough_test.cpp) played in the test
// site's page, for comparing the browser with Linux: the same seed, the same scripted player
// (tests/support/scripted_player.h), the same steps around the screen sequence as the desktop's
// game harness takes, and a trace in the harness's ZUB_REPLAY_DIGEST format (each frame's
// sequence step, frame number, picture hash and sound counts, then the results and the table).
// The table is saved where the page keeps it, in the browser's storage. JavaScript runs it as
//   Module.ccall('ZubTestReplay', 'number', ['number', 'number'], [hands, seed], {async: true})
// with hands 0 the mouse, 1 the keyboard alone, 2 a pad alone; the trace is then in
// Module.zubReplayTrace. The game is unpaced, and yields to the browser every few frames.
#include <emscripten/emscripten.h>

#include <cinttypes>
#include <cstdio>
#include <span>
#include <string>

#include "game/results.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "scores/score_table.h"
#include "shell/command_line.h"
#include "shell/shell.h"
#include "support/scripted_player.h"
#include "support/virtual_pad.h"

namespace {

EM_JS(void, zub_replay_done, (const char* trace), { Module.zubReplayTrace = UTF8ToString(trace); });

constexpr long FramesPerYield = 8;  // the page shows every eighth frame and takes its events

std::string Trace;
ScriptedPlayer Player;
bool Playing = false;

void Append(const char* format, auto... values) {
  char line[256];
  std::snprintf(line, sizeof line, format, values...);
  Trace += line;
}

// As the harness's trace: the picture hashed at every fourth pixel each way, FNV-1a.
void TraceFrame(long frame) {
  uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < ScreenHeight(); y += 4) {
    for (int x = 0; x < ScreenWidth(); x += 4) hash = (hash ^ ReadScreenPixel(x, y)) * 1099511628211ull;
  }
  // Three digits a sound, in 64 bits as on the desktop (a long has 32 here).
  int64_t sounds = 0;
  for (int id = 1; id <= 5; ++id) sounds = sounds * 1000 + SoundPlays(id);
  Append("%d %ld %016" PRIx64 " %" PRId64 "\n", Shell.sequenceStep, frame, hash, sounds);
}

void OnFlip(long frame) {
  TraceFrame(frame);
  if (Playing) Player(frame);
  if (frame % FramesPerYield == 0) emscripten_sleep(0);
}

// As the harness's ReleaseEverything: no script, no pad, every key and button up, two flips.
void ReleaseEverything() {
  Playing = false;
  PullOutEveryPad();
  for (int key : {KeyEscape, KeySpace, KeyReturn, KeyBackspace, KeyArrowUp, KeyArrowDown, KeyArrowLeft, KeyArrowRight,
                  KeyF12, KeyLeftShift}) {
    InjectKey(key, false);
  }
  InjectMouseButton(1, false);
  InjectMouseButton(2, false);
  FlipScreen();
  FlipScreen();
  ForgetDeviceInHand();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int ZubTestReplay(int hands, int seed) {
  PlatformTestOptions options;
  options.unpaced = true;
  options.fixedSeed = true;
  options.seed = static_cast<uint32_t>(seed);
  SetPlatformTestOptions(options);
  // The table where the page keeps it; the test empties the storage first.
  StartSettings settings = StartSettingsFor(ParseCommandLine(std::span<const char* const>()));
  settings.windowed = true;
  StartUp(settings);
  SetFlipHook(nullptr);
  ReleaseEverything();
  SeedRandom(static_cast<uint32_t>(seed));
  ResetGameState();
  SetFlipHook(OnFlip);
  InitScoreTable(HighScoreRows, settings.scores.file, settings.scores.folder);
  LoadScoreTable();

  Player = ScriptedPlayer{};
  Player.hands = hands == 1 ? Hands::Keyboard : hands == 2 ? Hands::Pad : Hands::Mouse;
  if (Player.hands != Hands::Mouse) Player.name = Player.hands == Hands::Pad ? "ZUB" : "KEYBOARD";
  if (Player.hands == Hands::Pad) {
    Player.pad = PlugInPad();
    FlipScreen();
  }
  Playing = true;
  const int code = RunScreenSequence();
  Playing = false;
  if (Player.hands != Hands::Mouse) ReleaseEverything();

  Append("results %d %d %d | %d | %d %d %d | %d\n", Results.mountainRounds[1], Results.mountainRounds[2],
         Results.mountainRounds[3], Results.rolling, Results.jumps[1], Results.jumps[2], Results.jumps[3],
         Results.overall);
  for (int row = 1; row <= HighScoreRows; ++row) {
    Append("row %d %s %d\n", row, GetScoreName(row).c_str(), GetScoreValue(row));
  }
  zub_replay_done(Trace.c_str());
  return code;
}
