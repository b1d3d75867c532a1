#pragma once

#include <string>
#include <string_view>

namespace platform {

// The name of the count-th try at a new file: stem and extension for the
// first, stem-COUNT and the extension for a later one, made where the name
// before it was taken. Appended piece by piece: GCC 12 at -O3 takes
// "-" + std::to_string(count) for an overlapping copy and warns.
inline std::string countedName(std::string stem, int count, std::string_view extension) {
  if (count > 1) {
    stem += '-';
    stem += std::to_string(count);
  }
  stem += extension;
  return stem;
}

}  // namespace platform
