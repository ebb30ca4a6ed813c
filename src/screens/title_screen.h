// The title screen's typewriter: the info page being typed, what is visible of it, and its state.
#pragma once

#include <array>
#include <cstdint>
#include <string>

enum class InfoState : int32_t { Typing = 0, Holding = 1, Shrinking = 2, NextPage = 3 };

// Starts at zero with the program and is never reset by the screen: it stays wherever it was
// when the player clicked. Tests reset it by assigning a fresh record.
struct Typewriter {
  InfoState state = InfoState::Typing;
  int32_t page = 0;                        // 0 and 3 the controls, 1 the greetings, 2 the credits
  int32_t row = 0;                         // the line being typed; 0 before the first page's line 1, 16 past its end
  int32_t column = 0;                      // characters of that line shown so far, 1..30
  int32_t timer = 0;                       // frames while holding, size step while shrinking
  std::array<std::string, 32> pageLines;   // 1..15: the page being shown
  std::array<std::string, 32> shownLines;  // 1..15: what is visible of each line
};
extern Typewriter InfoTypewriter;

int LoadInfoPage(int page);       // copies the page's 15 lines into pageLines 1..15; returns 0
int DrawInfoPages(int x, int y);  // one frame of typing, holding or shrinking, drawn at (x, y); returns 0
