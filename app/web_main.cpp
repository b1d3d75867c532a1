#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "app/drawing_export.h"
#include "app/startup.h"
#include "platform/runtime.h"
#include "platform/session/printable.h"
#include "platform/session/session_recorder.h"
#include "platform/web/web_export.h"
#include "platform/web/web_host.h"
#include "platform/web/web_session.h"

// The editor in a browser page; the page passes --session NAME when its
// address asks for a session (?session=NAME), and --check-session NAME to
// learn whether a file's text would open, before it keeps anything of it;
// --export NAME replays the session without a screen and hands the page
// its drawing, so that the editor the user draws in is never disturbed;
// --view NAME shows the session as it is kept, taking no input and keeping
// nothing, while another tab has it.
namespace {

constexpr int BadUse = 2;

// Reads the session so far, which the page replays before anything is shown.
bool openSession(std::string_view name, platform::WebOptions& options) {
  auto kept = platform::WebSession::open(name);
  if (!kept) {
    platform::sayOnStderr(kept.reason());
    return false;
  }
  options.session = std::move(*kept);
  return true;
}

// Whether the session would open: its status.
int checkSession(std::string_view name) {
  const auto checked = platform::WebSession::check(name);
  if (checked) return 0;
  platform::sayOnStderr(checked.reason());
  return BadUse;
}

[[noreturn]] void exportSession(std::string_view name) {
  auto kept = platform::WebSession::open(name);
  if (!kept) {
    platform::sayOnStderr(kept.reason());
    std::exit(BadUse);
  }
  exportDrawing(std::move(kept->opening), platform::handExportOver);
}

}  // namespace

int main(int argc, char** argv) {
  platform::installTerminateHandler();
  platform::WebOptions options;
  if (argc == 3 && std::string_view(argv[1]) == "--check-session") std::exit(checkSession(argv[2]));
  if (argc == 3 && std::string_view(argv[1]) == "--export") exportSession(argv[2]);
  const bool viewing = argc == 3 && std::string_view(argv[1]) == "--view";
  if (argc == 3 && (viewing || std::string_view(argv[1]) == "--session") && !openSession(argv[2], options))
    std::exit(BadUse);
  options.viewOnly = viewing;
  platform::useWebHost(std::move(options));
  // Once the loop has awaited an event, returning from main no longer ends
  // the program; exit does, and the page hears of it.
  std::exit(runDiagram());
}
