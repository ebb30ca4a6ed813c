// The pause every screen offers: P or the Pause key, or the pad's Guide button, and the frame
// last shown stands still with "PAUSED" over it until the player goes on.
#pragma once

#include <string_view>

constexpr std::string_view PausedText = "PAUSED";  // in the large font, at the centre of the screen
constexpr int PauseLetter = 'p';

// What pauses a screen: P and the Pause key, or the Pause key alone on a screen where P types.
// The pad's Guide button pauses every screen.
enum class PauseKeys { LetterAndPauseKey, PauseKeyOnly };

// Call right after each flip of a screen's loop, before it looks for a quit request. When the
// frame's input pressed one of `keys` or Guide, the frame just shown stands with PausedText over
// it, no frame runs and the music plays on, until the same keys or Guide are pressed again or a
// click is made (the mouse's left button, Space, Return, the pad's South or Start). Nothing
// pressed meanwhile is play, the press that ends it neither: the next frame's input is empty and
// what is still held counts once let go and pressed again. A quit request ends the pause, for
// the loop to see after it as after any flip. Returns at once when nothing asks for a pause.
void PauseWhenAsked(PauseKeys keys = PauseKeys::LetterAndPauseKey);
