// The effects tests' own set-up: the platform headless and unpaced with a 640 x 480 screen, as
// start-up opens it, and the effects' tables, with nothing of the game started.
#pragma once

#include <cstdint>

// Brings the platform and the effects up once per process. Every call empties what the effects
// move frame by frame (the scroll slots, the chain's count) and seeds the random numbers with 1;
// the glyphs loaded stay.
void StartHeadlessEffects();

// The 0xBBGGRR colour of a back-buffer pixel.
uint32_t PixelAt(int x, int y);
