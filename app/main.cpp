#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/default_drawing.h"
#include "app/drawing_copy.h"
#include "app/picture_drawing.h"
#include "app/process_start.h"
#include "app/program.h"
#include "app/window_program.h"
#include "platform/host/desktop_options.h"
#include "platform/runtime.h"
#include "platform/session/printable.h"
#include "platform/session/session_file.h"
#include "platform/session/session_recorder.h"
#include "platform/window/window_help.h"
#include "platform/window/window_message.h"

// The editor in a window; diagram --help tells the options.
namespace {

constexpr int MaxScale = 16;

enum Option { Session, Scale, FullScreen, New, NoSession, Keys };

const ProgramCommandLine Arguments(
    "diagram",
    "Usage: diagram [OPTION]... [SESSION]\n"
    "Draw " DIAGRAM_DRAWS
    " with the mouse on a 640x480 screen.\n"
    "The drawing is kept in ~/.local/share/diagram/drawing.diagram (in\n"
    "$XDG_DATA_HOME/diagram when that is set) unless a session is named.\n"
    "\n"
    "  --session FILE  open the drawing that FILE's session left, and keep\n"
    "                  appending what you do to FILE; a SESSION named alone\n"
    "                  is the same; a PNG or SVG that the editor saved opens\n"
    "                  as a new session beside the drawing, printed\n"
    "  --new           start afresh: the old drawing is kept beside it under\n"
    "                  a name with the date and time, printed\n"
    "  --no-session    keep nothing of the drawing (for scripts)\n"
    "  --keys          show the keys and the mouse in a window (without a\n"
    "                  display, on standard output) and exit; F1 shows it too\n"
    "  --scale N       show each screen pixel as N by N window pixels (1 to 16,\n"
    "                  as far as the desktop has room; default: the largest\n"
    "                  that fits)\n"
    "  --fullscreen    start in full screen (Alt+Enter switches)\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n"
    "\n"
    "PrintScreen saves the screen as diagram-DATE-TIME.png in the current folder,\n"
    "or in the pictures folder when that is the home folder or / or cannot be\n"
    "written; Shift+PrintScreen saves the drawing there as diagram-DATE-TIME.svg\n"
    "and .png, without the cursor, each carrying the session.\n"
    "\n"
    "Exit status: 0 when the editor ends, 1 when the screen cannot be opened,\n"
    "2 for a wrong command line or a session file that cannot be used, 3 when\n"
    "the program ends abnormally (out of memory); ended by SIGHUP, SIGINT or\n"
    "SIGTERM, as that signal ends a program (129, 130 or 143 in a shell).\n",
    {{"session", true},
     {"scale", true},
     {"fullscreen", false},
     {"new", false},
     {"no-session", false},
     {"keys", false}});

// Which session the drawing is kept in: the one named, else the default
// one; none with --no-session.
struct SessionChoice {
  std::string path;
  bool fresh = false;
  bool none = false;
  // The file opened, whose text the pictures carry; owned by the window's
  // recorder, which keeps it while the window is open.
  const platform::SessionFile* kept = nullptr;
};

// The options into the window's, and the session's path; the reason when
// one cannot be used. A file named alone is the session, as a desktop's file
// manager opens one.
std::string take(const ProgramCommandLine::Reading& reading, platform::DesktopOptions& window,
                 SessionChoice& choice) {
  std::string& session = choice.path;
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
      case New:
        choice.fresh = true;
        break;
      case NoSession:
        choice.none = true;
        break;
      case Keys:
        break;
    }
  }
  if (!reading.operands.empty()) {
    const std::string& named = reading.operands.front();
    if (!session.empty()) return "one session at a time, not \"" + session + "\" and \"" + named + "\"";
    if (named.empty()) return "a session needs a file name";
    session = named;
  }
  if (choice.none && choice.fresh) return "--no-session keeps nothing to start afresh: not with --new";
  if (choice.none && !session.empty())
    return "--no-session keeps nothing: not with the session \"" + session + "\"";
  return "";
}

bool asked(const ProgramCommandLine::Reading& reading, Option option) {
  for (const auto& given : reading.options) {
    if (given.first == static_cast<std::size_t>(option)) return true;
  }
  return false;
}

int showKeys() {
  if (platform::showHelpWindow()) return 0;
  std::fputs(platform::keysAndMouse().c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : BadUse;
}

// Shown where a user who started the program from the desktop looks too, a
// message window, since there is no terminal there.
int refuse(const std::string& reason) {
  Arguments.complain(reason);
  platform::showStartRefusal("diagram: " + platform::printable(reason));
  return BadUse;
}

// As the editor says it when its screen cannot be opened, and in a message
// window too.
int cannotShowWindow(const HostRefusal& refused) {
  std::printf("%s\n", refused.reason.c_str());
  std::fflush(stdout);
  platform::showStartRefusal(refused.reason);
  return refused.status;
}

// The session has a drawing, which --new keeps under another name, printed;
// an empty one is simply begun again.
void startAfresh(std::unique_ptr<platform::SessionFile>& file, platform::SessionText& contents,
                 const std::string& path) {
  if (platform::sizeOf(contents.script).steps == 0) return;
  // Moved while its lock is held, so that a program holding it is never
  // left with a file moved away.
  const platform::Result<std::string> aside = default_drawing::putAside(path);
  if (!aside) throw platform::SessionError(path + ": cannot keep the old drawing: " + aside.reason());
  std::printf("%s\n", aside->c_str());
  std::fflush(stdout);
  file.reset();
  contents = {};
  file = platform::SessionFile::open(path, contents);
}

// Reads the session so far, which the window replays before anything is
// shown, and keeps the file open to append to; a file made for it goes again
// when no window opens. Returns why it cannot be used; empty when it can.
std::string openSession(SessionChoice& choice, platform::DesktopOptions& options) {
  std::string path = choice.path;
  const bool fromPicture = !path.empty() && picture_drawing::isPicture(path);
  if (fromPicture && choice.fresh) return path + " opens as a new session already: not with --new";
  if (fromPicture) {
    const platform::Result<std::string> opened = picture_drawing::open(path);
    if (!opened) return opened.reason();
    std::printf("%s\n", opened->c_str());
    std::fflush(stdout);
    path = *opened;
  }
  if (path.empty()) {
    const platform::Result<std::string> kept = default_drawing::path();
    if (!kept) return kept.reason();
    path = *kept;
  }
  platform::SessionText contents;
  try {
    auto file = platform::SessionFile::open(path, contents);
    if (choice.fresh) startAfresh(file, contents, path);
    // Made from the picture for this start, it goes with it.
    if (fromPicture) file->madeForThisStart();
    choice.kept = file.get();
    options.session = platform::keepSession(std::move(file), std::move(contents));
    options.sessionPath = path;
  } catch (const platform::SessionError& error) {
    return error.what();
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  prepareProcess();
  // As given: the reading puts the options first.
  std::vector<char*> given(argv, argv + argc + 1);
  const ProgramCommandLine::Reading reading = Arguments.read(argc, argv);
  if (const auto status = Arguments.answer(reading)) return *status;
  if (asked(reading, Keys)) return showKeys();
  platform::DesktopOptions options;
  options.help = [] { platform::openHelpWindow("/proc/self/exe"); };
  SessionChoice session;
  if (const std::string wrong = take(reading, options, session); !wrong.empty())
    return Arguments.misuse(wrong);
  const HostRefusal host = takeWindowHost(given.data());
  if (host.status == BadUse) return Arguments.misuse(host.reason);
  if (host.status != 0) return cannotShowWindow(host);
  platform::installTerminateHandler();
  if (!session.none) {
    if (const std::string refused = openSession(session, options); !refused.empty()) return refuse(refused);
  }
  static const Drawing* drawing = nullptr;
  options.drawing = [file = session.kept] { return drawingCopy(*drawing, file); };
  installWindowHost(std::move(options));
  Program program;
  drawing = &program.editor().document();
  program.run();
  return 0;
}
