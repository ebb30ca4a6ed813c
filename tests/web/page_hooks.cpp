// What the browser tests ask the game of the test site (build-web/test-site): where the screen
// sequence is, what the contests scored, how much music has been mixed and what the high-score
// table holds, for JavaScript as Module._ZubTest...(). Only that site links it; the site a
// player is given has none of it.
#include <emscripten/emscripten.h>

#include <string>

#include "game/results.h"
#include "music/output.h"
#include "platform/test_hooks.h"
#include "scores/score_table.h"
#include "shell/shell.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE int ZubTestSequenceStep() {
  return Shell.sequenceStep;
}

EMSCRIPTEN_KEEPALIVE int ZubTestFrameCount() {
  return static_cast<int>(FrameCount());
}

EMSCRIPTEN_KEEPALIVE int ZubTestOverallScore() {
  return Results.overall;
}

// What the contests have scored so far: 1 to 3 the mountain run's rounds, 4 the road roll, 5 to
// 7 the long jump's attempts.
EMSCRIPTEN_KEEPALIVE int ZubTestContestResult(int part) {
  if (part >= 1 && part <= 3) return Results.mountainRounds[part];
  if (part == 4) return Results.rolling;
  if (part >= 5 && part <= 7) return Results.jumps[part - 4];
  return 0;
}

// The name of row `row` (from 1) as the table holds it, until the next call.
EMSCRIPTEN_KEEPALIVE const char* ZubTestScoreName(int row) {
  static std::string name;
  name = GetScoreName(row);
  return name.c_str();
}

EMSCRIPTEN_KEEPALIVE int ZubTestScoreValue(int row) {
  return GetScoreValue(row);
}

EMSCRIPTEN_KEEPALIVE int ZubTestSoundPlays(int id) {
  return static_cast<int>(SoundPlays(id));
}

// Bytes of music the output has put into its ring since the current tune started (a double:
// JavaScript's numbers hold it whole).
EMSCRIPTEN_KEEPALIVE double ZubTestMusicBytesWritten() {
  return static_cast<double>(MusicOutput.bytesWritten);
}
}
