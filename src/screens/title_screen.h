// The title screen's info pages: loading a page into the typewriter and one frame of typing.
#pragma once

#include "screens/screens.h"

// Copies the page's 15 lines into pageLines 1..15 (pages 0 and 3: the controls for the device in
// hand); returns 0.
int LoadInfoPage(Typewriter& t, int page);
int DrawInfoPages(Typewriter& t, int x,
                  int y);  // one frame of typing, holding or shrinking, drawn at (x, y); returns 0
