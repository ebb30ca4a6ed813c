// Two POSIX scheduling calls that emscripten's C library leaves out of a build without threads.
// A page has no thread priorities to set: they report "not supported", which the callers
// (a real-time priority asked for where the system allows it) take as "run as it is".
#include <pthread.h>
#include <sched.h>

#include <cerrno>

extern "C" int pthread_setschedparam(pthread_t, int, const sched_param*) {
  return ENOTSUP;
}

extern "C" int sched_get_priority_max(int) {
  errno = ENOSYS;
  return -1;
}
