#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A program's command line, read as GNU programs read theirs (getopt_long):
// long options anywhere before "--", --help and --version in every program,
// and a wrong one answered with a pointer to --help.
class ProgramCommandLine final {
 public:
  struct Option {
    const char* name;
    bool takesValue;
  };
  // What the command line says.
  struct Reading {
    enum class Action { Run, Help, Version, Misuse };
    Action action = Action::Run;
    // For Run: each option given, by its index in the program's options,
    // with its value.
    std::vector<std::pair<std::size_t, std::string>> options;
    std::vector<std::string> operands;
    std::string error;  // for Misuse
  };

  // name: as messages begin; help: the text of --help, ending in a line end;
  // options: the program's own, beside --help and --version.
  ProgramCommandLine(std::string name, std::string help, std::vector<Option> options);

  Reading read(int argc, char** argv) const;
  // Prints what Help, Version and Misuse ask for and returns the exit status
  // (2 for a misuse, or for a help or version that could not be written);
  // nullopt for Run.
  std::optional<int> answer(const Reading& reading) const;
  // A command line that reads but cannot be used: the error, the pointer to
  // --help, and the exit status for it, 2.
  int misuse(std::string_view error) const;
  // "NAME: message" on standard error, its control bytes written out.
  void complain(std::string_view message) const;

 private:
  std::string name_;
  std::string help_;
  std::vector<Option> options_;
};

// A whole number from least to most, written as nothing else; nullopt
// otherwise.
std::optional<int> wholeNumberIn(std::string_view text, int least, int most);

// The exit status of a command line that is wrong, or a file that cannot be
// used.
inline constexpr int BadUse = 2;
