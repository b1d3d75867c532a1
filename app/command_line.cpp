#include "app/command_line.h"

#include <getopt.h>

#include <charconv>
#include <string_view>

namespace {

constexpr int MaxScale = 16;

enum Option { Session = 256, Scale, FullScreen, Help, Version };

constexpr option Options[] = {
    {"session", required_argument, nullptr, Session}, {"scale", required_argument, nullptr, Scale},
    {"fullscreen", no_argument, nullptr, FullScreen}, {"help", no_argument, nullptr, Help},
    {"version", no_argument, nullptr, Version},       {nullptr, 0, nullptr, 0},
};

CommandLine misuse(std::string error) {
  CommandLine line;
  line.action = CommandLine::Action::Misuse;
  line.error = std::move(error);
  return line;
}

bool readScale(std::string_view text, int& scale) {
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), scale);
  return failure == std::errc() && end == text.data() + text.size() && scale >= 1 && scale <= MaxScale;
}

// What getopt_long refused; optopt tells which case it was.
std::string complaint(const char* argument) {
  if (optopt >= Session) {
    const option& refused = Options[optopt - Session];
    return std::string("--") + refused.name +
           (refused.has_arg == no_argument ? " takes no value" : " needs a value");
  }
  if (optopt != 0) return std::string("unknown option -") + static_cast<char>(optopt);
  return std::string("unknown option ") + argument;
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  // getopt_long prints its own complaint; the caller prints one with the usage.
  opterr = 0;
  optind = 0;
  for (int option; (option = getopt_long(argc, argv, "", Options, nullptr)) != -1;) {
    switch (option) {
      case Session:
        if (*optarg == '\0') return misuse("--session needs a file name");
        line.session = optarg;
        break;
      case Scale:
        if (!readScale(optarg, line.scale)) {
          return misuse("--scale takes a whole number from 1 to " + std::to_string(MaxScale) + ", not \"" +
                        optarg + "\"");
        }
        break;
      case FullScreen:
        line.fullScreen = true;
        break;
      case Help:
        line.action = CommandLine::Action::Help;
        return line;
      case Version:
        line.action = CommandLine::Action::Version;
        return line;
      default:
        return misuse(complaint(argv[optind - 1]));
    }
  }
  if (optind < argc) return misuse(std::string("unexpected argument \"") + argv[optind] + "\"");
  return line;
}

std::string usage() {
  return "Usage: diagram [OPTION]...\n"
         "Draw lines, rectangles and ellipses with the mouse on a 640x480 screen.\n"
         "\n"
         "  --session FILE  open the drawing that FILE's session left, and keep\n"
         "                  appending what you do to FILE\n"
         "  --scale N       show each screen pixel as N by N window pixels (1 to 16;\n"
         "                  default: the largest that fits the desktop)\n"
         "  --fullscreen    start in full screen (Alt+Enter switches)\n"
         "  --help          print this help and exit\n"
         "  --version       print the version and exit\n"
         "\n"
         "PrintScreen saves the screen as diagram-DATE-TIME.png in the current folder.\n"
         "Exit status: 0 when the editor ends, 1 when the screen cannot be opened,\n"
         "2 for a wrong command line or a session file that cannot be used.\n";
}
