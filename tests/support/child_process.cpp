#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

constexpr auto PollInterval = std::chrono::milliseconds(5);

int millisecondsUntil(ChildProcess::Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ChildProcess::Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// In the child, between fork and exec or the body: only calls that are safe
// there, and nothing the parent's other children could hold on to.
void takeStandardFiles(int output, int errors) {
  const int empty = open("/dev/null", O_RDONLY);
  dup2(empty, STDIN_FILENO);
  dup2(output, STDOUT_FILENO);
  dup2(errors, STDERR_FILENO);
}

void adjustEnvironment(const ChildProcess::Options& options) {
  for (const std::string& name : options.unset) unsetenv(name.c_str());
  for (const std::string& entry : options.environment) {
    const std::size_t equals = entry.find('=');
    setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
  }
}

void limitAddressSpace(const ChildProcess::Options& options) {
  if (!options.addressSpace) return;
  const rlimit limit{*options.addressSpace, *options.addressSpace};
  setrlimit(RLIMIT_AS, &limit);
}

void limitFileSize(const ChildProcess::Options& options) {
  if (!options.fileSize) return;
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{*options.fileSize, *options.fileSize};
  setrlimit(RLIMIT_FSIZE, &limit);
}

std::vector<char*> argumentVector(const std::string& program, const ChildProcess::Options& options) {
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

template <class Start>
void ChildProcess::launch(Start&& start) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  errors_ = memfd_create("child-errors", MFD_CLOEXEC);
  if (errors_ < 0) throw std::runtime_error("memfd_create failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    takeStandardFiles(ends[1], errors_);
    start();
  }
  close(ends[1]);
  output_ = ends[0];
}

ChildProcess::ChildProcess(const std::string& program, const Options& options) {
  std::vector<char*> argv = argumentVector(program, options);
  launch([&] {
    adjustEnvironment(options);
    limitAddressSpace(options);
    limitFileSize(options);
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(127);
    execv(program.c_str(), argv.data());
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
  if (!reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(output_);
  close(errors_);
}

std::optional<std::string> ChildProcess::readLine(Clock::time_point deadline) {
  for (;;) {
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
}

std::string ChildProcess::restOfOutput(Clock::time_point deadline) {
  for (;;) {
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
  std::string text;
  char chunk[4096];
  for (off_t offset = 0;;) {
    const ssize_t got = pread(errors_, chunk, sizeof chunk, offset);
    if (got <= 0) return text;
    text.append(chunk, static_cast<std::size_t>(got));
    offset += got;
  }
}

std::optional<int> ChildProcess::waitForExit(Clock::time_point deadline) {
  while (!reaped_) {
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) {
      reaped_ = true;
      if (WIFEXITED(raw)) status_ = WEXITSTATUS(raw);
      if (WIFSIGNALED(raw)) signal_ = WTERMSIG(raw);
      break;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(PollInterval);
  }
  return status_;
}

bool ChildProcess::running() { return !waitForExit(Clock::now()).has_value() && !reaped_; }

ChildOutcome waitForEnd(ChildProcess& child, ChildProcess::Clock::duration patience) {
  const auto deadline = ChildProcess::Clock::now() + patience;
  ChildOutcome outcome;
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
