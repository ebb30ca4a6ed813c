// Per-frame click tracking for the mouse buttons and the screens' wait for a click.
#include "game/clicks.h"

#include "game/pause.h"
#include "platform/platform.h"

ClickTracking Clicks;

bool LeftButtonDown() {
  return MouseButtonDown(1) || IsKeyDown(KeySpace) || IsKeyDown(KeyReturn) || PadButtonDown(PadButton::South) ||
         PadButtonDown(PadButton::Start);
}

int UpdateClicks() {
  for (int i = 0; i < 2; ++i) {
    ClickState& tracker = Clicks.trackers[i];
    const bool down = i == 0 ? LeftButtonDown() : MouseButtonDown(2);
    // A click reported by the previous update is over: Clicked lasts one update and then counts
    // as Idle. From there the button moves the tracker on by one state, Idle to Held when down
    // and Held to Clicked when up, so a click just reported goes straight to Held (two states
    // in one update) when the button is down again.
    if (tracker == ClickState::Clicked) tracker = ClickState::Idle;
    if (tracker == ClickState::Idle) {
      if (down) tracker = ClickState::Held;
    } else if (tracker == ClickState::Held) {
      if (!down) tracker = ClickState::Clicked;
    }
  }
  return 0;
}

ClickState GetClick(int button) {
  if (button < 1) button = 1;
  if (button > 2) button = 2;
  return Clicks.trackers[button - 1];
}

Outcome RunFramesUntilClicked(const std::function<void()>& drawFrame) {
  for (;;) {
    drawFrame();
    UpdateClicks();
    FlipScreen();
    PauseWhenAsked();
    if (QuitRequested()) return Outcome::QuitRequested;
    if (GetClick(1) == ClickState::Clicked) return Outcome::Finished;
  }
}
