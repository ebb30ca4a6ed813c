// The flip's wait in a browser. The game's loops block, so under Asyncify the wait unwinds to
// the browser and comes back on a timer: in between the browser shows the canvas, delivers
// input and runs the sound. It yields even when the frame is late, or the page would freeze.
#include <emscripten.h>

#include <algorithm>
#include <chrono>

#include "platform/platform_state.h"

void SleepUntil(int64_t time) {
  const int64_t now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  // Whole milliseconds, rounded up: the browser's timers wake no earlier than asked.
  const int64_t milliseconds = std::max<int64_t>(0, (time - now + 999999) / 1000000);
  emscripten_sleep(static_cast<unsigned int>(milliseconds));
}
