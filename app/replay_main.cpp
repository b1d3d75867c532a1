#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "app/startup.h"
#include "platform/host/headless_host.h"
#include "platform/host/input_script.h"
#include "platform/host/png_file.h"
#include "platform/runtime.h"

// diagram-replay SCRIPT [OUT.png]: the editor on the headless host, fed by
// an input script; the last picture is written to OUT.png.
namespace {

constexpr int BadInput = 2;
constexpr const char* Usage =
    "usage: diagram-replay SCRIPT [OUT.png]\n"
    "Runs the editor on SCRIPT's input (docs/input-script.md) without a window\n"
    "and writes the last picture, cursor included, to OUT.png.";

[[noreturn]] void failWith(const std::string& message) {
  std::fprintf(stderr, "diagram-replay: %s\n", message.c_str());
  std::exit(BadInput);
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
  struct stat target {};
  if (::stat(out.c_str(), &target) != 0) return;
  if (S_ISDIR(target.st_mode)) failWith("cannot write " + out + ": " + std::strerror(EISDIR));
  struct stat input {};
  if (::stat(script.c_str(), &input) == 0 && input.st_dev == target.st_dev && input.st_ino == target.st_ino) {
    failWith("cannot write " + out + ": it is the script " + script + " itself");
  }
}

void savePicture(const platform::Framebuffer& picture, const std::optional<std::string>& out) {
  if (!out) return;
  std::string reason;
  if (!platform::savePng(picture, *out, &reason)) failWith("cannot write " + *out + ": " + reason);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::printf("%s\n", Usage);
    return 0;
  }
  if (argc < 2 || argc > 3) failWith("usage: diagram-replay SCRIPT [OUT.png]");
  const std::string script = argv[1];
  const std::optional<std::string> out = argc == 3 ? std::optional<std::string>(argv[2]) : std::nullopt;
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
