// A shake, the move the mountain run and the long jump are played with: a swing to the right of
// more than 5 arms it, a swing to the left of more than 5 after that completes it. The swing is
// the mouse's horizontal movement, or the presses that stand for it on the keyboard and a pad.
#pragma once

#include <cstdint>

struct Shake {
  int32_t armed = 0;  // 1 once a swing to the right has been seen
};

// Steps the shake with the frame's horizontal swing; true in the frame that completes one.
bool StepShake(Shake& shake, int swing);
