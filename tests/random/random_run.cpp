/*
 * Drives whole-program sessions with random input and checks the editor and the screen between
 * passes. run starts sessions until a check fails or the steps are spent; each builds a Program
 * whose application calls betweenPasses from isDone, so the effect of one boundary is checked
 * before the next is applied to the host. The invariants come first, then the screen, then the
 * caller's afterPass, and the first problem ends the run through fail. The counts in result_ run
 * on across sessions, while the script, the session's steps and the oracle start afresh.
 */
#include "tests/random/random_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/program.h"
#include "editor/creation_tool.h"
#include "model/ellipse.h"
#include "tests/random/watched_application.h"
#include "tests/support/picture.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr int ShownLines = 12;
constexpr long FullScanInterval = 64;

// With 7 for an element and 62 for a handle, the values without an outline are 0, 7, 62 and 7 ^ 62
// = 57. An outline's 60 crossing an element gives 60 ^ 7 = 59, which is none of the four.
bool carriesOutline(std::uint8_t value) {
  // The element's, the handles' and the outline's values are independent
  // bit patterns: a pixel holds the outline's exactly when it is outside
  // the span of the other two.
  return value != 0 && value != ElementValue && value != HandleValue && value != (ElementValue ^ HandleValue);
}

// No tool and a tool of another kind both come out of the cast as null, so neither counts as
// dragging.
bool dragging(const DiagramEditor& editor) {
  const auto* creating = dynamic_cast<const CreationTool*>(editor.currentTool());
  return creating != nullptr && creating->currentState() == CreationTool::Dragging;
}

bool holdsEllipse(const DiagramEditor& editor) {
  const std::vector<const Element*> elements = elementsOf(editor);
  return std::any_of(elements.begin(), elements.end(),
                     [](const Element* element) { return dynamic_cast<const Ellipse*>(element) != nullptr; });
}

// A patch of the screen, one character a pixel: '.' background, '#' an
// element, 'h' a handle square, 'o' an outline, '+' where they cross.
std::string patch(const platform::Framebuffer& screen, int left, int top, int width, int height) {
  std::string text;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      const std::uint8_t value = screen.at(x, y);
      text += value == 0              ? '.'
              : value == ElementValue ? '#'
              : value == HandleValue  ? 'h'
              : value == OutlineValue ? 'o'
                                      : '+';
    }
    text += '\n';
  }
  return text;
}

std::string firstDifference(const platform::Framebuffer& actual, const platform::Framebuffer& expected) {
  for (int y = 0; y < platform::ScreenHeight; ++y) {
    for (int x = 0; x < platform::ScreenWidth; ++x) {
      if (actual.at(x, y) == expected.at(x, y)) continue;
      // The patch is 17 by 9 pixels around the differing one, pushed inwards at the edges so that
      // it never reads outside the screen: x = 3 gives left = 0, not -5.
      const int left = std::clamp(x - 8, 0, platform::ScreenWidth - 17);
      const int top = std::clamp(y - 4, 0, platform::ScreenHeight - 9);
      std::ostringstream text;
      text << "screen " << x << "," << y << " holds " << int{actual.at(x, y)} << ", expected "
           << int{expected.at(x, y)} << "; " << differingPixels(actual, expected) << " pixels differ. From "
           << left << "," << top << ", actual:\n"
           << patch(actual, left, top, 17, 9) << "expected:\n"
           << patch(expected, left, top, 17, 9);
      return text.str();
    }
  }
  return "";
}

}  // namespace

RandomRun::RandomRun(RandomRunSettings settings)
    : settings_(settings), input_(settings.seed, settings.ellipsePercent) {}

RandomRunResult RandomRun::run() {
  while (result_.failure.empty() && result_.steps < settings_.steps) runSession();
  return result_;
}

void RandomRun::runSession() {
  platform::HeadlessOptions options;
  options.onInputEnd = [] {};
  host_ = &platform::useHeadlessHost(std::move(options));
  // The new host has a new framebuffer, so a picture kept from the last session would be compared
  // with a screen that never showed it.
  oracle_ = ScreenOracle{};
  invariants_.restart();
  script_.clear();
  sessionSteps_ = 0;
  ++result_.sessions;

  Program program([this](DiagramEditor& editor, Display* display) {
    return std::make_unique<WatchedApplication>(editor, display,
                                                [this, &editor] { return betweenPasses(editor); });
  });
  // Stopped means that betweenPasses returned false; any other value counts as the program
  // quitting by itself, after which run may start another session.
  if (program.run() != WatchedApplication::Stopped) ++result_.quits;
}

bool RandomRun::betweenPasses(DiagramEditor& editor) {
  std::string problem = invariants_.check(editor);
  if (problem.empty()) problem = screenProblem(editor);
  if (problem.empty() && settings_.afterPass) problem = settings_.afterPass(*host_);
  if (!problem.empty()) {
    fail(problem);
    return false;
  }
  result_.mostElements = std::max(result_.mostElements, elementsOf(editor).size());
  // WatchedApplication asks the editor again right after this, so the loop ends with the editor's
  // own value and no boundary is counted that no pass would read.
  if (editor.isDone() != 0) return true;
  // Comes after the checks, so that the last boundary applied is checked too before the session
  // stops.
  if (result_.steps >= settings_.steps || sessionSteps_ >= settings_.stepsPerSession) return false;
  const platform::MouseDriver& driver = host_->mouse();
  RandomInput::Boundary boundary = input_.next(
      editor, Point(static_cast<std::int16_t>(driver.x()), static_cast<std::int16_t>(driver.y())));
  host_->apply(boundary.steps);
  // Recorded before the pass runs: a problem found at the next call then has the boundary that led
  // to it in the script.
  script_.push_back(std::move(boundary.line));
  ++result_.steps;
  ++sessionSteps_;
  return true;
}

std::string RandomRun::screenProblem(const DiagramEditor& editor) {
  if (!holdsEllipse(editor)) {
    ++result_.comparedSteps;
    // The oracle is left alone while the drawing holds an ellipse; its next update takes all the
    // changes since as one difference.
    oracle_.update(figuresOnScreen(editor));
    if (host_->framebuffer() == oracle_.picture()) return "";
    return "the screen is not the exclusive-or of the model's figures: " +
           firstDifference(host_->framebuffer(), oracle_.picture());
  }
  // The outline's colour may be there only while a creation tool drags;
  // looked at whenever the tool or its state changes, and now and then
  // besides. (Even a drag may show none: a flat diamond's lines cancel.)
  const Tool* tool = editor.currentTool();
  const std::int16_t state = tool != nullptr ? tool->currentState() : -1;
  const bool changed = tool != lastTool_ || state != lastState_;
  // Stored even when the scan is skipped below, so that leaving the dragging state counts as a
  // change and is scanned at once.
  lastTool_ = tool;
  lastState_ = state;
  // With the tool and its state unchanged, the scan runs only at multiples of 64: at session step
  // 128, but not at 129.
  if (dragging(editor) || (!changed && sessionSteps_ % FullScanInterval != 0)) return "";
  return strayOutline();
}

std::string RandomRun::strayOutline() const {
  const auto& pixels = host_->framebuffer().pixels;
  if (std::none_of(pixels.begin(), pixels.end(), carriesOutline)) return "";
  return "an outline's colour is on the screen with no creation tool dragging";
}

// The session's input so far goes to a script that diagram-replay can run.
void RandomRun::fail(const std::string& problem) {
  const std::string path = scratchPath("random-input-" + std::to_string(settings_.seed) + "-failure.script");
  std::ofstream file(path);
  file << "# seed " << settings_.seed << ", session " << result_.sessions << "\n";
  for (const std::string& line : script_) file << line << "\n";
  std::ostringstream text;
  text << "seed " << settings_.seed << ", session " << result_.sessions << ", after step " << sessionSteps_
       << " of the session (" << result_.steps << " in all): " << problem << "\nthe session's input is in "
       << path << "; its last steps:\n";
  // Of 30 lines, those at index 18 to 29 are shown; with fewer than twelve, max keeps the start at
  // 0.
  const long first = std::max(0L, static_cast<long>(script_.size()) - ShownLines);
  for (long i = first; i < static_cast<long>(script_.size()); ++i)
    text << "  " << script_[static_cast<std::size_t>(i)] << "\n";
  result_.failure = text.str();
}
