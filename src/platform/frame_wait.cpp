// The flip's wait on the desktop: the thread sleeps until the frame's time.
#include <chrono>
#include <thread>

#include "platform/platform_state.h"

void SleepUntil(int64_t time) {
  using SteadyClock = std::chrono::steady_clock;
  const SteadyClock::time_point until{std::chrono::nanoseconds(time)};
  if (until > SteadyClock::now()) std::this_thread::sleep_until(until);
}
