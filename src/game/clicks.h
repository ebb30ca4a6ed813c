// Per-frame click tracking of the mouse buttons, and the frame loop of a screen that waits for a
// click.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "game/outcome.h"

enum class ClickState : int32_t { Idle = 0, Held = 1, Clicked = 2 };
struct ClickTracking {
  std::array<ClickState, 3> trackers{};  // 0 left button, 1 right button, 2 unused
};
extern ClickTracking Clicks;  // the mouse buttons' click trackers; Idle at start-up

// The left button as every device gives it, down in this frame: the mouse's left button, Space,
// Return, and the pad's South and Start buttons.
bool LeftButtonDown();
int UpdateClicks();               // steps both trackers from this frame's buttons; returns 0
ClickState GetClick(int button);  // 1 left, 2 right (clamped); does not consume a click
// The frame loop of a screen that waits for a click: draws a frame with `drawFrame`, steps the
// click trackers and flips, pausing where the frame asks for it (PauseWhenAsked), until the left
// button's tracker reads Clicked (Finished) or a quit is asked for (QuitRequested).
Outcome RunFramesUntilClicked(const std::function<void()>& drawFrame);
