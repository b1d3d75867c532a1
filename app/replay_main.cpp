#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/command_line.h"
#include "app/process_start.h"
#include "app/startup.h"
#include "platform/files/output_file.h"
#include "platform/files/png_file.h"
#include "platform/host/headless_host.h"
#include "platform/runtime.h"
#include "platform/session/input_script.h"
#include "platform/session/read_input_script.h"

// diagram-replay SCRIPT [OUT.png]: the editor on the headless host, fed by
// an input script; the last picture is written to OUT.png.
namespace {

// The picture's name for standard output.
constexpr const char* StandardOutput = "-";

const ProgramCommandLine Arguments(
    "diagram-replay",
    "Usage: diagram-replay [OPTION]... SCRIPT [OUT.png]\n"
    "Runs the editor on SCRIPT's input without a window and writes the last\n"
    "picture, cursor included, to OUT.png; - is standard output. The script's\n"
    "format is in the manual page, diagram-replay(1).\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Exit status: 0 when the script is spent or quits the editor, 1 when the\n"
    "screen cannot be opened, 2 for a wrong command line, a script that cannot\n"
    "be read or a picture that cannot be written, 3 when the program ends\n"
    "abnormally (out of memory).\n",
    {});

[[noreturn]] void failWith(const std::string& message) {
  Arguments.complain(message);
  std::exit(BadUse);
}

platform::InputScript loadScript(const std::string& path) {
  try {
    return platform::readInputScript(path);
  } catch (const platform::ScriptError& error) {
    failWith(error.line > 0 ? path + ": " + error.what() : error.what());
  }
}

// Refused before the script runs: a picture that could only be lost, or a
// script that it would replace.
void checkOutput(const std::string& out, const std::string& script) {
  if (out.empty()) failWith("cannot write \"\": the picture's file name is empty");
  if (out == StandardOutput) return;
  if (const auto accepted = platform::outputAccepted(out); !accepted) {
    failWith("cannot write " + out + ": " + accepted.reason());
  }
  struct stat target {};
  struct stat input {};
  if (::stat(out.c_str(), &target) == 0 && ::stat(script.c_str(), &input) == 0 &&
      input.st_dev == target.st_dev && input.st_ino == target.st_ino) {
    failWith("cannot write " + out + ": it is the script " + script + " itself");
  }
}

void savePicture(const platform::Framebuffer& picture, const std::optional<std::string>& out) {
  if (!out) return;
  auto file = *out == StandardOutput ? platform::standardOutput() : platform::openOutputFile(*out);
  if (!file) failWith("cannot write " + *out + ": " + file.reason());
  if (const auto saved = platform::savePng(picture, **file); !saved) {
    failWith("cannot write " + *out + ": " + saved.reason());
  }
}

}  // namespace

int main(int argc, char** argv) {
  prepareProcess();
  const ProgramCommandLine::Reading reading = Arguments.read(argc, argv);
  if (const auto status = Arguments.answer(reading)) return *status;
  const std::vector<std::string>& operands = reading.operands;
  if (operands.empty()) return Arguments.misuse("no script named");
  if (operands.size() > 2) return Arguments.misuse("unexpected argument \"" + operands[2] + "\"");
  const std::string& script = operands[0];
  const std::optional<std::string> out = operands.size() == 2 ? std::optional(operands[1]) : std::nullopt;
  if (out) checkOutput(*out, script);
  platform::installTerminateHandler();

  platform::HeadlessOptions options;
  options.script = loadScript(script);
  // Input that runs out ends the program as closing the window does.
  options.onInputEnd = [out] {
    savePicture(platform::currentHost().picture(), out);
    std::exit(0);
  };
  options.onClose = [out](const platform::Framebuffer& picture) { savePicture(picture, out); };
  platform::useHeadlessHost(std::move(options));
  return runDiagram();
}
