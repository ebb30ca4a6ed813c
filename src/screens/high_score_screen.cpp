// The high-score screen: name entry over falling flakes when the score qualifies, then the table until Escape.
#include <string>
#include <string_view>

#include "effects/effects.h"
#include "game/assets.h"
#include "game/outcome.h"
#include "game/pause.h"
#include "game/results.h"
#include "platform/platform.h"
#include "scores/score_table.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "screens/tunes.h"

namespace {

constexpr std::size_t NameLimit = 14;
constexpr int StarLayer = 1;
constexpr int LastStar = 50;
// The table's columns. A name of NameLimit letters in 20-pixel cells ends at x 100 + 15 * 20 =
// 400; the score's first cell starts at 390 + 20 = 410, clear of it.
constexpr int NameColumn = 100;
constexpr int ScoreColumn = 390;

// The table's last line: how to leave it (TableLeavePrompt), or why it has not gone yet.
constexpr std::string_view WaitingLine = "WAITING FOR ANOTHER GAME TO SAVE";
constexpr int LastLineCell = 15;

// Every letter typed in the frame counts, in order, in upper case whether it came with Shift,
// Caps Lock or neither; digits, space and punctuation add nothing.
void TakeTypedLetters(std::string& name) {
  for (const char typed : TypedCharacters()) {
    if (name.size() >= NameLimit) return;
    if (typed >= 'a' && typed <= 'z') name += static_cast<char>(typed - 'a' + 'A');
    if (typed >= 'A' && typed <= 'Z') name += typed;
  }
}

// A pad types with a letter picker: up and down change the letter, held they run on through
// the alphabet; the South button adds it to the name, East takes the last letter back.
struct LetterPicker {
  char letter = 'A';
  int32_t heldFrames = 0;  // frames up or down has been held since its press
};
constexpr int32_t PickerRepeatAfter = 20;  // frames held before the letter runs on
constexpr int32_t PickerRepeatEvery = 6;

void StepLetter(LetterPicker& picker, int step) {
  picker.letter = static_cast<char>('A' + ((picker.letter - 'A' + step + 26) % 26));
}

void PickLetter(LetterPicker& picker, std::string& name) {
  const int held = (PadButtonDown(PadButton::Up) ? 1 : 0) - (PadButtonDown(PadButton::Down) ? 1 : 0);
  if (PadButtonPressed(PadButton::Up) || PadButtonPressed(PadButton::Down)) {
    picker.heldFrames = 0;
    StepLetter(picker, PadButtonPressed(PadButton::Up) ? 1 : -1);
  } else if (held != 0) {
    picker.heldFrames += 1;
    const int32_t past = picker.heldFrames - PickerRepeatAfter;
    if (past >= 0 && past % PickerRepeatEvery == 0) StepLetter(picker, held);
  }
  if (PadButtonPressed(PadButton::South) && name.size() < NameLimit) name += picker.letter;
  if (PadButtonPressed(PadButton::East) && !name.empty()) name.pop_back();
}

// The letter being picked stands where the name's next letter will, in the name's font,
// pulsing so that it reads as not yet taken. Only a pad player sees it.
void DrawPickedLetter(const LetterPicker& picker, const std::string& name, int32_t angle) {
  if (!PadInPlay() || name.size() >= NameLimit) return;
  const int alpha = 180 + static_cast<int>(75.0f * SinDeg(static_cast<float>(angle) * 6.0f));
  DrawFontText(LargeFont, std::string(1, picker.letter), 170 + 20 * static_cast<int>(name.size()), 250, 20, 20, alpha);
}

// The pad's buttons for the picker, in the small font near the bottom, centred, well below the
// name and its picked letter (y 250 to 270). Only a pad player sees it, as the picker.
constexpr int PadHelpCell = 12;
constexpr int PadHelpY = 430;
void DrawPadHelp() {
  if (!PadInPlay()) return;
  const int x = (640 - static_cast<int>(PadNameHelp.size()) * PadHelpCell) / 2;
  DrawFontText(SmallFont, PadNameHelp, x, PadHelpY, PadHelpCell, 16, 255);
}

// The name typed so far is the progress record's; Return (or Start) ends the entry, Finished.
Outcome EnterName() {
  HighScoreProgress& progress = Screens.highScores;
  std::string& name = progress.name;
  name.clear();
  progress.typing = true;
  int32_t angle = 0;
  LetterPicker picker;
  for (;;) {
    FlipScreen();
    PauseWhenAsked(PauseKeys::PauseKeyOnly);
    if (QuitRequested()) return Outcome::QuitRequested;
    DrawBarsBackdrop();
    angle += 1;
    if (angle > 360) angle = -360;
    const float sway = SinDeg(static_cast<float>(angle));
    DrawStarLayer(StarLayer, LastStar, 0, 0, 640, 480, sway, sway + 1.5f);
    TakeTypedLetters(name);
    PickLetter(picker, name);
    if (WasKeyReleased(KeyBackspace) && !name.empty()) name.pop_back();
    DrawFontText(LargeFont, name, 170, 250, 20, 20, 255);
    DrawPickedLetter(picker, name, angle);
    DrawFontText(LargeFont, "INSERT YOUR NAME", 140, 150, 16, 16, 255);
    DrawPadHelp();
    // A Return (or Start) still held from the screen before, where it could end the results,
    // is not taken for the end of a name not typed yet: only a press here ends it.
    if (WasKeyPressed(KeyReturn) || PadButtonPressed(PadButton::Start)) return Outcome::Finished;
  }
}

void DrawTable(std::string_view lastLine, int lastLineX) {
  DrawBarsBackdrop();
  DrawLissajousSprites(50, Sprites.mirrorBall3D, 320, 200, 280, 280, 2, 1, 40);
  for (int row = 1; row <= HighScoreRows; ++row) {
    const int y = 50 + 30 * row;
    DrawFontText(LargeFont, std::to_string(row), 70, y, 16, 15, 255);
    // A name from the file may be of any length (a megabyte is possible): only what fits
    // before the score column is drawn. The stored name keeps every byte.
    const std::string name = GetScoreName(row);
    DrawFontText(LargeFont, std::string_view(name).substr(0, NameLimit), NameColumn, y, 20, 20, 255);
    DrawFontText(LargeFont, std::to_string(GetScoreValue(row)), ScoreColumn, y, 20, 20, 255);
  }
  DrawFontText(LargeFont, lastLine, lastLineX, 450, LastLineCell, LastLineCell, 255);
}

Outcome ShowTable() {
  for (;;) {
    FlipScreen();
    PauseWhenAsked();
    if (QuitRequested()) return Outcome::QuitRequested;
    DrawTable(ForDeviceInHand(TableLeavePrompt), 240);
    if (IsKeyDown(KeyEscape) || PadButtonPressed(PadButton::East) || PadButtonPressed(PadButton::Start)) {
      return Outcome::Finished;
    }
  }
}

// The save, stepped while frames go on: a quit request among them changes nothing, this same
// save goes on with the same patience. Once the window has gone nothing is drawn.
bool FinishSave() {
  const int waitingX = (640 - static_cast<int>(WaitingLine.size()) * LastLineCell) / 2;
  for (;;) {
    const SaveStep step = StepScoreTableSave();
    if (step != SaveStep::Waiting) {
      Screens.highScores = HighScoreProgress{};
      return step == SaveStep::Saved;
    }
    if (WindowLost()) {
      PauseMs(10);
      continue;
    }
    DrawTable(WaitingLine, waitingX);
    FlipScreen();
  }
}

}  // namespace

Outcome RunHighScoreScreen() {
  Song* song = PlayScreenTune(TuneModule::NameEntry);
  HighScoreProgress& progress = Screens.highScores;
  progress = HighScoreProgress{};
  progress.running = true;
  Outcome outcome = Outcome::Finished;
  // Only a score above the last row's gets into the table.
  if (GetScoreValue(HighScoreRows) < Results.overall) {
    outcome = EnterName();
    if (outcome == Outcome::Finished) {
      progress.typing = false;
      InsertScore(progress.name, Results.overall);
    }
  }
  if (outcome == Outcome::Finished) outcome = ShowTable();
  // The music is stopped before the file is written.
  FreeSong(song);
  return outcome;
}

bool SaveHighScores() {
  HighScoreProgress& progress = Screens.highScores;
  if (!progress.running) return true;
  // A quit request in the name entry: the name typed so far goes in, as Return would put it.
  if (progress.typing) InsertScore(progress.name, Results.overall);
  progress.typing = false;
  return FinishSave();
}
