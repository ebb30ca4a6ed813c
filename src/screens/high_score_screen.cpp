// The high-score screen: name entry over falling flakes when the score qualifies, then the table until Escape.
#include <string>

#include "effects/effects.h"
#include "platform/platform.h"
#include "screens/score_table.h"
#include "screens/screen_tune.h"
#include "screens/screens.h"
#include "shell/game_state.h"
#include "shell/tunes.h"

namespace {

constexpr int LargeFont = 1;
constexpr std::size_t NameLimit = 14;
constexpr int StarLayer = 1;
constexpr int LastStar = 50;

void DrawBars() {
  ClearScreen(0);
  Begin3D();
  Draw3DSprite(BarsSprite3D, 0, 0, 255);
  End3D();
}

// Only the first character typed in a frame counts, and only a lower-case letter: Shift, digits,
// space and punctuation add nothing.
void TakeTypedLetter(std::string& name) {
  const std::string typed = TypedCharacters();
  if (typed.empty()) return;
  const char first = typed[0];
  if (first >= 'a' && first <= 'z' && name.size() < NameLimit) name += static_cast<char>(first - 32);
}

std::string EnterName() {
  std::string name;
  int32_t angle = 0;
  for (;;) {
    FlipScreen();
    DrawBars();
    angle += 1;
    if (angle > 360) angle = -360;
    const float sway = SinDeg(static_cast<float>(angle));
    DrawStarLayer(StarLayer, LastStar, 0, 0, 640, 480, sway, sway + 1.5f);
    TakeTypedLetter(name);
    if (KeyReleased(KeyBackspace) && !name.empty()) name.pop_back();
    DrawFontText(LargeFont, name, 170, 250, 20, 20, 255);
    DrawFontText(LargeFont, "INSERT YOUR NAME", 140, 150, 16, 16, 255);
    if (KeyDown(KeyReturn)) return name;
  }
}

void ShowTable() {
  bool leaving = false;
  while (!leaving) {
    FlipScreen();
    DrawBars();
    DrawLissajousSprites(50, MirrorBallSprite3D, 320, 200, 280, 280, 2, 1, 40);
    for (int row = 1; row <= 10; ++row) {
      const int y = 50 + 30 * row;
      DrawFontText(LargeFont, std::to_string(row), 70, y, 16, 15, 255);
      DrawFontText(LargeFont, GetScoreName(row), 100, y, 20, 20, 255);
      DrawFontText(LargeFont, std::to_string(GetScoreValue(row)), 350, y, 20, 20, 255);
    }
    DrawFontText(LargeFont, "ESC-EXIT", 240, 450, 15, 15, 255);
    if (KeyDown(KeyEscape)) leaving = true;
  }
}

}  // namespace

int RunHighScoreScreen() {
  Song* song = PlayScreenTune(OpenNameEntryModule);
  if (GetScoreValue(10) < OverallScore) {
    const std::string name = EnterName();
    InsertScore(name, OverallScore);
  }
  ShowTable();
  // The music is stopped before the file is written.
  FreeSong(song);
  SaveScoreTable();
  return 0;
}
