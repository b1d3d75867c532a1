#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The code point at the front of text, which it consumes. A sequence that
// is broken, overlong, a surrogate or past U+10FFFF gives nullopt and
// consumes its first byte only, so a caller may skip it or give up.
// REQUIRES: text is not empty.
std::optional<char32_t> takeCodePoint(std::string_view& text);

}  // namespace platform
