/*
 * Runs the whole editor in the test's own process on a headless host and looks at its screen
 * between pieces of input. run() gives the host the first piece; the end-of-input callback then
 * checks the framebuffer and schedules the next one, or after the last throws InputEnded through
 * runDiagram(). At least one then() has to come before run(), which reads pieces.front().
 */
#include "tests/app/program_session.h"

#include "app/startup.h"
#include "platform/host/headless_host.h"
#include "platform/session/input_script.h"

std::set<Pixel> pixelsOf(const platform::Framebuffer& screen, std::uint8_t value) {
  std::set<Pixel> found;
  for (int y = 0; y < platform::ScreenHeight; ++y) {
    for (int x = 0; x < platform::ScreenWidth; ++x) {
      if (screen.at(x, y) == value) found.emplace(x, y);
    }
  }
  return found;
}

std::set<std::uint8_t> valuesOn(const platform::Framebuffer& screen) {
  return {screen.pixels.begin(), screen.pixels.end()};
}

ProgramSession& ProgramSession::then(std::string script, Check check) {
  pieces.push_back({std::move(script), std::move(check)});
  return *this;
}

ProgramSession::Outcome ProgramSession::run() {
  Outcome outcome;
  platform::HeadlessOptions options;
  options.script = platform::parseInputScript(pieces.front().script);
  options.onInputEnd = [this, &outcome] {
    auto& host = static_cast<platform::HeadlessHost&>(platform::currentHost());
    // The count goes up before the check, so from here on it is the next piece's index.
    const Piece& spent = pieces[outcome.piecesSpent++];
    if (spent.check) spent.check(host.framebuffer());
    // Ending the input unwinds start-up, which takes everything down.
    if (outcome.piecesSpent == pieces.size()) throw platform::InputEnded{};
    host.schedule(platform::parseInputScript(pieces[outcome.piecesSpent].script));
  };
  options.onClose = [&outcome](const platform::Framebuffer& picture) { outcome.lastPicture = picture; };
  platform::useHeadlessHost(std::move(options));
  try {
    outcome.exitStatus = runDiagram();
  } catch (const platform::InputEnded&) {
  }
  return outcome;
}
