#include "tests/fuzz/script_replay.h"

#include <utility>

#include "app/startup.h"
#include "platform/host/headless_host.h"
#include "platform/host/input_script.h"

ReplayEnd replayScript(std::string_view text, std::size_t maxBoundaries) {
  platform::InputScript script;
  try {
    script = platform::parseInputScript(text);
  } catch (const platform::ScriptError&) {
    return ReplayEnd::Unreadable;
  }
  if (script.boundaries.size() > maxBoundaries) script.boundaries.resize(maxBoundaries);
  platform::HeadlessOptions options;
  options.script = std::move(script);
  platform::useHeadlessHost(std::move(options));
  try {
    runDiagram();
  } catch (const platform::InputEnded&) {
    return ReplayEnd::InputEnded;
  }
  return ReplayEnd::Quit;
}
