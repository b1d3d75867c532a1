/*
 * Turns argv into a Reading, and a Reading into output and an exit status. read() gives
 * getopt_long a table built from the program's options, stops at the first --help, --version or
 * mistake, and otherwise gathers the options with their values and then the operands. answer()
 * prints what the Reading asks for, or gives nullopt so that the program goes on. A program that
 * finds a value unusable after reading calls misuse() itself, so both kinds of mistake end alike.
 */
#include "app/command_line.h"

#include <getopt.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/session/printable.h"

namespace {

// What GNU programs print under their version: who holds the copyright,
// under which licence.
constexpr const char* Copyright = "Copyright (C) " DIAGRAM_COPYRIGHT;
constexpr const char* Licence =
    "License: MIT (Expat) <https://spdx.org/licenses/MIT.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// getopt_long's values for the options: a program's own from here, by their
// index, then --help and --version.
constexpr int FirstOption = 256;

// The entries borrow the name pointers of options. An entry's place in the table is its value less
// FirstOption, which complaint() relies on: with six options of its own, a program has 256 to 261,
// --help is 262 and --version 263.
std::vector<option> getoptTable(const std::vector<ProgramCommandLine::Option>& options) {
  std::vector<option> table;
  for (std::size_t index = 0; index < options.size(); ++index) {
    table.push_back({options[index].name, options[index].takesValue ? required_argument : no_argument,
                     nullptr, FirstOption + static_cast<int>(index)});
  }
  const int help = FirstOption + static_cast<int>(options.size());
  table.push_back({"help", no_argument, nullptr, help});
  table.push_back({"version", no_argument, nullptr, help + 1});
  // getopt_long finds the end of the table by this zero entry.
  table.push_back({nullptr, 0, nullptr, 0});
  return table;
}

// What getopt_long refused; optopt tells which case it was.
std::string complaint(const std::vector<option>& table, const char* argument) {
  // A known option used wrongly leaves its own value in optopt: 257 leads to table[1]. An unknown
  // short option leaves its character, an unknown long one 0.
  if (optopt >= FirstOption) {
    const option& refused = table[static_cast<std::size_t>(optopt - FirstOption)];
    return std::string("--") + refused.name +
           (refused.has_arg == no_argument ? " takes no value" : " needs a value");
  }
  if (optopt != 0) return std::string("unknown option -") + static_cast<char>(optopt);
  return std::string("unknown option ") + argument;
}

ProgramCommandLine::Reading only(ProgramCommandLine::Reading::Action action, std::string error = "") {
  ProgramCommandLine::Reading reading;
  reading.action = action;
  reading.error = std::move(error);
  return reading;
}

// Output that cannot be written (a full disk, a closed pipe) is a failure,
// not an answer.
bool printed(const std::string& text) {
  // stdout is buffered, so a full disk may show only at the flush.
  return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
}

}  // namespace

ProgramCommandLine::ProgramCommandLine(std::string name, std::string help, std::vector<Option> options)
    : name_(std::move(name)), help_(std::move(help)), options_(std::move(options)) {}

ProgramCommandLine::Reading ProgramCommandLine::read(int argc, char** argv) const {
  const std::vector<option> table = getoptTable(options_);
  const int help = FirstOption + static_cast<int>(options_.size());
  Reading reading;
  // getopt_long prints its own complaint; answer() prints ours.
  opterr = 0;
  // 0 rather than 1 makes GNU getopt start its scan afresh, forgetting any earlier one.
  optind = 0;
  for (int found; (found = getopt_long(argc, argv, "", table.data(), nullptr)) != -1;) {
    if (found == help) return only(Reading::Action::Help);
    if (found == help + 1) return only(Reading::Action::Version);
    // Below FirstOption comes only the '?' of a refusal. For an unknown long option optind has
    // already stepped past it, hence the 1 less.
    if (found < FirstOption) return only(Reading::Action::Misuse, complaint(table, argv[optind - 1]));
    // An option given twice is kept twice, in order. An option without a value and one with an
    // empty value both give "".
    reading.options.emplace_back(static_cast<std::size_t>(found - FirstOption),
                                 optarg != nullptr ? optarg : "");
  }
  // getopt_long has moved the operands behind the options by now, so they are all that is left
  // from optind on.
  reading.operands.assign(argv + optind, argv + argc);
  return reading;
}

std::optional<int> ProgramCommandLine::answer(const Reading& reading) const {
  std::string text;
  switch (reading.action) {
    case Reading::Action::Run:
      return std::nullopt;
    case Reading::Action::Misuse:
      return misuse(reading.error);
    case Reading::Action::Help:
      text = help_ + "\nReport problems at <" DIAGRAM_REPORT_URL ">.\n";
      break;
    case Reading::Action::Version:
      text = name_ + " " DIAGRAM_VERSION "\n" + Copyright + "\n" + Licence;
      break;
  }
  if (printed(text)) return 0;
  complain(std::string("cannot write to standard output: ") + std::strerror(errno));
  return BadUse;
}

int ProgramCommandLine::misuse(std::string_view error) const {
  complain(error);
  std::fprintf(stderr, "Try '%s --help' for more information.\n", name_.c_str());
  return BadUse;
}

void ProgramCommandLine::complain(std::string_view message) const {
  std::fprintf(stderr, "%s: %s\n", name_.c_str(), platform::printable(message).c_str());
}

std::optional<int> wholeNumberIn(std::string_view text, int least, int most) {
  int value = 0;
  // from_chars skips no blanks and takes no plus sign. "12x" stops before the end, "" and a number
  // too large for int fail, and each gives nullopt.
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc() || end != text.data() + text.size() || value < least || value > most) {
    return std::nullopt;
  }
  return value;
}
