/*
 * Feeds byte strings to platform::takeCodePoint and checks both what it returns and how far it
 * shortens the view: by a whole code point, or by one byte when it returns nothing.
 */
#include "platform/machine/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

struct Case {
  const char* name;
  std::string_view text;
  std::optional<char32_t> point;
  std::size_t consumed;
};

TEST(Utf8, TakesOneCodePointOrRefusesOneByte) {
  // The stray byte has a literal of its own, as the a after it would otherwise be read as a
  // further hex digit.
  const Case cases[] = {
      {"ASCII", "a!", U'a', 1},
      {"two bytes", "\xC3\xA9x", U'\u00E9', 2},
      {"three bytes", "\xE2\x96\x88", U'\u2588', 3},
      {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"lone continuation byte",
       "\x80"
       "a",
       std::nullopt, 1},
      {"cut short", "\xE2\x96", std::nullopt, 1},
      {"bad continuation", "\xC3(", std::nullopt, 1},
      {"overlong", "\xC0\xAF", std::nullopt, 1},
      {"surrogate", "\xED\xA0\x80", std::nullopt, 1},
      {"past U+10FFFF", "\xF4\x90\x80\x80", std::nullopt, 1},
      {"not a lead byte", "\xFF", std::nullopt, 1},
  };
  for (const Case& c : cases) {
    // A copy, which the call shortens in place.
    std::string_view text = c.text;
    EXPECT_EQ(platform::takeCodePoint(text), c.point) << c.name;
    EXPECT_EQ(c.text.size() - text.size(), c.consumed) << c.name;
  }
}

}  // namespace
