/*
 * Forks, then redirects output in the child before execvp, which keeps the redirected descriptors.
 */
#include "bench/quiet_start.h"

#include <fcntl.h>
#include <unistd.h>

pid_t startQuietly(const std::vector<std::string>& command, bool quietErrors) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    if (quietErrors) dup2(quiet, STDERR_FILENO);
    execvp(argv[0], argv.data());
    // Reached only if execvp fails; _exit skips the parent's copied exit handlers.
    _exit(127);
  }
  return child;
}
