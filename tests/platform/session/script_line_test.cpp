/*
 * Checks that steps turned into a line of script text come back unchanged when that line is
 * parsed. Small builders make the steps, and scriptLine writes them as one line. Some tests
 * compare that line with the expected wording; the others hand the steps to readsBack, which
 * parses the line again and compares step by step. The wording tests pin which spelling is chosen,
 * while the round trips accept any spelling that loses nothing.
 */
#include "platform/session/script_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/pc_keys.h"

namespace {

using platform::InputStep;
using platform::parseInputScript;
using platform::scriptLine;
using Bytes = std::vector<std::uint8_t>;
using Kind = InputStep::Kind;

InputStep bytes(Bytes values) {
  InputStep step;
  step.kind = Kind::Bytes;
  step.bytes = std::move(values);
  return step;
}

InputStep move(int x, int y) {
  InputStep step;
  step.kind = Kind::Move;
  step.x = x;
  step.y = y;
  return step;
}

InputStep button(Kind kind, int which) {
  InputStep step;
  step.kind = kind;
  step.button = which;
  return step;
}

// Compares just the fields that the kind uses, so a leftover value in another field makes no
// difference.
bool same(const InputStep& a, const InputStep& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Kind::Bytes:
      return a.bytes == b.bytes;
    case Kind::Move:
      return a.x == b.x && a.y == b.y;
    case Kind::Press:
    case Kind::Release:
      return a.button == b.button;
  }
  // A kind without a case above is unequal even to itself, so its round trip fails until it is
  // given one.
  return false;
}

// The line, parsed again, is one boundary of exactly these steps.
::testing::AssertionResult readsBack(const std::vector<InputStep>& steps) {
  const std::string line = scriptLine(steps);
  try {
    const auto script = parseInputScript(line + "\n");
    // Checked before front(), which must not be called on an empty list.
    if (script.boundaries.size() != 1)
      return ::testing::AssertionFailure() << "\"" << line << "\" is not one line";
    const auto& read = script.boundaries.front();
    // Equal counts keep the index below in range for both lists, and show when neighbouring steps
    // were merged or split.
    if (read.size() != steps.size()) return ::testing::AssertionFailure() << "\"" << line << "\": step count";
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (!same(read[i], steps[i])) return ::testing::AssertionFailure() << "\"" << line << "\": step " << i;
    }
  } catch (const platform::ScriptError& error) {
    return ::testing::AssertionFailure() << "\"" << line << "\": " << error.what();
  }
  return ::testing::AssertionSuccess();
}

TEST(ScriptLine, KeysAreWrittenByTheirNames) {
  struct Case {
    Bytes bytes;
    const char* line;
  };
  // A zero followed by a code is one key: 0, 0x26 gives alt+l. Where no key name serves, the bytes
  // are written in decimal, as with 0, 200. So are 35 and 59, the characters # and ;, which have
  // meanings of their own in a script.
  const Case cases[] = {
      {{0, 0x26}, "key alt+l"},  {{0, 0x13}, "key alt+r"}, {{0, 0x12}, "key alt+e"}, {{0, 0x1F}, "key alt+s"},
      {{27}, "key esc"},         {{13}, "key enter"},      {{32}, "key space"},      {{97}, "key a"},
      {{65}, "key A"},           {{3}, "key ctrl+c"},      {{0, 0x3B}, "key f1"},    {{0, 0x7C}, "key alt+5"},
      {{35}, "bytes 35"},        {{59}, "bytes 59"},       {{0}, "bytes 0"},         {{104, 105}, "text hi"},
      {{0, 200}, "bytes 0 200"},
  };
  for (const Case& c : cases) EXPECT_EQ(scriptLine({bytes(c.bytes)}), c.line);
}

// A key the script can name is written by that name, whichever it is.
TEST(ScriptLine, EveryNamedKeyIsWrittenByItsName) {
  // Starts from the name, so two names parsing to the same bytes would fail here: one step yields
  // only one spelling.
  for (const std::string_view name : platform::keyNames()) {
    const std::string line = "key " + std::string(name);
    const auto script = parseInputScript(line);
    EXPECT_EQ(scriptLine(script.boundaries.front()), line);
  }
}

TEST(ScriptLine, PointerAndButtonsAndSeveralStepsOnOneLine) {
  EXPECT_EQ(scriptLine({move(12, 470)}), "move 12 470");
  // Button 1 is right and 2 is middle.
  EXPECT_EQ(scriptLine({button(Kind::Press, 0), move(3, 4), button(Kind::Release, 2)}),
            "down left; move 3 4; up middle");
  EXPECT_EQ(scriptLine({button(Kind::Release, 1), bytes({27})}), "up right; key esc");
}

// Whatever the console was handed, the line gives the same bytes back.
TEST(ScriptLine, EveryByteSequenceReadsBackAsItself) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int first = 0; first < 256; ++first) {
    EXPECT_TRUE(readsBack({bytes({static_cast<std::uint8_t>(first)})}));
    EXPECT_TRUE(readsBack({bytes({0, static_cast<std::uint8_t>(first)})}));
  }
  // Spaces at either end, the step separator, the comment sign, a byte beyond ASCII and a zero
  // inside text.
  for (const Bytes& text : {Bytes{'a', ' ', 'b'}, Bytes{' ', 'a'}, Bytes{'a', ' '}, Bytes{'a', ';', 'b'},
                            Bytes{'a', '#'}, Bytes{130, 'a'}, Bytes{'x', 0, 'y'}}) {
    EXPECT_TRUE(readsBack({bytes(text)}));
  }
}

TEST(ScriptLine, RandomStepsReadBackAsThemselves) {
  // Fixed, so that a failing round comes up again when the same build is rerun.
  const unsigned seed = 1307;
  std::mt19937 random(seed);
  for (int round = 0; round < 2000; ++round) {
    std::vector<InputStep> steps;
    const int count = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < count; ++i) {
      switch (random() % 4) {
        case 0:
          steps.push_back(move(static_cast<int>(random() % 640), static_cast<int>(random() % 480)));
          break;
        case 1:
          steps.push_back(
              button(random() % 2 == 0 ? Kind::Press : Kind::Release, static_cast<int>(random() % 3)));
          break;
        // Takes two of the four draws, so about half the steps are bytes and often stand next to
        // each other.
        default: {
          Bytes values(1 + random() % 3);
          for (std::uint8_t& value : values) value = static_cast<std::uint8_t>(random() % 256);
          steps.push_back(bytes(values));
        }
      }
    }
    EXPECT_TRUE(readsBack(steps)) << "seed " << seed << " round " << round;
  }
}

}  // namespace
