#include "platform/window/window_help.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/host/tool_keys.h"
#include "platform/window/window_message.h"

namespace platform {

namespace {

// "Alt+L: the line tool", a line for each tool.
std::string toolKeys() {
  std::string lines;
  for (const ToolKey& tool : ToolKeys) {
    lines += std::string(tool.key) + ": the " + std::string(tool.name) + " tool\n";
  }
  return lines;
}

}  // namespace

const std::string& keysAndMouse() {
  static const std::string text =
      "Keys\n" + toolKeys() +
      "Esc: puts the tool away; with no tool, quits\n"
      "Alt+Enter: full screen on and off\n"
      "PrintScreen: saves the screen as a picture\n"
      "Shift+PrintScreen: saves the drawing as SVG and PNG, carrying the session\n"
      "F1: this help\n"
      "\n"
      "Mouse\n"
      "With a line, rectangle or ellipse tool (a cross-hair): press the left\n"
      "button, drag and release to make one element; the tool is then put away.\n"
      "With the selection tool (a hand): press on an element to select it;\n"
      "drag to move every selected element; drag a yellow handle to reshape\n"
      "its element. Esc hides the handles.\n"
      "\n"
      "The drawing is kept as you go, and comes back at the next start;\n"
      "diagram --new starts afresh and keeps the old one (man diagram).\n";
  return text;
}

bool showHelpWindow() { return showMessageWindow(MessageKind::Information, HelpTitle, keysAndMouse()); }

// A message window would hold up the editor's own until it closed: the
// help runs as a program of its own, waited for by a thread, so that it
// leaves no zombie.
void openHelpWindow(const std::string& program) {
  const char* arguments[] = {program.c_str(), "--keys", nullptr};
  // With every signal at its default and none blocked, whatever the
  // editor's threads hold.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t helper = 0;
  const int failed = posix_spawn(&helper, program.c_str(), nullptr, &attributes,
                                 const_cast<char* const*>(arguments), environ);
  posix_spawnattr_destroy(&attributes);
  if (failed == 0) std::thread([helper] { waitpid(helper, nullptr, 0); }).detach();
}

}  // namespace platform
