/*
 * Converts bytes to padded base64 text and back, three bytes to four characters, by gathering each
 * group in one integer and slicing it at the other width. Both directions rest on one alphabet,
 * since the decoding table is computed from it at compile time. Empty input gives empty output
 * either way.
 */
#include "platform/files/base64.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {
namespace {

constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t NotInAlphabet = 0xFF;

constexpr std::array<std::uint8_t, 256> reverseAlphabet() {
  std::array<std::uint8_t, 256> values{};
  values.fill(NotInAlphabet);
  for (std::size_t i = 0; i < Alphabet.size(); ++i)
    values[static_cast<unsigned char>(Alphabet[i])] = static_cast<std::uint8_t>(i);
  return values;
}

}  // namespace

std::string base64(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      group = group << 8 | (j < count ? static_cast<unsigned char>(bytes[i + j]) : 0U);
    }
    // One byte fills two characters and two bytes fill three; the rest become '='. A lone "A"
    // (0x41) makes the group 0x410000 and so "QQ==".
    for (std::size_t j = 0; j < 4; ++j) {
      text += j <= count ? Alphabet[group >> (18 - 6 * j) & 0x3F] : '=';
    }
  }
  return text;
}

std::optional<std::string> fromBase64(std::string_view text) {
  static constexpr std::array<std::uint8_t, 256> Values = reverseAlphabet();
  if (text.size() % 4 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding counts only at the end of the last group. An '=' elsewhere, as in "QQ=A", is looked
    // up like other characters and refuses the text.
    const std::size_t padding = last ? (text[i + 3] == '=' ? 1 + (text[i + 2] == '=' ? 1 : 0) : 0) : 0;
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const std::uint8_t value = j < 4 - padding ? Values[static_cast<unsigned char>(text[i + j])] : 0;
      if (value == NotInAlphabet) return std::nullopt;
      group = group << 6 | value;
    }
    for (std::size_t j = 0; j < 3 - padding; ++j) bytes += static_cast<char>(group >> (16 - 8 * j) & 0xFF);
  }
  return bytes;
}

}  // namespace platform
