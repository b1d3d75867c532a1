/*
 * Feeds scripts to parseInputScript() and checks which steps land in which pass boundary, which
 * lines do not count and how a script is refused. Results are compared as text through describe(),
 * while refusal() turns a thrown ScriptError into a value that the table loops can inspect. After
 * the plain steps come discarded and cut lines, then size: very long lines, the limits on
 * boundaries and steps, and messages that stay short. Random input and reading from a file close
 * the set.
 */
#include "platform/session/input_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/session/read_input_script.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/script_description.h"
#include "tests/support/text_file.h"

namespace {

using platform::InputScript;
using platform::InputStep;
using platform::parseInputScript;
using platform::ScriptError;
using Bytes = std::vector<std::uint8_t>;
using Kind = InputStep::Kind;

// The error that refuses script; nullopt, with a test failure, when the
// script was read.
std::optional<ScriptError> refusal(const std::string& script) {
  // Only a ScriptError becomes a value; an exception of another type passes through and fails the
  // calling test.
  try {
    parseInputScript(script);
  } catch (const ScriptError& error) {
    return error;
  }
  // Some callers pass a million bytes or more, so only the start is shown. ADD_FAILURE also works
  // in a function that returns a value, where a fatal assertion would not compile.
  ADD_FAILURE() << "accepted: " << script.substr(0, 40);
  return std::nullopt;
}

TEST(InputScript, EachStepKindReadsAsItsInput) {
  struct Case {
    const char* line;
    const char* step;
  };
  // A modifier can change the code or fold into the character: shift+a is simply A, 65, while
  // shift+tab gives 0 15. With ctrl and shift together on f1 the result is 0 94, the PC code for
  // ctrl+f1, so ctrl outweighs shift. A plus sign joins modifiers to a key but is also a key
  // itself, as "key +" shows.
  const Case cases[] = {
      {"key alt+l", "bytes 0 38"},
      {"key ALT+L", "bytes 0 38"},
      {"key esc", "bytes 27"},
      {"key shift+f5", "bytes 0 88"},
      {"key ctrl+left", "bytes 0 115"},
      {"key a", "bytes 97"},
      {"key A", "bytes 65"},
      {"key shift+a", "bytes 65"},
      {"key ctrl+c", "bytes 3"},
      {"key alt+5", "bytes 0 124"},
      {"key shift+tab", "bytes 0 15"},
      {"key F12", "bytes 0 134"},
      {"key ctrl+shift+f1", "bytes 0 94"},
      {"key space", "bytes 32"},
      {"key +", "bytes 43"},
      {"text Hi there", "bytes 72 105 32 116 104 101 114 101"},
      {"text \xC3\xA9\xE2\x96\x91", "bytes 130 176"},
      {"bytes 0 0x3b 255 0XFF", "bytes 0 59 255 255"},
      {"move 10 20", "move 10 20"},
      {"move -5 700", "move -5 700"},
      {"move 0x10 0", "move 16 0"},
      {"down left", "press 0"},
      {"down right", "press 1"},
      {"down middle", "press 2"},
      {"up left", "release 0"},
      {"up RIGHT", "release 1"},
      {"\t move\t1  2 \r", "move 1 2"},
  };
  for (const Case& c : cases) {
    const InputScript script = parseInputScript(c.line);
    // Comparing the whole list also checks that the line made exactly one boundary with nothing
    // else in it.
    EXPECT_EQ(describe(script), std::vector<std::string>{c.step}) << c.line;
  }
}

TEST(InputScript, EachLineIsOneBoundaryAndSemicolonsGroupSteps) {
  const InputScript script = parseInputScript(
      "# a press and its release inside one pass\n"
      "\n"
      "down left; up left   # same boundary\n"
      "   \n"
      "move 1 2;key esc;text ab\n"
      "  # indented comment\n"
      "key a\r\n");
  // Blanks around a semicolon are optional. A text is one step whatever its length: ab gives
  // "bytes 97 98", not two steps.
  EXPECT_EQ(describe(script),
            (std::vector<std::string>{"press 0; release 0", "move 1 2; bytes 27; bytes 97 98", "bytes 97"}));
}

TEST(InputScript, WaitsAreBoundariesWithNothingNew) {
  const InputScript script = parseInputScript("key a\nwait\nwait 3\nmove 5 5\nwait 0x2\n");
  // The four empty strings in the middle are the plain wait and the three of "wait 3"; the two at
  // the end come from the hexadecimal count.
  EXPECT_EQ(describe(script), (std::vector<std::string>{"bytes 97", "", "", "", "", "move 5 5", "", ""}));
  EXPECT_EQ(parseInputScript("wait 1000000").boundaries.size(), 1'000'000u);
}

// Whatever the line before a discard holds, even what could not be read, it
// does not count; the discard itself is no boundary.
TEST(InputScript, DiscardDropsTheLineBeforeIt) {
  struct Case {
    const char* script;
    std::vector<std::string> boundaries;
  };
  // The line above goes with all it gave, so "wait 7" loses its seven boundaries at once. Its
  // faults go too: neither "mo" nor the broken UTF-8 raises an error. A discard on the first line
  // has nothing to take. An empty line counts as the line before, which is why key a survives in
  // the last row.
  const Case cases[] = {
      {"key a\nmove 3 4\ndiscard\nmove 5 6\n", {"bytes 97", "move 5 6"}},
      {"key a\nmo\ndiscard  # cut short\nkey b", {"bytes 97", "bytes 98"}},
      {"key a\nwait 7\n discard\r\n", {"bytes 97"}},
      {"text \xFF\xFE\ndiscard\n", {}},
      {"discard\nkey a", {"bytes 97"}},
      {"key a\n\ndiscard\nkey b", {"bytes 97", "bytes 98"}},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(parseInputScript(c.script)), c.boundaries) << c.script;
}

// A line that ends in ";discard", even within its comment, is a line a crash
// cut short and then repaired: it does not count, whatever it holds, and
// takes nothing else with it unless it is a discard itself.
TEST(InputScript, ALineEndingInTheCutMarkDoesNotCount) {
  struct Case {
    const char* script;
    std::vector<std::string> boundaries;
  };
  // In the first row only "mo" goes and key a stays, where a discard on a line of its own would
  // have taken the line above. Blanks and a carriage return may follow the mark. The fourth row is
  // a discard that was itself marked, so it still drops "move 1 2". In the fifth a half-written
  // mark is followed by a whole one.
  const Case cases[] = {
      {"key a\nmo;discard\nkey b", {"bytes 97", "bytes 98"}},
      {"key a\ntext \xFF;discard  \r\n", {"bytes 97"}},
      {"key a\nmove 1 2 # a comment cut;discard\n", {"bytes 97"}},
      {"key a\nmove 1 2\ndiscard  # the line;discard\nkey b\n", {"bytes 97", "bytes 98"}},
      {"key a\nmo;disc;discard\n", {"bytes 97"}},
      {"key a;discard\nkey b", {"bytes 98"}},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(parseInputScript(c.script)), c.boundaries) << c.script;
  // With a word after it the mark is no longer at the end, so the line is read as usual and
  // refused.
  EXPECT_THROW(parseInputScript("key a\nmove 1 2;discard x\n"), platform::ScriptError) << "only at the end";
}

// Some editors begin a text with a byte-order mark; it is no step.
TEST(InputScript, AByteOrderMarkAtTheStartIsNoStep) {
  // EF BB BF is the mark U+FEFF in UTF-8. The letter k is no hexadecimal digit, so the escape ends
  // before it; a key name from a to f right after an escape would be swallowed.
  EXPECT_EQ(describe(parseInputScript("\xEF\xBB\xBFkey a\r\nkey b")),
            (std::vector<std::string>{"bytes 97", "bytes 98"}));
  EXPECT_THROW(parseInputScript("key a\n\xEF\xBB\xBFkey b\n"), platform::ScriptError) << "only at the start";
}

TEST(InputScript, EmptyScriptHasNoBoundaries) {
  for (const char* text : {"", "\n\n", "# only a comment", " \t\r\n"}) {
    // Unlike a wait, these lines leave not even an empty boundary.
    EXPECT_TRUE(parseInputScript(text).boundaries.empty()) << text;
  }
}

TEST(InputScript, ErrorsNameTheLineAndTheFault) {
  struct Case {
    const char* script;
    int line;
    const char* words;
  };
  const Case cases[] = {
      {"jump 1", 1, "unknown step"},
      {"key a\n\n# c\nkey nosuch", 4, "unknown key"},
      {"key", 1, "key takes one key name"},
      {"key a b", 1, "key takes one key name"},
      {"key ctrl+esc", 1, "gives nothing"},
      {"key alt+,", 1, "gives nothing"},
      {"key shift+1", 1, "shift+"},
      {"key ctrl+", 1, "unknown key"},
      {"text", 1, "at least one character"},
      {"text \xFF", 1, "UTF-8"},
      {"text \xC0\x80", 1, "UTF-8"},
      {"text \xED\xA0\x80", 1, "UTF-8"},
      {"text \xE2\x82", 1, "UTF-8"},
      {"text \xE2\x82\xAC", 1, "code page 437"},
      {"bytes", 1, "at least one byte"},
      {"bytes 256", 1, "not a byte"},
      {"bytes 0x", 1, "not a byte"},
      {"bytes -1", 1, "not a byte"},
      {"bytes 99999999999999999999999", 1, "not a byte"},
      {"move 1", 1, "move takes x and y"},
      {"move a b", 1, "whole numbers"},
      {"move 40000 0", 1, "whole numbers"},
      {"down", 1, "takes one button"},
      {"down thumb", 1, "unknown button"},
      {"wait 0", 1, "wait count"},
      {"wait 1000001", 1, "wait count"},
      {"wait 184467440737095516160", 1, "wait count"},
      {"wait 1 2", 1, "at most one count"},
      {"key a\nwait; key a", 2, "alone"},
      {"key a; wait", 1, "alone"},
      {"key a;;key b", 1, "empty step"},
      {"key a;", 1, "empty step"},
      {"key a\ndiscard it", 2, "discard stands alone"},
      {"key a; discard", 1, "unknown step"},
  };
  for (const Case& c : cases) {
    const auto error = refusal(c.script);
    // The accepted script has already been recorded as a failure by refusal(); going on to the
    // next row avoids reading an empty optional.
    if (!error) continue;
    EXPECT_EQ(error->line, c.line) << c.script;
    EXPECT_NE(std::string(error->what()).find(c.words), std::string::npos)
        << c.script << " gave " << error->what();
    // With position 0 rfind looks only at the start of the message, so this checks the prefix.
    EXPECT_EQ(std::string(error->what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
        << error->what();
  }
}

// Megabytes of each kind of line read as their steps, in time in proportion
// to their length: a chain of modifiers once took time in its square (a
// million of them would take hours).
TEST(InputScript, VeryLongLinesReadAsTheirSteps) {
  // The expected totals cover the whole script, while first describes only the first step of the
  // first boundary and is empty when that boundary is a wait.
  struct Case {
    const char* name;
    std::string text;
    std::size_t boundaries;
    std::size_t steps;
    std::string first;
  };
  const std::size_t n = 1'000'000;
  // Repeating a modifier changes nothing: a million shifts before a still give 65. In the mixed
  // chain alt prevails, and 0 104 is the PC code for alt+f1. The row of steps holds n/2 pairs,
  // which are n steps, and the final move makes n + 1. A million waits and one release give n + 1
  // boundaries but a single step. The expected byte lists repeat n - 1 times and add the last item
  // by hand, because a description has no trailing blank.
  const Case cases[] = {
      {"modifier chain", "key " + repeated("shift+", n) + "a", 1, 1, "bytes 65"},
      {"mixed modifier chain", "key " + repeated("Ctrl+ALT+shift+", n / 3) + "f1", 1, 1, "bytes 0 104"},
      {"text", "text " + repeated("ab", n), 1, 1, "bytes " + repeated("97 98 ", n - 1) + "97 98"},
      {"bytes", "bytes " + repeated("0x41 ", n), 1, 1, "bytes " + repeated("65 ", n - 1) + "65"},
      {"steps on one line", repeated("down left; up left; ", n / 2) + "move 1 2", 1, n + 1, "press 0"},
      {"blanks", "move" + repeated(" \t", n) + "1" + repeated(" ", n) + "2" + repeated(" ", n), 1, 1,
       "move 1 2"},
      {"comment", "key esc #" + repeated("key a; ", n), 1, 1, "bytes 27"},
      {"many lines", repeated("move 3 4\n", n), n, n, "move 3 4"},
      {"many waits", repeated("wait\n", n) + "up right", n + 1, 1, ""},
  };
  for (const Case& c : cases) {
    const InputScript script = parseInputScript(c.text);
    EXPECT_EQ(script.boundaries.size(), c.boundaries) << c.name;
    std::size_t steps = 0;
    for (const auto& boundary : script.boundaries) steps += boundary.size();
    EXPECT_EQ(steps, c.steps) << c.name;
    // A fatal check, because front() on an empty vector is undefined.
    ASSERT_FALSE(script.boundaries.empty()) << c.name;
    const auto& first = script.boundaries.front();
    // The row of waits begins with a boundary that has no steps, so its front() must not be
    // called.
    EXPECT_EQ(first.empty() ? "" : describe(first.front()), c.first) << c.name;
  }
}

// The limits that bound a script's memory: at them it is read, past them
// refused at the line that passes them.
TEST(InputScript, AScriptHoldsAtMostItsLimitsOfBoundariesAndSteps) {
  // Each line gives the largest wait allowed, so the total meets the limit exactly only while the
  // limit is a multiple of a million.
  const std::string waits = repeated("wait 1000000\n", platform::MaxScriptBoundaries / 1'000'000);
  EXPECT_EQ(parseInputScript(waits).boundaries.size(), platform::MaxScriptBoundaries);
  // One step and MaxScriptSteps - 2 more leave room for a single step: with a limit of 4000000 the
  // line holds 3999999. "down left" on the second line then fills it, and "down left; up left"
  // goes one past it.
  const std::string steps = "up left" + repeated("; up left", platform::MaxScriptSteps - 2) + "\n";
  EXPECT_EQ(parseInputScript(steps + "down left").boundaries.size(), 2u);
  struct Case {
    std::string script;
    int line;
    const char* words;
  };
  const Case cases[] = {
      {waits + "key a", 5, "longer than 4000000 pass boundaries"},
      {waits + "wait", 5, "longer than 4000000 pass boundaries"},
      {steps + "down left; up left", 2, "more than 4000000 steps"},
  };
  for (const Case& c : cases) {
    const auto error = refusal(c.script);
    if (!error) continue;
    EXPECT_EQ(error->line, c.line) << error->what();
    EXPECT_NE(std::string(error->what()).find(c.words), std::string::npos) << error->what();
  }
}

// Whatever the length of the text at fault, a message holds a short excerpt
// of it, with its control bytes written out.
TEST(InputScript, ErrorsQuoteOnlyAShortExcerptOfTheText) {
  const std::string word = repeated("x", 1'000'000);
  struct Case {
    std::string script;
    std::string excerpt;
  };
  // The texts at fault are between 1000000 and 1000004 bytes long: "jump" adds four to the word
  // and "esc" adds three to the chain of ctrl+. They all begin with the digits 1000, which lets
  // one search below check the stated length for every row.
  const Case cases[] = {
      {"jump" + word, "unknown step \"jumpxxxx"},
      {"key " + word, "unknown key \"xxxx"},
      {"key " + repeated("ctrl+", 200'000) + "esc", "gives nothing for \"ctrl+ctrl+"},
      {"bytes 1 " + repeated("9", 1'000'000), "\"9999"},
      {"up " + word, "unknown button \"xxxx"},
  };
  for (const Case& c : cases) {
    const auto error = refusal(c.script);
    if (!error) continue;
    const std::string message = error->what();
    // The failure text is cut to 200 characters, since a message that broke this bound could be a
    // million long.
    EXPECT_LT(message.size(), 160u) << message.substr(0, 200);
    EXPECT_NE(message.find(c.excerpt), std::string::npos) << message.substr(0, 200);
    EXPECT_NE(message.find("... (1000"), std::string::npos) << "says how long it was: " << message;
  }
  // The sequence ESC [2J would clear a terminal that printed it as it stands. Escape and delete
  // come out as \x1B and \x7F, while the valid character C3 A9 is kept.
  if (const auto error = refusal("key \x1B[2J\x7F\xC3\xA9")) {
    EXPECT_EQ(std::string(error->what()), "line 1: unknown key \"\\x1B[2J\\x7F\xC3\xA9\"");
  }
  // A hundred characters of two bytes each are the 200 bytes in the message. Both bytes must stand
  // right before the closing quote, so a cut after C3 would fail.
  if (const auto error = refusal("key " + repeated("\xC3\xA9", 100))) {
    EXPECT_NE(std::string(error->what()).find("\xC3\xA9\"... (200 bytes)"), std::string::npos)
        << "cut between characters: " << error->what();
  }
}

// Whatever the bytes, the parser gives a script or a ScriptError, and never
// more boundaries than its limit.
TEST(InputScript, ArbitraryInputGivesAScriptOrAScriptError) {
  const unsigned seed = 20240611;
  std::mt19937 random(seed);
  // "wait " followed by "1000000" adds a million boundaries in two pieces, which brings the limit
  // within reach of a text of at most 39 pieces.
  const std::vector<std::string> pieces = {"key ",
                                           "text ",
                                           "bytes ",
                                           "move ",
                                           "down ",
                                           "up ",
                                           "wait ",
                                           "alt+",
                                           "ctrl+",
                                           "shift+",
                                           "f1",
                                           "left",
                                           "0x",
                                           "9",
                                           "-",
                                           ";",
                                           "#",
                                           "\n",
                                           " ",
                                           "\xC3",
                                           "\xA9",
                                           "\xFF",
                                           std::string(1, '\0'),
                                           "99999999",
                                           "1000000"};
  int accepted = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      if (random() % 4 == 0) {
        // Values from 128 up may turn negative in a signed char, but the byte stored is the same.
        text += static_cast<char>(random() % 256);
      } else {
        text += pieces[random() % pieces.size()];
      }
    }
    try {
      EXPECT_LE(parseInputScript(text).boundaries.size(), platform::MaxScriptBoundaries)
          << "seed " << seed << " round " << round;
      ++accepted;
    } catch (const ScriptError& error) {
      // A ScriptError is as good an outcome as a script here, provided it names a line; 0 would
      // stand for a file that could not be read.
      EXPECT_GE(error.line, 1) << "seed " << seed << " round " << round;
    }
  }
  // Without this, a parser that threw on every text would pass the loop.
  EXPECT_GT(accepted, 0) << "seed " << seed << ": some inputs are scripts";
}

TEST(InputScript, ReadsAFileAndReportsOneItCannotRead) {
  const std::string path = scratchPath("input.script");
  // The file is closed when the temporary stream ends with this statement, so the read below finds
  // both lines.
  std::ofstream(path) << "key alt+l\nmove 3 4\n";
  EXPECT_EQ(describe(platform::readInputScript(path)), (std::vector<std::string>{"bytes 0 38", "move 3 4"}));
  std::remove(path.c_str());
  try {
    // The path that was just read is used again after its removal, so the missing file is the only
    // thing that has changed.
    platform::readInputScript(path);
    ADD_FAILURE() << "read a file that is gone";
  } catch (const ScriptError& error) {
    EXPECT_EQ(error.line, 0);
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
  }
}

}  // namespace
