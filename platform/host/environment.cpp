/*
 * Turns getenv's null for an unset variable into an empty string.
 */
#include "platform/host/environment.h"

#include <cstdlib>

namespace platform {

std::string environmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace platform
