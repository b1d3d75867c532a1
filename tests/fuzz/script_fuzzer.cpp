#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/fuzz/script_replay.h"

// The program's assertion ends it with _Exit, which the fuzzer would not see
// as a crash; linked with --wrap, it aborts instead.
extern "C" [[noreturn]] void __wrap__ZN8platform15assertionFailedEPKcS1_i(const char* condition,
                                                                          const char* file, int line) {
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", condition, file, line);
  std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  replayScript(std::string_view(reinterpret_cast<const char*>(data), size), FuzzBoundaries);
  return 0;
}
