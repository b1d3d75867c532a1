/*
 * Decodes UTF-8 one code point at a time: the lead byte sets the length, each trailing byte adds
 * six bits, and the result is range-checked before the view moves past it.
 */
#include "platform/machine/utf8.h"

#include <cstddef>

namespace platform {
namespace {

// Bytes after the lead byte, or -1 for a byte that cannot lead.
int trailingBytes(unsigned char lead) {
  if (lead < 0x80) return 0;
  if ((lead & 0xE0) == 0xC0) return 1;
  if ((lead & 0xF0) == 0xE0) return 2;
  if ((lead & 0xF8) == 0xF0) return 3;
  return -1;
}

// The minimum is picked by trailing count, so C0 80, which decodes to 0, fails against 0x80.
bool wellFormed(char32_t point, int trailing) {
  constexpr char32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
  return point >= Smallest[trailing] && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
}

}  // namespace

std::optional<char32_t> takeCodePoint(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text.front());
  const int trailing = trailingBytes(lead);
  const auto length = static_cast<std::size_t>(trailing + 1);
  if (trailing < 0 || text.size() < length) {
    text.remove_prefix(1);
    return std::nullopt;
  }
  // The mask strips the length marker: for two trailing bytes 0x7F >> 3 is 0x0F, so E2 82 AC
  // starts as 2 and ends as 0x20AC.
  char32_t point = trailing == 0 ? lead : lead & (0x7Fu >> (trailing + 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) {
      text.remove_prefix(1);
      return std::nullopt;
    }
    point = (point << 6) | (next & 0x3Fu);
  }
  if (!wellFormed(point, trailing)) {
    text.remove_prefix(1);
    return std::nullopt;
  }
  text.remove_prefix(length);
  return point;
}

}  // namespace platform
