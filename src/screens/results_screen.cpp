// The results screen: adds every contest result into the overall score and lists them until the button is down.
#include <array>
#include <string>

#include "effects/effects.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "screens/tunes.h"
#include "shell/game_state.h"

namespace {

constexpr int TuneLeadInMs = 150;

struct ResultLine {
  int font = 0;
  const char* label = "";
  const int32_t* value = nullptr;  // drawn right after the label; none for a heading
  int x = 0;
  int y = 0;
  int cell = 0;  // square cells
};

const std::array<ResultLine, 12> ResultLines = {{
    {LargeFont, "MOUNTAINRUNNING ", nullptr, 130, 40, 20},
    {SmallFont, "SCORE 1:  ", &Results.mountainRounds[1], 150, 70, 12},
    {SmallFont, "SCORE 2:  ", &Results.mountainRounds[2], 150, 90, 12},
    {SmallFont, "SCORE 3:  ", &Results.mountainRounds[3], 150, 110, 12},
    {LargeFont, "ROADRUNNER", nullptr, 130, 140, 20},
    {SmallFont, "SCORE:  ", &Results.rolling, 150, 170, 12},
    {LargeFont, "LONGJUMP", nullptr, 130, 190, 20},
    {SmallFont, "JUMP 1:  ", &Results.jumps[1], 150, 220, 12},
    {SmallFont, "JUMP 2:  ", &Results.jumps[2], 150, 240, 12},
    {SmallFont, "JUMP 3:  ", &Results.jumps[3], 150, 260, 12},
    {LargeFont, "OVERALL SCORE", nullptr, 130, 350, 25},
    {LargeFont, "", &Results.overall, 130, 400, 25},
}};

// The seven results added as plain 32-bit integers; an overflow wraps instead of being undefined.
int32_t SumOfResults(const ContestResults& results) {
  const std::array<int32_t, 7> values = {
      results.rolling,  results.mountainRounds[1], results.mountainRounds[2], results.mountainRounds[3],
      results.jumps[1], results.jumps[2],          results.jumps[3]};
  uint32_t sum = 0;
  for (int32_t value : values) sum += static_cast<uint32_t>(value);
  return static_cast<int32_t>(sum);
}

}  // namespace

int RunResultsScreen() {
  Song* song = PlayScreenTune(OpenResultsModule);
  Results.overall = SumOfResults(Results);
  // The game's one timed wait: the introduction's last frame stays up while the results tune
  // starts under it, before the table replaces it. A button pressed meanwhile is seen in the
  // first frame, which then ends the screen without ever being shown.
  PauseMs(TuneLeadInMs);
  for (;;) {
    // The flip comes first, so it shows the frame drawn in the previous pass.
    FlipScreen();
    const bool buttonDown = MouseButtonDown(1);
    DrawBarsBackdrop();
    for (const ResultLine& line : ResultLines) {
      std::string text = line.label;
      if (line.value != nullptr) text += std::to_string(*line.value);
      DrawFontText(line.font, text, line.x, line.y, line.cell, line.cell, 255);
    }
    if (buttonDown) break;
  }
  FreeSong(song);
  return 0;
}
