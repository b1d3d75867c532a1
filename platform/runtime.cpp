#include "platform/runtime.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace platform {

void abnormalTermination() {
  std::fputs("Abnormal program termination\n", stderr);
  std::fflush(stderr);
  // Like abort: whatever standard output still buffers is lost.
  std::_Exit(3);
}

void assertionFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", condition, file, line);
  abnormalTermination();
}

void installTerminateHandler() {
  std::set_terminate([] { abnormalTermination(); });
}

}  // namespace platform
