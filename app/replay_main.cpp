#include <cstdio>
#include <cstdlib>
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

void savePicture(const platform::Framebuffer& picture, const std::string& path) {
  if (path.empty()) return;
  if (!platform::savePng(picture, path)) failWith("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) failWith("usage: diagram-replay SCRIPT [OUT.png]");
  const std::string out = argc == 3 ? argv[2] : "";
  platform::installTerminateHandler();

  platform::HeadlessOptions options;
  options.script = loadScript(argv[1]);
  // Input that runs out ends the program as closing the window does.
  options.onInputEnd = [out] {
    savePicture(platform::currentHost().picture(), out);
    std::exit(0);
  };
  options.onClose = [out](const platform::Framebuffer& picture) { savePicture(picture, out); };
  platform::useHeadlessHost(std::move(options));
  return runDiagram();
}
