#include <cstdio>
#include <string>
#include <utility>

#include "app/command_line.h"
#include "app/startup.h"
#include "platform/host/session_file.h"
#include "platform/host/session_recorder.h"
#include "platform/runtime.h"
#include "platform/window/window_host.h"

// The editor in a window; diagram --help tells the options.
namespace {

constexpr int BadUse = 2;

// Reads the session so far, which the window replays before anything is
// shown, and keeps the file open to append to.
bool openSession(const std::string& path, platform::WindowOptions& options) {
  platform::SessionText contents;
  try {
    auto file = platform::SessionFile::open(path, contents);
    options.session = platform::keepSession(std::move(file), std::move(contents));
  } catch (const platform::SessionError& error) {
    std::fprintf(stderr, "diagram: %s\n", error.what());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine line = parseCommandLine(argc, argv);
  switch (line.action) {
    case CommandLine::Action::Help:
      std::fputs(usage().c_str(), stdout);
      return 0;
    case CommandLine::Action::Version:
      std::printf("diagram %s\n", DIAGRAM_VERSION);
      return 0;
    case CommandLine::Action::Misuse:
      std::fprintf(stderr, "diagram: %s\n%s", line.error.c_str(), usage().c_str());
      return BadUse;
    case CommandLine::Action::Run:
      break;
  }
  platform::installTerminateHandler();
  platform::WindowOptions options;
  options.scale = line.scale;
  options.fullScreen = line.fullScreen;
  if (!line.session.empty() && !openSession(line.session, options)) return BadUse;
  platform::useWindowHost(std::move(options));
  return runDiagram();
}
