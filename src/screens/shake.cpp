// Shake detection for the contests played by shaking the mouse.
#include "screens/shake.h"

bool StepShake(Shake& shake, int mouseDx) {
  if (mouseDx > 5) shake.armed = 1;
  if (shake.armed == 1 && mouseDx < -5) {
    shake.armed = 0;
    return true;
  }
  return false;
}
