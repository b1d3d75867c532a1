/*
 * Checks which bytes a key press hands to a program that reads a PC keyboard: one byte for
 * ordinary and control characters, a 0 and then a code for Alt combinations and special keys, and
 * none where a combination has no code. Characters go through characterBytes and named keys
 * through keyBytes, both with the modifiers held. The lookups by key name and by Unicode character
 * are checked as well. The tests share no state, so their order does not matter.
 */
#include "platform/machine/pc_keys.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

namespace {

using platform::characterBytes;
using platform::keyBytes;
using platform::Modifiers;
using platform::PcKey;
using Bytes = std::vector<std::uint8_t>;

constexpr Modifiers Plain{};
constexpr Modifiers Shift{.shift = true};
constexpr Modifiers Ctrl{.ctrl = true};
constexpr Modifiers Alt{.alt = true};

// One row of a table. The bytes are worked out while the table is built, so expectCases only
// compares them.
struct KeyCase {
  const char* name;
  Bytes bytes;
  Bytes expected;
};

void expectCases(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) EXPECT_EQ(c.bytes, c.expected) << c.name;
}

// The codes stand in the order of the alphabet and are matched to the letters by index: Alt-a
// gives 0, 0x1E and Alt-z gives 0, 0x2C.
TEST(PcKeys, AltWithALetterGivesZeroAndTheLetterKeysScanCode) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  const std::uint8_t scanCodes[] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const Bytes expected = {0, scanCodes[i]};
    EXPECT_EQ(characterBytes(letters[i], Alt), expected) << "Alt-" << letters[i];
    // The capital has to give the same two bytes, since the code belongs to the key and not to the
    // character.
    EXPECT_EQ(characterBytes(static_cast<char>(letters[i] - 'a' + 'A'), Alt), expected)
        << "Alt-Shift-" << letters[i];
  }
}

// Ctrl with a letter gives its place in the alphabet, whichever case it comes in: 'C' gives 3 and
// 'z' gives 26. An empty list means that the key sends nothing. NUL is among those, as a 0 byte is
// what starts a two-byte code.
TEST(PcKeys, OrdinaryAndControlCharactersAreOneByte) {
  expectCases({
      {"a", characterBytes('a', Plain), {'a'}},
      {"L", characterBytes('L', Plain), {'L'}},
      {"7", characterBytes('7', Plain), {'7'}},
      {"+", characterBytes('+', Plain), {'+'}},
      {"Ctrl-A", characterBytes('a', Ctrl), {1}},
      {"Ctrl-C", characterBytes('C', Ctrl), {3}},
      {"Ctrl-Z", characterBytes('z', Ctrl), {26}},
      {"Esc", keyBytes(PcKey::Escape, Plain), {27}},
      {"Enter", keyBytes(PcKey::Enter, Plain), {13}},
      {"Backspace", keyBytes(PcKey::Backspace, Plain), {8}},
      {"Tab", keyBytes(PcKey::Tab, Plain), {9}},
      {"Shift-Tab", keyBytes(PcKey::Tab, Shift), {0, 0x0F}},
      {"Ctrl-Esc", keyBytes(PcKey::Escape, Ctrl), {}},
      {"Alt-comma", characterBytes(',', Alt), {}},
      {"Ctrl-5", characterBytes('5', Ctrl), {}},
      {"NUL", characterBytes('\0', Plain), {}},
  });
}

// The digits follow the keyboard row, so 0 comes last: Alt-1 gives 0x78 and Alt-0 gives 0x78 + 9 =
// 0x81.
TEST(PcKeys, AltDigitsRunFromAltOneToAltZero) {
  const std::string digits = "1234567890";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    EXPECT_EQ(characterBytes(digits[i], Alt), (Bytes{0, static_cast<std::uint8_t>(0x78 + i)}))
        << "Alt-" << digits[i];
  }
}

// F1 to F10 have consecutive codes for each modifier, while F11 and F12 have a separate run, so
// each row needs two starting codes.
TEST(PcKeys, FunctionKeysWithEachModifier) {
  struct Run {
    const char* name;
    Modifiers modifiers;
    std::uint8_t f1, f11;
  };
  const Run runs[] = {{"F", Plain, 0x3B, 0x85},
                      {"Shift-F", Shift, 0x54, 0x87},
                      {"Ctrl-F", Ctrl, 0x5E, 0x89},
                      {"Alt-F", Alt, 0x68, 0x8B}};
  for (const Run& run : runs) {
    for (int n = 1; n <= 12; ++n) {
      // Relies on PcKey listing F1 to F12 one after another.
      const auto key = static_cast<PcKey>(static_cast<int>(PcKey::F1) + n - 1);
      // Plain F10 gives 0x3B + 9 = 0x44, and plain F11 starts the second run at 0x85.
      const int code = n <= 10 ? run.f1 + n - 1 : run.f11 + n - 11;
      EXPECT_EQ(keyBytes(key, run.modifiers), (Bytes{0, static_cast<std::uint8_t>(code)})) << run.name << n;
    }
  }
}

// Shift leaves these keys' codes as they are. Ctrl gives each its own code at no fixed distance,
// such as 0x47 to 0x77 for Home but 0x48 to 0x8D for Up, so both are listed.
TEST(PcKeys, CursorBlockKeysPlainAndWithCtrl) {
  struct Case {
    PcKey key;
    const char* name;
    std::uint8_t plain, ctrl;
  };
  const Case cases[] = {
      {PcKey::Insert, "Insert", 0x52, 0x92}, {PcKey::Delete, "Delete", 0x53, 0x93},
      {PcKey::Home, "Home", 0x47, 0x77},     {PcKey::End, "End", 0x4F, 0x75},
      {PcKey::PageUp, "PageUp", 0x49, 0x84}, {PcKey::PageDown, "PageDown", 0x51, 0x76},
      {PcKey::Up, "Up", 0x48, 0x8D},         {PcKey::Down, "Down", 0x50, 0x91},
      {PcKey::Left, "Left", 0x4B, 0x73},     {PcKey::Right, "Right", 0x4D, 0x74},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyBytes(c.key, Plain), (Bytes{0, c.plain})) << c.name;
    EXPECT_EQ(keyBytes(c.key, Shift), (Bytes{0, c.plain})) << "Shift-" << c.name;
    EXPECT_EQ(keyBytes(c.key, Ctrl), (Bytes{0, c.ctrl})) << "Ctrl-" << c.name;
  }
}

TEST(PcKeys, KeyNamesFindTheirKeys) {
  struct Case {
    const char* name;
    PcKey key;
  };
  const Case cases[] = {{"esc", PcKey::Escape},
                        {"enter", PcKey::Enter},
                        {"backspace", PcKey::Backspace},
                        {"tab", PcKey::Tab},
                        {"pagedown", PcKey::PageDown},
                        {"left", PcKey::Left},
                        {"f1", PcKey::F1},
                        {"f12", PcKey::F12}};
  for (const Case& c : cases) EXPECT_EQ(platform::keyNamed(c.name), c.key) << c.name;
  // Names are matched whole: there is no function key outside 1 to 12, and a single letter is a
  // character, not a named key.
  for (const char* unknown : {"", "f13", "f0", "ESCAPE?", "pgdn", "a"}) {
    EXPECT_EQ(platform::keyNamed(unknown), std::nullopt) << unknown;
  }
}

// The C library's own code page tables are the independent reference.
TEST(PcKeys, CodePageBytesAgreeWithTheSystemsCodePage437) {
  // The target encoding comes first, then the source. Naming the byte order keeps a byte order
  // mark out of the output, so the four bytes are the character itself.
  iconv_t converter = iconv_open("UTF-32LE", "IBM437");
  if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no IBM437 converter on this system";
  // Starts at 1 because codePageByte has no byte for NUL, as the next test checks.
  for (int byte = 1; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    unsigned char out[4] = {};
    // The conversion advances both pointers and lowers both counts, so they are set up again for
    // each byte.
    char* inPointer = &in;
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    ASSERT_NE(iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft), static_cast<std::size_t>(-1))
        << byte;
    // Puts the character together from its lowest byte up, whatever the byte order of the machine.
    // The top byte is widened to unsigned before the shift, which could overflow an int.
    const char32_t character = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
    EXPECT_EQ(platform::codePageByte(character), byte)
        << "U+" << std::hex << static_cast<unsigned>(character);
  }
  iconv_close(converter);
}

// Covers characters near ones the code page does have, such as a capital A with grave where only
// the small one exists, one beyond 16 bits, and 0x110000, which is past the end of Unicode and so
// needs a cast instead of a literal.
TEST(PcKeys, CharactersOutsideCodePage437HaveNoByte) {
  for (const char32_t character :
       {U'\0', U'\u20AC', U'\u0100', U'\u00C0', U'\U0001F600', static_cast<char32_t>(0x110000)}) {
    EXPECT_EQ(platform::codePageByte(character), std::nullopt) << static_cast<unsigned>(character);
  }
}

}  // namespace
