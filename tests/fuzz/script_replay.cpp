#include "tests/fuzz/script_replay.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "app/startup.h"
#include "platform/host/headless_host.h"
#include "platform/session/input_script.h"
#include "platform/session/script_line.h"
#include "platform/session/session_text.h"

namespace {

// A broken promise of the session reader ends the run as a crash would, so
// that the fuzzer keeps the input.
void mustHold(bool promise, const char* what) {
  if (promise) return;
  std::fprintf(stderr, "session reader: %s\n", what);
  std::abort();
}

bool sameSteps(const platform::InputScript& a, const platform::InputScript& b) {
  if (a.boundaries.size() != b.boundaries.size()) return false;
  for (std::size_t i = 0; i < a.boundaries.size(); ++i) {
    if (a.boundaries[i].empty() != b.boundaries[i].empty()) return false;
    if (!a.boundaries[i].empty() &&
        platform::scriptLine(a.boundaries[i]) != platform::scriptLine(b.boundaries[i]))
      return false;
  }
  return true;
}

// Text that a session could begin with is read as a program opening it
// does, a last line cut short included; with any part of its repair
// appended it must read the same, once all of it is appended with nothing
// more to repair, and as a script too. Any other text is a script.
std::optional<platform::InputScript> readText(std::string_view text) {
  try {
    platform::SessionText read = platform::readSession(text, "fuzzed");
    for (std::size_t written = 0; written < read.repair.size(); ++written) {
      const std::string partly = std::string(text) + read.repair.substr(0, written);
      mustHold(sameSteps(read.script, platform::readSession(partly, "partly repaired").script),
               "a session partly repaired reads otherwise");
    }
    const std::string repaired = std::string(text) + read.repair;
    const platform::SessionText again = platform::readSession(repaired, "repaired");
    mustHold(again.repair.empty() && again.warning.empty(), "a repaired session needs repairing again");
    mustHold(sameSteps(read.script, again.script), "a repaired session reads otherwise");
    mustHold(sameSteps(read.script, platform::parseInputScript(repaired)),
             "a repaired session replays otherwise");
    return std::move(read.script);
  } catch (const platform::SessionError&) {
  }
  try {
    return platform::parseInputScript(text);
  } catch (const platform::ScriptError&) {
    return std::nullopt;
  }
}

}  // namespace

ReplayEnd replayScript(std::string_view text, std::size_t maxBoundaries) {
  std::optional<platform::InputScript> script = readText(text);
  if (!script) return ReplayEnd::Unreadable;
  if (script->boundaries.size() > maxBoundaries) script->boundaries.resize(maxBoundaries);
  platform::HeadlessOptions options;
  options.script = std::move(*script);
  platform::useHeadlessHost(std::move(options));
  try {
    runDiagram();
  } catch (const platform::InputEnded&) {
    return ReplayEnd::InputEnded;
  }
  return ReplayEnd::Quit;
}
