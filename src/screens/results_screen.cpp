// The results screen: adds every contest result into the overall score and lists them until the button is down.
#include <array>
#include <string>

#include "effects/effects.h"
#include "game/clicks.h"
#include "game/pause.h"
#include "game/results.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "screens/tunes.h"

namespace {

constexpr int TuneLeadInMs = 150;

// One line of the table in square cells of `cell` pixels.
void DrawResultText(int font, const std::string& text, int x, int y, int cell) {
  DrawFontText(font, text, x, y, cell, cell, 255);
}

// Each contest's heading in the large font with its results under it in the small one, then
// the overall score.
void DrawResults(const ContestResults& results) {
  DrawResultText(LargeFont, "MOUNTAINRUNNING ", 130, 40, 20);
  for (int round = 1; round <= 3; ++round) {
    const std::string label = "SCORE " + std::to_string(round) + ":  ";
    DrawResultText(SmallFont, label + std::to_string(results.mountainRounds[round]), 150, 50 + 20 * round, 12);
  }
  DrawResultText(LargeFont, "ROADRUNNER", 130, 140, 20);
  DrawResultText(SmallFont, "SCORE:  " + std::to_string(results.rolling), 150, 170, 12);
  DrawResultText(LargeFont, "LONGJUMP", 130, 190, 20);
  for (int jump = 1; jump <= 3; ++jump) {
    const std::string label = "JUMP " + std::to_string(jump) + ":  ";
    DrawResultText(SmallFont, label + std::to_string(results.jumps[jump]), 150, 200 + 20 * jump, 12);
  }
  DrawResultText(LargeFont, "OVERALL SCORE", 130, 350, 25);
  DrawResultText(LargeFont, std::to_string(results.overall), 130, 400, 25);
}

// The seven results added as plain 32-bit integers; an overflow wraps instead of being undefined.
int32_t SumOfResults(const ContestResults& results) {
  const std::array<int32_t, 7> values = {
      results.rolling,  results.mountainRounds[1], results.mountainRounds[2], results.mountainRounds[3],
      results.jumps[1], results.jumps[2],          results.jumps[3]};
  uint32_t sum = 0;
  for (int32_t value : values) sum += static_cast<uint32_t>(value);
  return static_cast<int32_t>(sum);
}

// Until the left button is down. The flip comes first, so it shows the frame drawn in the one before.
Outcome ShowResults() {
  for (;;) {
    FlipScreen();
    PauseWhenAsked();
    if (QuitRequested()) return Outcome::QuitRequested;
    const bool buttonDown = LeftButtonDown();
    DrawBarsBackdrop();
    DrawResults(Results);
    if (buttonDown) return Outcome::Finished;
  }
}

}  // namespace

Outcome RunResultsScreen() {
  Song* song = PlayScreenTune(TuneModule::Results);
  Results.overall = SumOfResults(Results);
  // The game's one timed wait: the introduction's last frame stays up while the results tune
  // starts under it, before the table replaces it. A button pressed meanwhile is seen in the
  // first frame, which then ends the screen without ever being shown.
  PauseMs(TuneLeadInMs);
  const Outcome outcome = ShowResults();
  FreeSong(song);
  return outcome;
}
