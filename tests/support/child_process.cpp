/*
 * Starts a program, or runs a function in a forked copy of the test, and collects what it writes
 * and how it ends. Both constructors go through launch, which forks, wires up the pipes and starts
 * a thread that gathers standard error; standard output is read only when a caller asks. Reading
 * and waiting work against a deadline, and the first successful waitpid settles the status or
 * signal for good. The destructor kills a child not yet reaped before it joins the thread.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <utility>

#include "tests/support/scratch_folder.h"

namespace {

constexpr auto PollInterval = std::chrono::milliseconds(5);
constexpr auto LastErrorsPatience = std::chrono::seconds(2);

int millisecondsUntil(ChildProcess::Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ChildProcess::Clock::now());
  // Never negative, since poll takes a negative timeout as no limit at all; a deadline already
  // past still lets it pick up data that is ready.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// In the child, between fork and exec or the body: only calls that are safe
// there, and nothing the parent's other children could hold on to.
void takeStandardFiles(int output, int errors) {
  const int empty = open("/dev/null", O_RDONLY);
  // The copies dup2 makes stay open across exec, while the close-on-exec pipe ends they come from
  // do not.
  dup2(empty, STDIN_FILENO);
  dup2(output, STDOUT_FILENO);
  dup2(errors, STDERR_FILENO);
}

void closeStandardFiles(const ChildProcess::Options& options) {
  for (const int descriptor : options.closed) close(descriptor);
}

// An ignored signal stays ignored across exec, and the test may ignore some
// (SIGPIPE, say) for itself.
void setSignals(const ChildProcess::Options& options) {
  for (int signal = 1; signal < NSIG; ++signal) {
    // No handler can be set for these two.
    if (signal != SIGKILL && signal != SIGSTOP) ::signal(signal, SIG_DFL);
  }
  // The mask of blocked signals also survives exec, so it is emptied too.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Comes after the loop above, which would set these back to their defaults.
  for (const int signal : options.ignored) ::signal(signal, SIG_IGN);
}

// Programs keep their users' data under XDG_DATA_HOME (the editor its
// drawing): a test's go to a folder of the test's own, never into the real
// home, unless the test says otherwise.
std::vector<std::string> environmentOf(const ChildProcess::Options& options) {
  std::vector<std::string> environment;
  if (std::find(options.unset.begin(), options.unset.end(), "XDG_DATA_HOME") == options.unset.end())
    environment.push_back("XDG_DATA_HOME=" + scratchPath("data"));
  // The caller's entries come last, so an XDG_DATA_HOME among them replaces the scratch folder
  // when they are set in order.
  environment.insert(environment.end(), options.environment.begin(), options.environment.end());
  return environment;
}

void adjustEnvironment(const ChildProcess::Options& options, const std::vector<std::string>& environment) {
  for (const std::string& name : options.unset) unsetenv(name.c_str());
  for (const std::string& entry : environment) {
    // Splits at the first equals sign only: A=b=c sets A to b=c.
    const std::size_t equals = entry.find('=');
    setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
  }
}

void limitAddressSpace(const ChildProcess::Options& options) {
  if (!options.addressSpace) return;
  // Soft and hard limit are the same, so the program cannot simply raise its soft one.
  const rlimit limit{*options.addressSpace, *options.addressSpace};
  setrlimit(RLIMIT_AS, &limit);
}

void limitFileSize(const ChildProcess::Options& options) {
  if (!options.fileSize) return;
  const rlimit limit{*options.fileSize, *options.fileSize};
  setrlimit(RLIMIT_FSIZE, &limit);
}

std::vector<char*> argumentVector(const std::string& program, const ChildProcess::Options& options) {
  // The pointers lead into program and options, which must outlive the exec; execv needs the null
  // at the end.
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

template <class Start>
void ChildProcess::launch(Start&& start) {
  int ends[2];
  int errorEnds[2];
  // Close-on-exec keeps these ends out of other programs the test starts, which would otherwise
  // hold the pipe open and delay its end.
  if (pipe2(ends, O_CLOEXEC) != 0 || pipe2(errorEnds, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    takeStandardFiles(ends[1], errorEnds[1]);
    // Must not return, or the child would carry on with the parent's code; both callers finish
    // with _exit.
    start();
  }
  // While the parent held a write end, its own reads would never see the end of the output.
  close(ends[1]);
  close(errorEnds[1]);
  output_ = ends[0];
  gatherer_ = std::thread([this, from = errorEnds[0]] { gatherErrors(from); });
}

// Polls, so that the object going can stop it whoever else holds the pipe.
void ChildProcess::gatherErrors(int from) {
  char chunk[4096];
  while (!stopGathering_) {
    pollfd ready{from, POLLIN, 0};
    // Waits 50 ms at most, so a stop request is noticed soon even when nothing is written.
    if (poll(&ready, 1, static_cast<int>(PollInterval.count()) * 10) <= 0) continue;
    const ssize_t got = read(from, chunk, sizeof chunk);
    if (got == 0 || (got < 0 && errno != EINTR)) break;
    if (got < 0) continue;
    const std::lock_guard<std::mutex> hold(errorsLock_);
    errors_.append(chunk, static_cast<std::size_t>(got));
  }
  close(from);
  // Set after the last append, so whoever sees it true finds the errors complete.
  gathered_ = true;
}

ChildProcess::ChildProcess(const std::string& program, const Options& options) {
  // Arguments and environment are built before the fork, leaving less to allocate in the child.
  std::vector<char*> argv = argumentVector(program, options);
  const std::vector<std::string> environment = environmentOf(options);
  launch([&] {
    adjustEnvironment(options, environment);
    setSignals(options);
    limitAddressSpace(options);
    limitFileSize(options);
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(127);
    closeStandardFiles(options);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and buffered output copied from
    // the test.
    _exit(127);
  });
}

ChildProcess::ChildProcess(const std::function<void()>& body) {
  launch([&] {
    body();
    _exit(0);
  });
}

ChildProcess::~ChildProcess() {
  // Once reaped, the process number may belong to another process, so it must not be signalled.
  if (!reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (output_ >= 0) close(output_);
  stopGathering_ = true;
  if (gatherer_.joinable()) gatherer_.join();
}

std::optional<std::string> ChildProcess::readLine(Clock::time_point deadline) {
  while (output_ >= 0) {
    // One read may bring several lines: from "a\nb\nc" this call returns a, the next returns b
    // without reading, and c waits for its newline or for restOfOutput.
    if (const auto end = buffered_.find('\n'); end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    pollfd ready{output_, POLLIN, 0};
    if (poll(&ready, 1, millisecondsUntil(deadline)) <= 0) return std::nullopt;
    char chunk[256];
    const ssize_t got = read(output_, chunk, sizeof chunk);
    if (got <= 0) return std::nullopt;
    buffered_.append(chunk, static_cast<std::size_t>(got));
  }
  return std::nullopt;
}

std::string ChildProcess::restOfOutput(Clock::time_point deadline) {
  while (output_ >= 0) {
    pollfd ready{output_, POLLIN, 0};
    if (poll(&ready, 1, millisecondsUntil(deadline)) <= 0) break;
    char chunk[4096];
    const ssize_t got = read(output_, chunk, sizeof chunk);
    if (got <= 0) break;
    buffered_.append(chunk, static_cast<std::size_t>(got));
  }
  return std::exchange(buffered_, {});
}

std::string ChildProcess::errors() const {
  const std::lock_guard<std::mutex> hold(errorsLock_);
  return errors_;
}

// Once the program is gone its errors end soon, unless a process it left
// behind holds them open.
void ChildProcess::awaitLastErrors() {
  const auto deadline = Clock::now() + LastErrorsPatience;
  while (!gathered_ && Clock::now() < deadline) std::this_thread::sleep_for(PollInterval);
}

void ChildProcess::stopReading() { close(std::exchange(output_, -1)); }

std::optional<int> ChildProcess::waitForExit(Clock::time_point deadline) {
  while (!reaped_) {
    int raw = 0;
    // Asked before the deadline is checked, so even a deadline of now notices a child that has
    // ended.
    if (waitpid(pid_, &raw, WNOHANG) == pid_) {
      reaped_ = true;
      if (WIFEXITED(raw)) status_ = WEXITSTATUS(raw);
      if (WIFSIGNALED(raw)) signal_ = WTERMSIG(raw);
      awaitLastErrors();
      break;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(PollInterval);
  }
  return status_;
}

// No status can also mean death by a signal, which reaped_ tells apart from still running.
bool ChildProcess::running() { return !waitForExit(Clock::now()).has_value() && !reaped_; }

ChildOutcome waitForEnd(ChildProcess& child, ChildProcess::Clock::duration patience) {
  const auto deadline = ChildProcess::Clock::now() + patience;
  ChildOutcome outcome;
  // Output is drained before the wait, as a child blocked on a full pipe would never exit; both
  // steps share one deadline.
  outcome.out = child.restOfOutput(deadline);
  outcome.status = child.waitForExit(deadline);
  outcome.signal = child.signal();
  outcome.err = child.errors();
  return outcome;
}

ChildOutcome runToEnd(const std::string& program, const ChildProcess::Options& options,
                      ChildProcess::Clock::duration patience) {
  ChildProcess child(program, options);
  return waitForEnd(child, patience);
}
