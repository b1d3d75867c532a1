#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A program started by a test, its standard output read through a pipe. One
// still running when the object goes is killed, so no test leaves it behind.
class ChildProcess final {
 public:
  using Clock = std::chrono::steady_clock;

  // environment: NAME=VALUE entries added to (or replacing) the test's own.
  explicit ChildProcess(const std::string& program, const std::vector<std::string>& environment = {});
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return pid_; }
  // The next line of its output, without the newline; nullopt at the deadline
  // or the end of the output.
  std::optional<std::string> readLine(Clock::time_point deadline);
  // Its exit status, or nullopt if it is still running at the deadline or
  // ended by a signal.
  std::optional<int> waitForExit(Clock::time_point deadline);
  bool running();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string buffered_;
  std::optional<int> status_;
  bool reaped_ = false;
};

}  // namespace e2e
