/*
 * Runs scripts through parseInputScript() and compares the outcome boundary by boundary. An
 * InputScript is a list of boundaries, each a list of steps, and the two describe() overloads turn
 * these into strings so that a table row can state a whole result. A script that cannot be read
 * must throw a ScriptError with its line and a message. Random input and a script read from a file
 * go through the same checks at the end.
 */
#include "platform/host/input_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace {

using platform::InputScript;
using platform::InputStep;
using platform::parseInputScript;
using platform::ScriptError;
using Bytes = std::vector<std::uint8_t>;
using Kind = InputStep::Kind;

// A step as text, so that a table row reads like the script it comes from.
std::string describe(const InputStep& step) {
  // With no default case, a compiler that warns about unhandled enumerators can point here when a
  // Kind is added. The return after the switch serves a value outside the enumeration.
  switch (step.kind) {
    case Kind::Bytes: {
      std::string text = "bytes";
      for (const std::uint8_t byte : step.bytes) text += " " + std::to_string(byte);
      return text;
    }
    case Kind::Move:
      return "move " + std::to_string(step.x) + " " + std::to_string(step.y);
    case Kind::Press:
      return "press " + std::to_string(step.button);
    case Kind::Release:
      return "release " + std::to_string(step.button);
  }
  return "?";
}

// Gives one string for each boundary, its steps joined by "; ". A boundary without steps becomes
// an empty string and keeps its place, which is how a wait shows in the expected lists.
std::vector<std::string> describe(const InputScript& script) {
  std::vector<std::string> boundaries;
  for (const auto& steps : script.boundaries) {
    std::string text;
    // The text is empty only before the first step, since a description has at least one word, so
    // the separator falls only between steps.
    for (const InputStep& step : steps) text += (text.empty() ? "" : "; ") + describe(step);
    boundaries.push_back(text);
  }
  return boundaries;
}

TEST(InputScript, EachStepKindReadsAsItsInput) {
  struct Case {
    const char* line;
    const char* step;
  };
  // Some keys give two bytes, a 0 and then a code, as alt+l gives 0 38; others give one, as ctrl+c
  // gives 3. Case is ignored in names and modifiers but not in a letter alone: a is 97 and A is
  // 65. Text is turned from UTF-8 into code page 437, so the two bytes C3 A9 become the single
  // byte 130. Numbers may be hexadecimal: 0x10 moves to 16.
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
    // The expected list has a single string, so a row also fails if its line gives a second
    // boundary or none. The rows show too that the last line needs no newline.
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
  // Seven lines give three boundaries: the blank ones and those with only a comment add none, and
  // the carriage return before the last newline is dropped.
  EXPECT_EQ(describe(script),
            (std::vector<std::string>{"press 0; release 0", "move 1 2; bytes 27; bytes 97 98", "bytes 97"}));
}

TEST(InputScript, WaitsAreBoundariesWithNothingNew) {
  const InputScript script = parseInputScript("key a\nwait\nwait 3\nmove 5 5\nwait 0x2\n");
  // A plain wait adds one empty boundary, wait 3 adds three and wait 0x2 adds two; with the key
  // and the move that makes eight.
  EXPECT_EQ(describe(script), (std::vector<std::string>{"bytes 97", "", "", "", "", "move 5 5", "", ""}));
  // The largest count a wait takes; 1000001 is among the errors below.
  EXPECT_EQ(parseInputScript("wait 1000000").boundaries.size(), 1'000'000u);
}

TEST(InputScript, EmptyScriptHasNoBoundaries) {
  for (const char* text : {"", "\n\n", "# only a comment", " \t\r\n"}) {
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
      {"wait 1000000\nkey a", 2, "longer than"},
  };
  for (const Case& c : cases) {
    try {
      parseInputScript(c.script);
      // Reached only when nothing was thrown. The failure is recorded without leaving the loop, so
      // the other rows still run.
      ADD_FAILURE() << "accepted: " << c.script;
    } catch (const ScriptError& error) {
      EXPECT_EQ(error.line, c.line) << c.script;
      EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos)
          << c.script << " gave " << error.what();
      // Searching backwards from position 0 can match only at the very start, which makes this a
      // test for the prefix.
      EXPECT_EQ(std::string(error.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
          << error.what();
    }
  }
}

// Whatever the bytes, the parser gives a script or a ScriptError, and never
// more boundaries than its limit.
TEST(InputScript, ArbitraryInputGivesAScriptOrAScriptError) {
  // The standard fixes the sequence mt19937 gives for a seed, and no distribution is used, so a
  // round that fails can be repeated with the same input.
  const unsigned seed = 20240611;
  std::mt19937 random(seed);
  // Words of the script language are mixed in because random bytes alone would seldom get past a
  // line's first word. C3 and A9 are separate pieces, so they can meet as one character or stand
  // apart as broken ones. The null is built with a count, since a literal "\0" would convert to an
  // empty string.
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
        text += static_cast<char>(random() % 256);
      } else {
        text += pieces[random() % pieces.size()];
      }
    }
    try {
      EXPECT_LE(parseInputScript(text).boundaries.size(), 1'000'000u)
          << "seed " << seed << " round " << round;
      ++accepted;
    } catch (const ScriptError& error) {
      EXPECT_GE(error.line, 1) << "seed " << seed << " round " << round;
    }
  }
  // Guards against a parser that refuses everything, which the loop alone would let pass. A length
  // of 0 comes up in about one round of forty and gives an empty script, which is accepted.
  EXPECT_GT(accepted, 0) << "seed " << seed << ": some inputs are scripts";
}

TEST(InputScript, ReadsAFileAndReportsOneItCannotRead) {
  const std::string path = scratchPath("input.script");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(path) << "key alt+l\nmove 3 4\n";
  EXPECT_EQ(describe(platform::readInputScript(path)), (std::vector<std::string>{"bytes 0 38", "move 3 4"}));
  std::remove(path.c_str());
  try {
    platform::readInputScript(path);
    ADD_FAILURE() << "read a file that is gone";
  } catch (const ScriptError& error) {
    EXPECT_EQ(error.line, 0);
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
  }
}

}  // namespace
