/*
 * Feeds raw bytes to a headless console and checks the key codes that DOSKeyboard makes of them. A
 * zero byte announces an extended key, whose second byte is looked up in a table of runs; any
 * other byte is its own code. The table is used twice: once run by run, and once over all 256
 * second bytes to show that its runs neither overlap nor leave gaps.
 */
#include "devices/dos_keyboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <vector>

#include "platform/host/headless_host.h"

namespace {

// Consecutive second bytes that give consecutive codes; code 0 for a run of
// keys without a code.
struct ByteRun {
  const char* keys;
  int firstByte;
  // The range includes this byte.
  int lastByte;
  // Later bytes count up from here: F1-F10 starts at 0x3B with 292, so 0x3D gives 294. Different
  // runs may share codes, as Alt-1-Alt-0 and Alt-F1-F10 both start at 304, but never bytes.
  int firstCode;
};

// clang-format off
const ByteRun extendedKeys[] = {
    {"Alt-A", 0x1E, 0x1E, 256}, {"Alt-B", 0x30, 0x30, 257}, {"Alt-C", 0x2E, 0x2E, 258},
    {"Alt-D", 0x20, 0x20, 259}, {"Alt-E", 0x12, 0x12, 260}, {"Alt-F", 0x21, 0x21, 261},
    {"Alt-G", 0x22, 0x22, 262}, {"Alt-H", 0x23, 0x23, 263}, {"Alt-I", 0x17, 0x17, 264},
    {"Alt-J", 0x24, 0x24, 265}, {"Alt-K", 0x25, 0x25, 266}, {"Alt-L", 0x26, 0x26, 267},
    {"Alt-M", 0x32, 0x32, 268}, {"Alt-N", 0x31, 0x31, 269}, {"Alt-O", 0x18, 0x18, 270},
    {"Alt-P", 0x19, 0x19, 271}, {"Alt-Q", 0x10, 0x10, 272}, {"Alt-R", 0x13, 0x13, 273},
    {"Alt-S", 0x1F, 0x1F, 274}, {"Alt-T", 0x14, 0x14, 275}, {"Alt-U", 0x16, 0x16, 276},
    {"Alt-V", 0x2F, 0x2F, 277}, {"Alt-W", 0x11, 0x11, 278}, {"Alt-X", 0x2D, 0x2D, 279},
    {"Alt-Y", 0x15, 0x15, 280}, {"Alt-Z", 0x2C, 0x2C, 281},
    {"Insert", 0x52, 0x52, 282}, {"Delete", 0x53, 0x53, 283}, {"Home", 0x47, 0x47, 284},
    {"End", 0x4F, 0x4F, 285}, {"PageUp", 0x49, 0x49, 286}, {"PageDown", 0x51, 0x51, 287},
    {"Up", 0x48, 0x48, 288}, {"Down", 0x50, 0x50, 289}, {"Left", 0x4B, 0x4B, 290},
    {"Right", 0x4D, 0x4D, 291},
    {"F1-F10", 0x3B, 0x44, 292}, {"F11-F12", 0x85, 0x86, 302},
    {"Alt-F1-F10", 0x68, 0x71, 304}, {"Alt-F11-F12", 0x8B, 0x8C, 314},
    {"Shift-F1-F10", 0x54, 0x5D, 316}, {"Shift-F11-F12", 0x87, 0x88, 326},
    {"Ctrl-F1-F10", 0x5E, 0x67, 328}, {"Ctrl-F11-F12", 0x89, 0x8A, 338},
    {"Alt-1-Alt-0", 0x78, 0x81, 304},
    {"no code", 0x00, 0x0F, 0}, {"no code", 0x1A, 0x1D, 0}, {"no code", 0x27, 0x2B, 0},
    {"no code", 0x33, 0x3A, 0}, {"no code", 0x45, 0x46, 0}, {"no code", 0x4A, 0x4A, 0},
    {"no code", 0x4C, 0x4C, 0}, {"no code", 0x4E, 0x4E, 0}, {"no code", 0x72, 0x77, 0},
    {"no code", 0x82, 0x84, 0}, {"no code", 0x8D, 0x95, 0},
    {"past the table", 0x96, 0xFF, 0},
};
// clang-format on

class DOSKeyboardTest : public ::testing::Test {
 protected:
  // The host is set up before the keyboard member is constructed, because members are initialised
  // in the order they are declared.
  DOSKeyboardTest() : host(platform::useHeadlessHost()) {}

  void type(std::initializer_list<std::uint8_t> bytes) { host.console().push(bytes); }

  platform::HeadlessHost& host;
  DOSKeyboard keyboard;
};

TEST_F(DOSKeyboardTest, ExtendedKeysGiveTheirCodes) {
  for (const ByteRun& run : extendedKeys) {
    for (int byte = run.firstByte; byte <= run.lastByte; ++byte) {
      // A run without a code stays at 0 for all its bytes and must not count upwards.
      const int expected = run.firstCode == 0 ? 0 : run.firstCode + byte - run.firstByte;
      type({0, static_cast<std::uint8_t>(byte)});
      EXPECT_EQ(keyboard.readKey(), expected) << run.keys << ", second byte 0x" << std::hex << byte;
      EXPECT_TRUE(host.console().empty()) << "both bytes are read by one readKey";
    }
  }
}

// Through the keyboard, every second byte there is: each lies in exactly one
// run of the table and gives that run's code, and every extended code from
// Alt-A (256) to Ctrl-F12 (339) comes from some byte.
TEST_F(DOSKeyboardTest, EverySecondByteGivesTheCodeOfTheOneRunThatHoldsIt) {
  std::set<int> codes;
  for (int byte = 0; byte < 256; ++byte) {
    std::vector<int> expected;
    for (const ByteRun& run : extendedKeys) {
      if (byte < run.firstByte || byte > run.lastByte) continue;
      expected.push_back(run.firstCode == 0 ? 0 : run.firstCode + byte - run.firstByte);
    }
    // It has to be an ASSERT: with no matching run, front() below would be called on an empty
    // vector.
    ASSERT_EQ(expected.size(), 1u) << "runs that hold second byte " << byte;
    type({0, static_cast<std::uint8_t>(byte)});
    const std::int16_t code = keyboard.readKey();
    EXPECT_EQ(code, expected.front()) << "second byte " << byte;
    codes.insert(code);
  }
  // The set may also hold 0 from the runs without a code; only the 84 extended codes are required
  // here.
  for (int code = 256; code <= 339; ++code) EXPECT_TRUE(codes.contains(code)) << "code " << code;
}

TEST_F(DOSKeyboardTest, OrdinaryBytesAreTheirOwnCodes) {
  // Starts at 1 because 0 is the prefix of extended keys. The upper half shows that bytes from 128
  // on are not turned into negative codes.
  for (int byte = 1; byte <= 255; ++byte) {
    type({static_cast<std::uint8_t>(byte)});
    EXPECT_EQ(keyboard.readKey(), byte);
  }
}

// 224 is no prefix here: the grey cursor keys' second byte comes back alone.
TEST_F(DOSKeyboardTest, ByteAfter224IsTheNextKey) {
  type({224, 0x48, 0, 0x26});
  // A braced list is evaluated from left to right, so the three reads happen in order. 0x48 stays
  // 72 here instead of becoming Up (288), while the zero after it still makes 0x26 into Alt-L.
  const std::vector<int> codes = {keyboard.readKey(), keyboard.readKey(), keyboard.readKey()};
  EXPECT_EQ(codes, (std::vector<int>{224, 0x48, 267}));
}

TEST_F(DOSKeyboardTest, HasKeyTellsWithoutReading) {
  EXPECT_EQ(keyboard.hasKey(), 0);
  type({'l'});
  EXPECT_NE(keyboard.hasKey(), 0);
  // Asked twice, since a first call that took the key would make this one return 0.
  EXPECT_NE(keyboard.hasKey(), 0);
  EXPECT_EQ(keyboard.readKey(), 'l');
  EXPECT_EQ(keyboard.hasKey(), 0);
}

}  // namespace
