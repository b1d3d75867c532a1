/*
 * Escapes control bytes in text and sends messages to standard error through that filter.
 */
#include "platform/session/printable.h"

#include <cstdio>

namespace platform {

std::string printable(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    // Without the cast, a signed char from 0x80 up would turn negative and be escaped, breaking
    // UTF-8.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      result += c;
      continue;
    }
    constexpr char Hex[] = "0123456789ABCDEF";
    result += {'\\', 'x', Hex[byte >> 4], Hex[byte & 0xF]};
  }
  return result;
}

void sayOnStderr(std::string_view text) { std::fprintf(stderr, "diagram: %s\n", printable(text).c_str()); }

}  // namespace platform
