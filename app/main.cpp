#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "app/command_line.h"
#include "app/process_start.h"
#include "app/startup.h"
#include "platform/runtime.h"
#include "platform/session/session_file.h"
#include "platform/session/session_recorder.h"
#include "platform/window/window_host.h"

// The editor in a window; diagram --help tells the options.
namespace {

constexpr int MaxScale = 16;

enum Option { Session, Scale, FullScreen };

const ProgramCommandLine Arguments(
    "diagram",
    "Usage: diagram [OPTION]... [SESSION]\n"
    "Draw lines, rectangles and ellipses with the mouse on a 640x480 screen.\n"
    "\n"
    "  --session FILE  open the drawing that FILE's session left, and keep\n"
    "                  appending what you do to FILE; a SESSION named alone\n"
    "                  is the same\n"
    "  --scale N       show each screen pixel as N by N window pixels (1 to 16,\n"
    "                  as far as the desktop has room; default: the largest\n"
    "                  that fits)\n"
    "  --fullscreen    start in full screen (Alt+Enter switches)\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n"
    "\n"
    "PrintScreen saves the screen as diagram-DATE-TIME.png in the current folder,\n"
    "or in the pictures folder when that is the home folder or / or cannot be\n"
    "written.\n"
    "\n"
    "Exit status: 0 when the editor ends, 1 when the screen cannot be opened,\n"
    "2 for a wrong command line or a session file that cannot be used, 3 when\n"
    "the program ends abnormally (out of memory); ended by SIGHUP, SIGINT or\n"
    "SIGTERM, as that signal ends a program (129, 130 or 143 in a shell).\n",
    {{"session", true}, {"scale", true}, {"fullscreen", false}});

// The options into the window's, and the session's path; the reason when
// one cannot be used. A file named alone is the session, as a desktop's file
// manager opens one.
std::string take(const ProgramCommandLine::Reading& reading, platform::WindowOptions& window,
                 std::string& session) {
  if (reading.operands.size() > 1) return "unexpected argument \"" + reading.operands[1] + "\"";
  for (const auto& [option, value] : reading.options) {
    switch (option) {
      case Session:
        if (value.empty()) return "--session needs a file name";
        session = value;
        break;
      case Scale:
        if (const auto scale = wholeNumberIn(value, 1, MaxScale)) {
          window.scale = *scale;
        } else {
          return "--scale takes a whole number from 1 to " + std::to_string(MaxScale) + ", not \"" + value +
                 "\"";
        }
        break;
      case FullScreen:
        window.fullScreen = true;
        break;
    }
  }
  if (reading.operands.empty()) return "";
  const std::string& named = reading.operands.front();
  if (!session.empty()) return "one session at a time, not \"" + session + "\" and \"" + named + "\"";
  if (named.empty()) return "a session needs a file name";
  session = named;
  return "";
}

// Reads the session so far, which the window replays before anything is
// shown, and keeps the file open to append to; a file made for it goes again
// when no window opens.
bool openSession(const std::string& path, platform::WindowOptions& options) {
  platform::SessionText contents;
  try {
    auto file = platform::SessionFile::open(path, contents);
    // The recorder owns the file until the program ends.
    options.onOpenFailed = [created = file.get()] { created->withdraw(); };
    options.session = platform::keepSession(std::move(file), std::move(contents));
  } catch (const platform::SessionError& error) {
    Arguments.complain(error.what());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  prepareProcess();
  const ProgramCommandLine::Reading reading = Arguments.read(argc, argv);
  if (const auto status = Arguments.answer(reading)) return *status;
  platform::WindowOptions options;
  std::string session;
  if (const std::string wrong = take(reading, options, session); !wrong.empty())
    return Arguments.misuse(wrong);
  platform::installTerminateHandler();
  if (!session.empty() && !openSession(session, options)) return BadUse;
  platform::useWindowHost(std::move(options));
  return runDiagram();
}
