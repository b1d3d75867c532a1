#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/host/headless_host.h"
#include "platform/session/input_script.h"
#include "tests/support/child_process.h"
#include "tests/support/screen_fixture.h"

namespace {

void startWithoutDisplay() {
  useHostWithoutDisplay();
  runDiagram();
}

TEST(NoDisplay, StartUpPrintsTheReasonAndExitsWithOne) {
  EXPECT_EXIT(startWithoutDisplay(), ::testing::ExitedWithCode(1),
              "^Graphics initialization error: no display\n$");
}

// A display named but not there, or none named: the one line says which,
// and nothing else is printed. (The system's D-Bus library leaks on SDL's
// failed start; under the leak checker that would end the program before its
// output is flushed, so the checker is off here.)
TEST(NoDisplay, TheWindowedEditorNamesTheDisplayItTriedAndExitsWithOne) {
  const struct {
    const char* name;
    std::vector<std::string> unset;
    std::vector<std::string> environment;
    const char* reason;
  } rows[] = {
      {"an X server that is not there",
       {"WAYLAND_DISPLAY"},
       {"DISPLAY=:65000"},
       "cannot open X display \":65000\""},
      {"no display named",
       {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"},
       {},
       "no display: DISPLAY and WAYLAND_DISPLAY are not set"},
      {"a Wayland server that is not there",
       {"DISPLAY"},
       {"WAYLAND_DISPLAY=diagram-absent", "XDG_RUNTIME_DIR=/tmp"},
       "cannot open Wayland display \"diagram-absent\""},
      {"neither server there",
       {},
       {"DISPLAY=:65000", "WAYLAND_DISPLAY=diagram-absent", "XDG_RUNTIME_DIR=/tmp"},
       "cannot open X display \":65000\" or Wayland display \"diagram-absent\""},
  };
  for (const auto& row : rows) {
    ChildProcess::Options options;
    options.unset = row.unset;
    options.unset.push_back("SDL_VIDEODRIVER");
    options.environment = row.environment;
    options.environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    const ChildOutcome outcome = runToEnd(DIAGRAM, options);
    EXPECT_EQ(outcome.status, 1) << row.name;
    EXPECT_EQ(outcome.out, std::string("Graphics initialization error: ") + row.reason + "\n") << row.name;
    EXPECT_EQ(outcome.err, "") << row.name;
  }
}

// Without a mouse driver the buttons and the pointer do nothing, but Alt+L
// makes a tool that the first Esc puts away, and only the next Esc quits.
TEST(NoMouseDriver, KeysStillChooseToolsAndEscQuits) {
  platform::HeadlessOptions options;
  options.mouseDriver = false;
  options.script = platform::parseInputScript(
      "key alt+l\nmove 100 100\ndown left\nmove 200 150\nup left\nwait\nkey esc\n");
  int pauses = 0;
  bool blank = false;
  options.onInputEnd = [&] {
    auto& host = static_cast<platform::HeadlessHost&>(platform::currentHost());
    if (++pauses > 1) throw platform::InputEnded{};
    const auto& pixels = host.picture().pixels;
    blank = std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t value) { return value == 0; });
    host.schedule(platform::parseInputScript("key alt+s\nkey esc\nkey esc\n"));
  };
  platform::useHeadlessHost(std::move(options));
  int status = -1;
  ASSERT_NO_THROW(status = runDiagram()) << "the program did not quit on the last Esc";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pauses, 1) << "the first Esc put the line tool away instead of quitting";
  EXPECT_TRUE(blank) << "nothing drawn and no cursor without a mouse";
}

ChildOutcome runWithAllocations(long limit) {
  ChildProcess::Options options;
  options.environment = {"DIAGRAM_ALLOCATIONS=" + std::to_string(limit)};
  return runToEnd(FAILING_ALLOCATION, options);
}

// Every allocation the session makes is made to fail in turn: each time the
// program ends abnormally, and with enough of them it runs to the end.
TEST(FailingAllocation, EndsTheProgramAbnormallyWithStatusThreeWhereverItHappens) {
  const ChildOutcome unlimited = runToEnd(FAILING_ALLOCATION);
  ASSERT_EQ(unlimited.status, 0) << unlimited.err;
  const long total = std::stol(unlimited.out);
  ASSERT_GE(total, 16) << "the five objects, the drawing, four tools, three elements with their handles";
  const long stride = std::max(1L, total / 300);
  for (long allowed = 0; allowed < total; allowed += stride) {
    const ChildOutcome outcome = runWithAllocations(allowed);
    EXPECT_EQ(outcome.status, 3) << "failing after " << allowed << " allocations";
    EXPECT_EQ(outcome.err, "Abnormal program termination\n") << "failing after " << allowed << " allocations";
  }
  EXPECT_EQ(runWithAllocations(total).status, 0) << "with every allocation it needs";
}

// The editor users run, without a display so that it stops at graphics
// start-up unless memory runs out first, its address space held to a limit.
ChildOutcome runDiagramWithin(std::size_t bytes) {
  ChildProcess::Options options;
  options.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
  options.environment = {"SDL_VIDEODRIVER=offscreen"};
  options.addressSpace = bytes;
  return runToEnd(DIAGRAM, options);
}

// The loader maps the program and its libraries before main; it gives up
// with status 127 when they do not fit.
bool loads(const ChildOutcome& outcome) { return outcome.status != 127; }

// A limit that leaves the program too little for its first allocations is
// found by a search, as what the libraries take differs from one machine to
// the next: the least address space the program loads in, then upward in
// steps smaller than its first large allocation (the host, with its 300 KiB
// framebuffer). The first time the program ends by itself rather than by a
// signal from a library that ran out, it must be the abnormal end.
TEST(FailingAllocation, TheEditorUsersRunEndsAbnormallyWhenMemoryRunsOut) {
#ifdef DIAGRAM_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve far more address space than any limit here leaves";
#endif
  constexpr std::size_t MiB = std::size_t{1} << 20;
  constexpr std::size_t Step = 64 * 1024;
  std::size_t tooLittle = MiB, enough = 1024 * MiB;
  ASSERT_FALSE(loads(runDiagramWithin(tooLittle)));
  const ChildOutcome plenty = runDiagramWithin(enough);
  ASSERT_EQ(plenty.status, 1) << "with room to spare, no display ends it: " << plenty.out << plenty.err;
  while (enough - tooLittle > Step) {
    const std::size_t middle = tooLittle + (enough - tooLittle) / 2;
    (loads(runDiagramWithin(middle)) ? enough : tooLittle) = middle;
  }
  for (std::size_t bytes = enough; bytes < enough + 64 * MiB; bytes += Step) {
    const ChildOutcome outcome = runDiagramWithin(bytes);
    if (!outcome.status) continue;
    SCOPED_TRACE("address space " + std::to_string(bytes / 1024) + " KiB");
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.err, "Abnormal program termination\n");
    EXPECT_EQ(outcome.out, "");
    return;
  }
  FAIL() << "the program never ended by itself";
}

}  // namespace
