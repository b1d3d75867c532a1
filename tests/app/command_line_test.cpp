/*
 * Runs the two programs as child processes and checks their exit status and what they write to
 * standard output and standard error. The tables of rows go through one helper, which starts the
 * program, waits for its end and compares the outcome with the row. The later tests hold the help
 * and version texts against other files of the project: the manual pages, the licence and the
 * metainfo, from which small text helpers cut the part to compare. The tests share no state, so
 * their order does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/program_runs.h"
#include "tests/support/child_process.h"
#include "tests/support/text_file.h"

namespace {

// One command line and the answer it must get. An empty out is a demand that nothing is printed,
// and an empty err likewise, so a row cannot leave either stream unchecked by leaving it blank.
struct Row {
  const char* program;
  std::vector<std::string> arguments;
  int status;
  std::string out;  // what standard output begins with
  std::string err;  // what standard error is, or begins with when it ends in "..."
};

// Ends with its newline, because rows append it to the first line of a complaint and the whole of
// standard error is then compared exactly.
std::string tryHelp(const std::string& program) {
  return "Try '" + program + " --help' for more information.\n";
}

// The diagram program runs without a display, so a command line it accepts ends in the graphics
// error instead of opening a window and waiting for a user.
ChildOutcome run(const std::string& program, const std::vector<std::string>& arguments) {
  if (program == DIAGRAM) return withoutDisplay(arguments);
  ChildProcess::Options options;
  options.arguments = arguments;
  return runToEnd(program, options);
}

// Uses only EXPECT checks, so a row that fails is reported with its arguments and the remaining
// rows of the table still run.
void expectAnswer(const Row& row) {
  const ChildOutcome outcome = run(row.program, row.arguments);
  const std::string arguments = std::string(row.program) + shown(row.arguments);
  EXPECT_EQ(outcome.status, row.status) << arguments;
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the output has this prefix.
  EXPECT_EQ(outcome.out.rfind(row.out, 0), 0u) << arguments << " printed: " << outcome.out;
  // An empty prefix matches any output, so the check above proves nothing for such a row; this one
  // does.
  if (row.out.empty()) {
    EXPECT_EQ(outcome.out, "") << arguments;
  }
  std::string err = row.err;
  // The three dots are a marker and are cut off before comparing. A row ending in "\n..." keeps
  // the newline, so its first line must match in full and only what follows is left open.
  if (err.ends_with("...")) {
    err.resize(err.size() - 3);
    EXPECT_EQ(outcome.err.rfind(err, 0), 0u) << arguments << " complained: " << outcome.err;
  } else {
    EXPECT_EQ(outcome.err, err) << arguments;
  }
}

// Both programs read their options alike: GNU's long options, "--" ending
// them, and a wrong one answered with a pointer to --help.
TEST(CommandLines, OptionsAndTheirMistakes) {
  const std::string diagramTry = tryHelp("diagram");
  const std::string replayTry = tryHelp("diagram-replay");
  // In the diagram rows, status 2 means that the command line was refused, and 1 that it was
  // accepted and the run got as far as the missing display. So --scale 0 and 17 giving 2 while 1
  // and 16 give 1 fixes both ends of the range.
  const Row rows[] = {
      {DIAGRAM, {"--help"}, 0, "Usage: diagram [OPTION]... [SESSION]\n", ""},
      {DIAGRAM, {"--version"}, 0, "diagram 1.", ""},
      {DIAGRAM, {"--scale", "2", "--help"}, 0, "Usage: diagram", ""},
      {DIAGRAM, {"--bogus"}, 2, "", ("diagram: unknown option --bogus\n" + diagramTry)},
      {DIAGRAM, {"-x"}, 2, "", ("diagram: unknown option -x\n" + diagramTry)},
      {DIAGRAM, {"--scale"}, 2, "", ("diagram: --scale needs a value\n" + diagramTry)},
      {DIAGRAM,
       {"--scale", "0"},
       2,
       "",
       "diagram: --scale takes a whole number from 1 to 16, not \"0\"\n..."},
      {DIAGRAM,
       {"--scale", "17"},
       2,
       "",
       "diagram: --scale takes a whole number from 1 to 16, not \"17\"\n..."},
      {DIAGRAM, {"--scale", "2x"}, 2, "", "diagram: --scale takes a whole number..."},
      {DIAGRAM, {"--scale=-1"}, 2, "", "diagram: --scale takes a whole number..."},
      {DIAGRAM, {"--scale", "1"}, 1, "Graphics initialization error: ", ""},
      {DIAGRAM, {"--scale", "16"}, 1, "Graphics initialization error: ", ""},
      {DIAGRAM, {"--session"}, 2, "", ("diagram: --session needs a value\n" + diagramTry)},
      {DIAGRAM, {"--session="}, 2, "", ("diagram: --session needs a file name\n" + diagramTry)},
      {DIAGRAM, {"--fullscreen=yes"}, 2, "", ("diagram: --fullscreen takes no value\n" + diagramTry)},
      {DIAGRAM,
       {"a.session", "picture.png"},
       2,
       "",
       ("diagram: unexpected argument \"picture.png\"\n" + diagramTry)},
      {DIAGRAM, {"--", "a.session", "--help"}, 2, "", "diagram: unexpected argument \"--help\"\n..."},
      {DIAGRAM, {""}, 2, "", ("diagram: a session needs a file name\n" + diagramTry)},
      {DIAGRAM, {"--keys"}, 0, "Keys\nAlt+L: the line tool\n", ""},
      {DIAGRAM,
       {"--no-session", "--new"},
       2,
       "",
       ("diagram: --no-session keeps nothing to start afresh: not with --new\n" + diagramTry)},
      {DIAGRAM,
       {"--no-session", "a.session"},
       2,
       "",
       ("diagram: --no-session keeps nothing: not with the session \"a.session\"\n" + diagramTry)},
      {DIAGRAM, {"--no-session"}, 1, "Graphics initialization error: ", ""},
      {DIAGRAM,
       {"--session", "a.session", "b.session"},
       2,
       "",
       ("diagram: one session at a time, not \"a.session\" and \"b.session\"\n" + diagramTry)},
      {DIAGRAM, {"--scale=3", "--fullscreen"}, 1, "Graphics initialization error: ", ""},
      {DIAGRAM_REPLAY, {"--help"}, 0, "Usage: diagram-replay [OPTION]... SCRIPT [OUT]\n", ""},
      {DIAGRAM_REPLAY, {"--version"}, 0, "diagram-replay 1.", ""},
      {DIAGRAM_REPLAY, {"absent.script", "--help"}, 0, "Usage: diagram-replay", ""},
      {DIAGRAM_REPLAY, {"--bogus"}, 2, "", ("diagram-replay: unknown option --bogus\n" + replayTry)},
      {DIAGRAM_REPLAY, {"--help=yes"}, 2, "", ("diagram-replay: --help takes no value\n" + replayTry)},
      {DIAGRAM_REPLAY, {}, 2, "", ("diagram-replay: no script named\n" + replayTry)},
      {DIAGRAM_REPLAY, {"a", "b", "c"}, 2, "", ("diagram-replay: unexpected argument \"c\"\n" + replayTry)},
      {DIAGRAM_REPLAY,
       {"--", "--version"},
       2,
       "",
       "diagram-replay: cannot read --version: No such file or directory\n"},
  };
  for (const Row& row : rows) expectAnswer(row);
}

// A file name that holds an escape sequence must not reach the terminal as
// one.
TEST(CommandLines, ArgumentsInMessagesHaveTheirControlBytesWrittenOut) {
  // Raw bytes that would set a terminal's title and then clear its screen.
  const std::string steering = "\x1b]0;title\x07\x1b[2J";
  // The same text as it must be printed: each control byte becomes four visible characters with
  // capital hex digits, and the printable ones between stay as they are.
  const std::string written = "\\x1B]0;title\\x07\\x1B[2J";
  const Row rows[] = {
      {DIAGRAM, {"a.session", steering}, 2, "", ("diagram: unexpected argument \"" + written + "\"\n...")},
      {DIAGRAM, {"--" + steering}, 2, "", ("diagram: unknown option --" + written + "\n...")},
      {DIAGRAM,
       {"--scale", steering},
       2,
       "",
       ("diagram: --scale takes a whole number from 1 to 16, not \"" + written + "\"\n...")},
      {DIAGRAM,
       {"--session", "/absent/" + steering},
       2,
       "",
       ("diagram: /absent/" + written + ": cannot open it: No such file or directory\n")},
      {DIAGRAM_REPLAY,
       {"/absent/" + steering},
       2,
       "",
       ("diagram-replay: cannot read /absent/" + written + ": No such file or directory\n")},
  };
  for (const Row& row : rows) expectAnswer(row);
}

// Help that goes nowhere (a full disk) is a failure, as in GNU's tools.
TEST(CommandLines, HelpOrVersionThatCannotBeWrittenFailsWithTheReason) {
  for (const std::string program : {DIAGRAM, DIAGRAM_REPLAY}) {
    // The messages begin with the bare program name. Without a slash, npos + 1 wraps to 0 and the
    // whole string is kept.
    const std::string name = program.substr(program.rfind('/') + 1);
    for (const char* option : {"--help", "--version"}) {
      ChildProcess::Options options;
      // The argument after the command text becomes the shell's $0, so the path needs no quoting
      // of its own. With exec the program replaces the shell, and the status is the program's own.
      // Every write to /dev/full fails for lack of space.
      options.arguments = {"-c", "exec \"$0\" " + std::string(option) + " >/dev/full", program};
      const ChildOutcome outcome = runToEnd("/bin/sh", options);
      EXPECT_EQ(outcome.status, 2) << name << " " << option;
      EXPECT_EQ(outcome.err, name + ": cannot write to standard output: No space left on device\n");
    }
  }
}

// Every whole number written in the text.
std::vector<int> numbersIn(const std::string& text) {
  std::vector<int> numbers;
  for (std::size_t at = 0; (at = text.find_first_of("0123456789", at)) != std::string::npos;) {
    // When the digits run to the end of the text, the search gives npos, which min turns into the
    // text's size. "129 or 130" gives 129 and 130; a minus sign is not part of a number.
    const std::size_t end = std::min(text.find_first_not_of("0123456789", at), text.size());
    numbers.push_back(std::stoi(text.substr(at, end - at)));
    at = end;
  }
  return numbers;
}

// The statuses a manual page lists: each that has a paragraph of its own
// (".B N"), and a signal's (above 128) wherever the section names one.
std::set<int> manualStatuses(const std::string& page) {
  const std::string text = fileText(std::string(DEMO_DIR) + "/man/" + page);
  const std::size_t start = text.find(".SH EXIT STATUS");
  // The search for the next heading starts one past this one, or it would find this one again. In
  // the last section it finds none, and substr stops at the end of the text. A page without the
  // heading makes substr throw, which fails the test.
  std::istringstream section(text.substr(start, text.find(".SH", start + 1) - start));
  std::set<int> statuses;
  for (std::string line; std::getline(section, line);) {
    // Position 3 is just after ".B ", so ".B 2" qualifies and ".B 2 files" does not. The count of
    // numbers rules out a ".B " with nothing behind it.
    const bool ownParagraph = line.starts_with(".B ") && numbersIn(line).size() == 1 &&
                              line.find_first_not_of("0123456789", 3) == std::string::npos;
    for (const int number : numbersIn(line)) {
      // Small numbers in running text are passed over: a line saying "130 for signal 2" adds 130
      // alone.
      if (ownParagraph || number > 128) statuses.insert(number);
    }
  }
  return statuses;
}

// Takes every number between "Exit status:" and the next blank line, so that paragraph of the help
// can hold no number that is not a status. The set drops repeats and order, as the manual's does.
std::set<int> helpStatuses(const std::string& program) {
  const std::string help = run(program, {"--help"}).out;
  const std::size_t start = help.find("Exit status:");
  const std::vector<int> numbers = numbersIn(help.substr(start, help.find("\n\n", start) - start));
  return {numbers.begin(), numbers.end()};
}

// The literal sets are needed beside the manual: without them, help and page could lose the same
// status together and still agree. The three high ones are 128 plus the signal's number: 1 for
// SIGHUP, 2 for SIGINT, 15 for SIGTERM.
TEST(CommandLines, HelpListsTheExitStatusesOfTheManual) {
  EXPECT_EQ(helpStatuses(DIAGRAM), manualStatuses("diagram.1"));
  EXPECT_EQ(helpStatuses(DIAGRAM), (std::set<int>{0, 1, 2, 3, 129, 130, 143}));
  EXPECT_EQ(helpStatuses(DIAGRAM_REPLAY), manualStatuses("diagram-replay.1"));
  EXPECT_EQ(helpStatuses(DIAGRAM_REPLAY), (std::set<int>{0, 1, 2, 3}));
}

// What follows a pattern in the text, up to the quote or bracket that ends it.
std::string after(const std::string& text, const std::string& pattern, char end) {
  const std::size_t at = text.find(pattern);
  // A missing pattern gives an empty string, which the caller's assertions turn into a failure.
  if (at == std::string::npos) return "";
  const std::size_t start = at + pattern.size();
  // For "a=b;" with the pattern "a=" and the end ';', start is 2 and the end is found at 3, which
  // leaves "b". Without an end character the rest of the text is returned.
  return text.substr(start, text.find(end, start) - start);
}

// As GNU programs do: the version with who holds the copyright and the
// licence, and the help ending with where to report a problem, the address
// that software centres list.
TEST(CommandLines, VersionNamesTheCopyrightAndHelpWhereToReportProblems) {
  const std::string licence = fileText(std::string(DEMO_DIR) + "/../LICENSE");
  const std::string holders = after(licence, "Copyright (c) ", '\n');
  const std::string metainfo = fileText(METAINFO);
  const std::string tracker = after(metainfo, "<url type=\"bugtracker\">", '<');
  // These stop the test, since every comparison below is built from the two strings.
  ASSERT_FALSE(holders.empty());
  ASSERT_TRUE(tracker.starts_with("https://")) << tracker;
  for (const std::string program : {DIAGRAM, DIAGRAM_REPLAY}) {
    const std::string name = program.substr(program.rfind('/') + 1);
    const std::string version = run(program, {"--version"}).out;
    // The newline in front requires the notice to start a line of its own. The licence file writes
    // a small (c), so only the text after it is carried over; the address after "<" is left open.
    EXPECT_NE(version.find("\nCopyright (C) " + holders + "\nLicense: MIT (Expat) <"), std::string::npos)
        << version;
    EXPECT_TRUE(version.ends_with("\nThere is NO WARRANTY, to the extent permitted by law.\n")) << version;
    const std::string help = run(program, {"--help"}).out;
    // Checks the end of the help, so nothing may follow the address, and a blank line must come
    // before it.
    EXPECT_TRUE(help.ends_with("\n\nReport problems at <" + tracker + ">.\n")) << name << ": " << help;
  }
}

}  // namespace
