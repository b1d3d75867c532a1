/*
 * Replays an input script through a whole Program and writes what the editor shows or holds at the
 * end. main settles the options and refuses a bad OUT before it reads the script, then keeps the
 * compressed script text in the static output, which the host's callbacks share. A run ends in one
 * of two ways: the input runs out and onInputEnd saves and exits, or run() returns and main saves
 * the drawing, a PNG being left to onClose. savePicture and saveDrawing each pass over the other's
 * format, so calling both writes at most one picture.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/command_line.h"
#include "app/drawing_svg.h"
#include "app/process_start.h"
#include "app/program.h"
#include "platform/files/base64.h"
#include "platform/files/output_file.h"
#include "platform/files/picture_session.h"
#include "platform/files/png_file.h"
#include "platform/host/headless_host.h"
#include "platform/runtime.h"
#include "platform/session/input_script.h"
#include "platform/session/read_input_script.h"

// diagram-replay SCRIPT [OUT]: the editor on the headless host, fed by an
// input script (or the session a picture carries); the last picture is
// written to OUT as a PNG, or the drawing as an SVG.
namespace {

// The picture's name for standard output.
constexpr const char* StandardOutput = "-";

// In the order of the option table given to Arguments below, since take() switches on these
// numbers; a new option goes at the same place in both.
enum Option { Format, Scale, NoCursor };

const ProgramCommandLine Arguments(
    "diagram-replay",
    "Usage: diagram-replay [OPTION]... SCRIPT [OUT]\n"
    "Runs the editor on SCRIPT's input without a window and writes the last\n"
    "picture, cursor included, to OUT as a PNG, or the drawing as an SVG when\n"
    "OUT ends in .svg; - is standard output. Either carries the script, so\n"
    "that it opens again: SCRIPT may be such a picture. The script's format\n"
    "is in the manual page, diagram-replay(1).\n"
    "\n"
    "  --format FORMAT  png or svg, whatever OUT's name\n"
    "  --scale N        each screen pixel as N by N pixels of the PNG, or the\n"
    "                   SVG's size N times the screen's (1 to 16; default 1)\n"
    "  --no-cursor      leave the mouse cursor out of the PNG\n"
    "  --help           print this help and exit\n"
    "  --version        print the version and exit\n"
    "\n"
    "Exit status: 0 when the script is spent or quits the editor, 1 when the\n"
    "screen cannot be opened, 2 for a wrong command line, a script that cannot\n"
    "be read or a picture that cannot be written, 3 when the program ends\n"
    "abnormally (out of memory).\n",
    {{"format", true}, {"scale", true}, {"no-cursor", false}});

// What is written at the end, and how.
struct Output {
  // Absent when no OUT is named: the script still runs, but nothing is saved.
  std::optional<std::string> path;
  bool svg = false;
  bool cursor = true;
  int scale = 1;
  std::string session;  // compressed, or empty when the picture carries none
};

// Marked as not returning because scriptText and parsed end in it without a return value.
[[noreturn]] void failWith(const std::string& message) {
  Arguments.complain(message);
  std::exit(BadUse);
}

// The script's text: a picture's is the session it carries.
std::string scriptText(const std::string& path) {
  try {
    std::string text = platform::readScriptText(path);
    if (!platform::looksLikePicture(text)) return text;
    // The text read above served only to recognise the picture; its session is taken from the file
    // by path, with the script size limit passed along.
    platform::Result<std::string> carried = platform::carriedSession(path, platform::MaxScriptBytes);
    if (!carried) failWith("cannot replay " + path + ": " + carried.reason());
    return std::move(*carried);
  } catch (const platform::ScriptError& error) {
    failWith(error.what());
  }
}

// An error with a line number gets the script's path in front; one without is reported as it
// stands.
platform::InputScript parsed(const std::string& path, const std::string& text) {
  try {
    return platform::parseInputScript(text);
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
  // Device and inode are compared, not names, so a link or another spelling of the script's path
  // is caught too. An OUT that does not exist yet fails the first stat and passes.
  struct stat target {};
  struct stat input {};
  if (::stat(out.c_str(), &target) == 0 && ::stat(script.c_str(), &input) == 0 &&
      input.st_dev == target.st_dev && input.st_ino == target.st_ino) {
    failWith("cannot write " + out + ": it is the script " + script + " itself");
  }
}

// The caller owns the file returned; a failure to open ends the program here, so callers need no
// check.
std::unique_ptr<platform::OutputFile> openOutput(const std::string& path) {
  auto file = path == StandardOutput ? platform::standardOutput() : platform::openOutputFile(path);
  if (!file) failWith("cannot write " + path + ": " + file.reason());
  return std::move(*file);
}

void savePicture(const platform::Framebuffer& picture, const Output& output) {
  if (!output.path || output.svg) return;
  const auto file = openOutput(*output.path);
  if (const auto saved = platform::savePng(picture, *file, {output.scale, output.session}); !saved) {
    failWith("cannot write " + *output.path + ": " + saved.reason());
  }
}

void saveDrawing(const Drawing& drawing, const Output& output) {
  if (!output.path || !output.svg) return;
  // The SVG is text, so the session goes in as base64, while savePng takes the compressed bytes.
  // The text is complete before OUT is opened.
  const std::string text = drawingSvg(drawing, platform::base64(output.session), output.scale);
  const auto file = openOutput(*output.path);
  // The commit is tried only after a full write; a failure of either is reported with the file's
  // own reason.
  if (!file->write(text.data(), text.size()) || !file->commit()) {
    failWith("cannot write " + *output.path + ": " + file->reason());
  }
}

// The options into output; the reason when one cannot be used.
std::string take(const ProgramCommandLine::Reading& reading, Output& output) {
  // Remembers that --format was given, so that OUT's name cannot override it: --format png with
  // a.svg writes a PNG. A repeated option overwrites the earlier value.
  bool formatChosen = false;
  for (const auto& [option, value] : reading.options) {
    switch (option) {
      case Format:
        if (value != "png" && value != "svg") return "--format takes png or svg, not \"" + value + "\"";
        output.svg = value == "svg";
        formatChosen = true;
        break;
      case Scale:
        if (const auto scale = wholeNumberIn(value, 1, platform::PngForm::LargestScale)) {
          output.scale = *scale;
        } else {
          return "--scale takes a whole number from 1 to " + std::to_string(platform::PngForm::LargestScale) +
                 ", not \"" + value + "\"";
        }
        break;
      case NoCursor:
        output.cursor = false;
        break;
    }
  }
  // The match is exact, so a name such as a.SVG or - gives a PNG unless --format says svg.
  if (!formatChosen && output.path) output.svg = output.path->ends_with(".svg");
  return "";
}

platform::Framebuffer shown(const Output& output) {
  const platform::Host& host = platform::currentHost();
  return output.cursor ? host.picture() : host.framebuffer();
}

}  // namespace

int main(int argc, char** argv) {
  prepareProcess();
  const ProgramCommandLine::Reading reading = Arguments.read(argc, argv);
  if (const auto status = Arguments.answer(reading)) return *status;
  const std::vector<std::string>& operands = reading.operands;
  if (operands.empty()) return Arguments.misuse("no script named");
  if (operands.size() > 2) return Arguments.misuse("unexpected argument \"" + operands[2] + "\"");
  // Static because the callbacks below capture nothing and reach it directly.
  static Output output;
  // Set before take(), which reads the path's ending to choose the format.
  output.path = operands.size() == 2 ? std::optional(operands[1]) : std::nullopt;
  if (const std::string wrong = take(reading, output); !wrong.empty()) return Arguments.misuse(wrong);
  const std::string& script = operands[0];
  if (output.path) checkOutput(*output.path, script);
  platform::installTerminateHandler();

  // Kept beside the parsed script because the new picture carries this text. For a picture as
  // SCRIPT it is the carried session, so replaying pictures does not nest them.
  const std::string text = scriptText(script);
  platform::HeadlessOptions options;
  options.script = parsed(script, text);
  if (output.path) {
    platform::Result<std::string> compressed = platform::compressedSession(text);
    if (compressed) {
      output.session = std::move(*compressed);
    } else {
      // Only a warning: the session stays empty and the picture is still written.
      Arguments.complain(*output.path + " carries no session: " + compressed.reason());
    }
  }
  static const Drawing* drawing = nullptr;
  // Input that runs out ends the program as closing the window does.
  options.onInputEnd = [] {
    saveDrawing(*drawing, output);
    savePicture(shown(output), output);
    // std::exit does not destroy main's local program, so both saves must come before it.
    std::exit(0);
  };
  // Asks the host again through shown() instead of using the picture passed in, so that
  // --no-cursor is honoured.
  options.onClose = [](const platform::Framebuffer& /*picture*/) { savePicture(shown(output), output); };
  platform::useHeadlessHost(std::move(options));
  Program program;
  // Points into the editor that program owns, and must be set before run(), since onInputEnd
  // dereferences it.
  drawing = &program.editor().document();
  program.run();
  saveDrawing(*drawing, output);
  return 0;
}
