#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace platform {

// How many tries at a new file's name there are, 1 to CountedNames, before
// the folder is taken to be full of that name: far more than anybody makes
// of one name in one second.
inline constexpr int CountedNames = 100;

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

// The count-th try at a name beside path with suffix after its stem, before
// its extension: s.session and "-kept" give s-kept.session, then
// s-kept-2.session and on; a name without an extension ends in the suffix.
inline std::string besideName(const std::string& path, std::string_view suffix, int count) {
  const std::size_t slash = path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= start) dot = path.size();
  std::string stem = path.substr(0, dot);
  stem += suffix;
  return countedName(std::move(stem), count, std::string_view(path).substr(dot));
}

}  // namespace platform
