#pragma once

// The run time's end of a program that went wrong.

namespace platform {

// "Abnormal program termination" on standard error, exit status 3.
[[noreturn]] void abnormalTermination();
// The assertion message, then abnormalTermination().
[[noreturn]] void assertionFailed(const char* condition, const char* file, int line);
// Makes an exception that nothing catches (out of memory, say) end the
// program through abnormalTermination().
void installTerminateHandler();

}  // namespace platform

// A check that stays in every build, unlike assert.
#define PRODUCT_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::platform::assertionFailed(#condition, __FILE_NAME__, __LINE__))
