#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "app/startup.h"
#include "platform/host/headless_host.h"
#include "platform/host/input_script.h"

namespace {

struct Outcome {
  std::optional<int> status;  // unset when ended by a signal
  std::string out;
  std::string err;
};

std::string slurp(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char chunk[512];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
  std::fclose(file);
  return text;
}

// Runs a shell command with its output caught in temporary files.
Outcome run(const std::string& command) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const pid_t child = fork();
  if (child == 0) {
    dup2(fileno(out), STDOUT_FILENO);
    dup2(fileno(err), STDERR_FILENO);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int raw = 0;
  waitpid(child, &raw, 0);
  Outcome outcome;
  if (WIFEXITED(raw)) outcome.status = WEXITSTATUS(raw);
  outcome.out = slurp(out);
  outcome.err = slurp(err);
  return outcome;
}

void startWithoutDisplay() {
  dup2(STDERR_FILENO, STDOUT_FILENO);  // so that the death test sees the message
  platform::HeadlessOptions options;
  options.display = false;
  platform::useHeadlessHost(std::move(options));
  runDiagram();
}

TEST(NoDisplay, StartUpPrintsTheReasonAndExitsWithOne) {
  EXPECT_EXIT(startWithoutDisplay(), ::testing::ExitedWithCode(1),
              "^Graphics initialization error: no display\n$");
}

// An X server that is not there is no display either. (The system's D-Bus
// library leaks on SDL's failed start; under the leak checker that would end
// the program before its output is flushed, so the checker is off here.)
TEST(NoDisplay, TheWindowedEditorWithAnUnreachableServerExitsWithOne) {
  const Outcome outcome = run(std::string("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:65000 ") +
                              "ASAN_OPTIONS=detect_leaks=0 '" + DIAGRAM + "' </dev/null");
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_EQ(outcome.out.rfind("Graphics initialization error: ", 0), 0u) << outcome.out;
  EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 1) << outcome.out;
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

Outcome runWithAllocations(const std::string& limit) {
  return run("DIAGRAM_ALLOCATIONS=" + limit + " '" + FAILING_ALLOCATION + "'");
}

// Every allocation the session makes is made to fail in turn: each time the
// program ends abnormally, and with enough of them it runs to the end.
TEST(FailingAllocation, EndsTheProgramAbnormallyWithStatusThreeWhereverItHappens) {
  const Outcome unlimited = run(std::string("'") + FAILING_ALLOCATION + "'");
  ASSERT_EQ(unlimited.status, 0) << unlimited.err;
  const long total = std::stol(unlimited.out);
  ASSERT_GE(total, 16) << "the five objects, the drawing, four tools, three elements with their handles";
  const long stride = std::max(1L, total / 300);
  for (long allowed = 0; allowed < total; allowed += stride) {
    const Outcome outcome = runWithAllocations(std::to_string(allowed));
    EXPECT_EQ(outcome.status, 3) << "failing after " << allowed << " allocations";
    EXPECT_EQ(outcome.err, "Abnormal program termination\n") << "failing after " << allowed << " allocations";
  }
  EXPECT_EQ(runWithAllocations(std::to_string(total)).status, 0) << "with every allocation it needs";
}

}  // namespace
