// Shake detection for the contests played by shaking: the mouse, the arrow keys or a pad.
#include "rules/shake.h"

bool StepShake(Shake& shake, int swing) {
  if (swing > 5) shake.armed = 1;
  if (shake.armed == 1 && swing < -5) {
    shake.armed = 0;
    return true;
  }
  return false;
}
