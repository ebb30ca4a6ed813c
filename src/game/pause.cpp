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

// A dark plate under the word, so it reads over a busy page (the title's controls text) as well
// as over a contest; the rest of the frozen frame is left as it was.
constexpr uint32_t PlateColour = 0x100808;  // 0xBBGGRR: near black, a touch of the panels' blue
constexpr uint32_t PlateEdge = 0xC08080;    // the panels' lilac rim

void DrawPausedText() {
  const int width = static_cast<int>(PausedText.size()) * PausedCell;
  const int left = (640 - width) / 2;
  const int top = (480 - PausedCell) / 2;
  // The plate: the word's cells with 16 pixels each side and 8 above and below.
  FillBox(left - 16, top - 8, width + 32, PausedCell + 16, PlateEdge);
  FillBox(left - 14, top - 6, width + 28, PausedCell + 12, PlateColour);
  // DrawFontText puts the first character one cell to the right of x.
  DrawFontText(LargeFont, PausedText, left - PausedCell, top, PausedCell, PausedCell, 255);
}

}  // namespace

void PauseWhenAsked(PauseKeys keys) {
  if (QuitRequested() || !PausePressed(keys)) return;
  // The hold lets go of whatever is held when it begins, so a button down here is a new press.
  HoldPaused(DrawPausedText, [keys] { return PausePressed(keys) || LeftButtonDown(); });
}
