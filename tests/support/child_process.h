#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A program started by a test, or a forked copy of the test running a
// function: its standard input empty, its standard output read through a
// pipe as it comes, its standard error through another, gathered by a
// thread of its own to read at any time (a pipe, unlike a file, takes any
// amount under a file size limit). A
// program starts with every signal at its default, whatever the test
// ignores, and XDG_DATA_HOME naming a folder of the running test's own
// (scratchPath("data")) unless the options set or unset it. One still
// running when the object goes is killed, so no test leaves it behind.
class ChildProcess final {
 public:
  using Clock = std::chrono::steady_clock;

  struct Options {
    std::vector<std::string> arguments;       // after the program's name
    std::vector<std::string> environment;     // NAME=VALUE, added to or replacing the test's own
    std::vector<std::string> unset;           // names taken out of the test's environment
    std::optional<std::size_t> addressSpace;  // a hard limit in bytes, from before the program loads
    std::optional<std::size_t> fileSize;      // bytes a file may grow to (ulimit -f): past them the
                                              // program gets SIGXFSZ, and a write fails with EFBIG
    std::string directory;                    // where it runs; empty: where the test runs
    std::vector<int> closed;                  // standard descriptors (0 to 2) it starts without
    std::vector<int> ignored;                 // signals it starts with ignored, as nohup leaves SIGHUP
  };

  ChildProcess(const std::string& program, const Options& options);
  explicit ChildProcess(const std::string& program) : ChildProcess(program, Options{}) {}
  // body runs in the copy, which ends with status 0 should body return.
  explicit ChildProcess(const std::function<void()>& body);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return pid_; }
  // The next line of its output, without the newline; nullopt at the deadline
  // or the end of the output.
  std::optional<std::string> readLine(Clock::time_point deadline);
  // Its exit status, or nullopt if it is still running at the deadline or
  // was ended by a signal.
  std::optional<int> waitForExit(Clock::time_point deadline);
  bool running();
  // The signal that ended it, once reaped; 0 when it exited.
  int signal() const { return signal_; }
  // All its output not yet read as lines, once it closes its end or the
  // deadline passes.
  std::string restOfOutput(Clock::time_point deadline);
  // What it has written to its standard error so far.
  std::string errors() const;
  // Closes the test's end of its standard output, as a reader that went away
  // does: its next write there fails.
  void stopReading();

 private:
  template <class Start>
  void launch(Start&& start);
  void gatherErrors(int from);
  void awaitLastErrors();

  pid_t pid_ = -1;
  int output_ = -1;
  std::thread gatherer_;
  std::atomic<bool> stopGathering_{false};
  std::atomic<bool> gathered_{false};  // to the end of its standard error
  mutable std::mutex errorsLock_;
  std::string errors_;
  std::string buffered_;
  std::optional<int> status_;
  int signal_ = 0;
  bool reaped_ = false;
};

// How a child that ran to its end ended, and all it wrote.
struct ChildOutcome {
  std::optional<int> status;  // unset when a signal ended it, or it was still running at the deadline
  int signal = 0;
  std::string out;
  std::string err;
};

inline constexpr auto ChildPatience = std::chrono::seconds(60);

// Reads all the child's output and waits for its end, for at most patience.
ChildOutcome waitForEnd(ChildProcess& child, ChildProcess::Clock::duration patience = ChildPatience);
// Starts the program and waits for its end.
ChildOutcome runToEnd(const std::string& program, const ChildProcess::Options& options = {},
                      ChildProcess::Clock::duration patience = ChildPatience);
