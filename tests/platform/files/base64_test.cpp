/*
 * Checks base64 in both directions, on fixed pairs and on all 256 byte values, and that malformed
 * text decodes to no value.
 */
#include "platform/files/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// RFC 4648's test vectors, and bytes of every value.
TEST(Base64, EncodesTheStandardsVectorsAndDecodesThemBack) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xff\x80", 3), "AP+A"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(platform::base64(bytes), text);
    EXPECT_EQ(platform::fromBase64(text), bytes) << text;
  }
  std::string every;
  for (int value = 0; value < 256; ++value) every += static_cast<char>(value);
  EXPECT_EQ(platform::fromBase64(platform::base64(every)), every);
}

// Covers missing padding, a group with too much of it, foreign characters, and padding before the
// end, as in "Zg==Zm8=", two valid groups that cannot be joined.
TEST(Base64, RefusesTextThatIsNotWholePaddedGroups) {
  for (const char* text : {"Zg", "Zg=", "Z===", "Zm9v!A==", "Zg==Zm8=", "Zm 9v", "=Zm9"}) {
    EXPECT_EQ(platform::fromBase64(text), std::nullopt) << text;
  }
}

}  // namespace
