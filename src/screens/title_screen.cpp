// The title screen: the logo panel with the info pages typed out, held and shrunk away, until a click.
#include "screens/title_screen.h"

#include <string_view>

#include "effects/effects.h"
#include "game/assets.h"
#include "game/clicks.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "screens/tunes.h"

namespace {

constexpr int LinesPerPage = 15;
constexpr int LineLength = 30;
constexpr int LineSpacing = 14;
constexpr int CellWidth = 12;
constexpr int CellHeight = 16;
constexpr int HoldFrames = 150;
constexpr int ShrinkStep = 10;
constexpr int ShrinkEnd = 240;
// In the small font the "," cell is a solid block, which serves as the typing cursor.
constexpr std::string_view Cursor = ",";

// Where each page starts in the fixed texts: pages 0 and 3 are both the controls page, the one
// for the device in hand when the page is loaded, so a player who takes up another device sees
// its page the next time the controls come round.
int PageStart(int page) {
  if (page == 1) return GreetingsPageStart;
  if (page == 2) return CreditsPageStart;
  return ControlsPageStart(DeviceInHand());
}

void DrawCursor(const Typewriter& t, int x, int y) {
  DrawFontText(SmallFont, Cursor, x + CellWidth * t.column, y + LineSpacing * t.row, CellWidth, CellHeight, 255);
}

void DrawLines(const Typewriter& t, int x, int y) {
  for (int i = 1; i <= LinesPerPage; ++i) {
    DrawFontText(SmallFont, t.shownLines[i], x, y + LineSpacing * i, CellWidth, CellHeight, 255);
  }
}

void Type(Typewriter& t, int x, int y) {
  if (t.row > LinesPerPage) {
    t.state = InfoState::Holding;
    return;
  }
  t.column += 1;
  if (t.column > LineLength) {
    t.column = 1;
    t.row += 1;
  }
  const std::string& line = t.pageLines[t.row];
  t.shownLines[t.row] = line.substr(0, static_cast<std::size_t>(t.column));
  DrawCursor(t, x, y);
  DrawLines(t, x, y);
}

void Hold(Typewriter& t, int x, int y) {
  t.timer += 1;
  if (t.timer == HoldFrames) {
    t.timer = 0;
    t.state = InfoState::Shrinking;
  }
  DrawLines(t, x, y);
}

void Shrink(Typewriter& t, int x, int y) {
  t.timer += ShrinkStep;
  if (t.timer > ShrinkEnd) {
    t.timer = 0;
    for (int i = 1; i <= LinesPerPage; ++i) t.shownLines[i] = std::string(LineLength + 1, ' ');
    t.state = InfoState::NextPage;
  }
  // The lines slide left and up while their cells grow and fade; the cursor stays where it is.
  const int s = t.timer;
  for (int i = 1; i <= LinesPerPage; ++i) {
    DrawFontText(SmallFont, t.shownLines[i], x - s, y + LineSpacing * i - s / 20, CellWidth + s / 20, 12 + s / 10,
                 255 - s);
  }
  DrawCursor(t, x, y);
}

void TurnPage(Typewriter& t) {
  // The column is left as it wrapped at the end of the last line, so a new page opens with two characters.
  t.row = 1;
  t.page += 1;
  if (t.page == 4) t.page = 0;
  LoadInfoPage(t, t.page);
  t.state = InfoState::Typing;
}

}  // namespace

int LoadInfoPage(Typewriter& t, int page) {
  if (page < 0 || page > 3) return 0;
  const int start = PageStart(page);
  for (int i = 1; i <= LinesPerPage; ++i) t.pageLines[i] = std::string(InfoPageLines[start + i - 1]);
  return 0;
}

int DrawInfoPages(Typewriter& t, int x, int y) {
  switch (t.state) {
    case InfoState::Typing:
      Type(t, x, y);
      break;
    case InfoState::Holding:
      Hold(t, x, y);
      break;
    case InfoState::Shrinking:
      Shrink(t, x, y);
      break;
    case InfoState::NextPage:
      TurnPage(t);
      break;
  }
  return 0;
}

Outcome RunTitleScreen() {
  Song* song = PlayScreenTune(TuneModule::Title);
  LoadInfoPage(Screens.typewriter, 0);
  const Outcome outcome = RunFramesUntilClicked([&] {
    ClearScreen(0);
    DrawSprite(TitlePanelSprite, 120, 0, false);
    DrawInfoPages(Screens.typewriter, 130, 180);
  });
  FreeSong(song);
  return outcome;
}
