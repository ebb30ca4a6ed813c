// A shake of the mouse, the move the mountain run and the long jump are played with: a swing to
// the right of more than 5 arms it, a swing to the left of more than 5 after that completes it.
#pragma once

#include <cstdint>

struct Shake {
  int32_t armed = 0;  // 1 once a swing to the right has been seen
};

// Steps the shake with the frame's horizontal mouse movement; true in the frame that completes one.
bool StepShake(Shake& shake, int mouseDx);
