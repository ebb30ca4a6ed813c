// The pause: what asks for it, what ends it, and the word over the frame it holds.
#include "game/pause.h"

#include "effects/effects.h"
#include "game/clicks.h"
#include "platform/platform.h"

namespace {

constexpr int PausedCell = 32;

bool PausePressed(PauseKeys keys) {
  return WasKeyPressed(KeyPause) || PadButtonPressed(PadButton::Guide) ||
         (keys == PauseKeys::LetterAndPauseKey && WasKeyPressed(PauseLetter));
}

// DrawFontText puts the first character one cell to the right of x.
void DrawPausedText() {
  const int width = static_cast<int>(PausedText.size()) * PausedCell;
  DrawFontText(LargeFont, PausedText, (640 - width) / 2 - PausedCell, (480 - PausedCell) / 2, PausedCell, PausedCell,
               255);
}

}  // namespace

void PauseWhenAsked(PauseKeys keys) {
  if (QuitRequested() || !PausePressed(keys)) return;
  // The hold lets go of whatever is held when it begins, so a button down here is a new press.
  HoldPaused(DrawPausedText, [keys] { return PausePressed(keys) || LeftButtonDown(); });
}
