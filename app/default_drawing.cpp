#include "app/default_drawing.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/files/counted_name.h"
#include "platform/host/environment.h"

namespace default_drawing {
namespace {

constexpr const char* Stem = "drawing";

// The home folder: $HOME, else the account's, as the system has it.
std::string home() {
  if (std::string named = platform::environmentVariable("HOME"); !named.empty()) return named;
  const passwd* account = getpwuid(getuid());
  return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
}

// A relative XDG_DATA_HOME is to be ignored, as the desktop's programs do.
platform::Result<std::string> dataHome() {
  if (std::string named = platform::environmentVariable("XDG_DATA_HOME"); named.starts_with('/'))
    return named;
  const std::string folder = home();
  if (folder.empty()) return platform::Failure{"no folder for the drawing: HOME is not set"};
  return folder + "/.local/share";
}

// Each missing folder of the path, made readable by its owner only.
platform::Result<void> makeFolders(const std::string& folder) {
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return platform::Failure{"cannot make the folder " + part +
                               " for the drawing: " + platform::systemFailure().reason};
    }
    if (end == std::string::npos) return {};
  }
}

// Beside path, under its name with the date and time: drawing.diagram gives
// drawing-2027-01-03-091500.diagram.
std::string datedName(const std::string& path, const std::tm& time, int attempt) {
  char stamp[40];
  std::strftime(stamp, sizeof stamp, "-%Y-%m-%d-%H%M%S", &time);
  return platform::besideName(path, stamp, attempt);
}

}  // namespace

platform::Result<std::string> folder() {
  platform::Result<std::string> data = dataHome();
  if (!data) return data;
  const std::string drawings = *data + "/diagram";
  if (platform::Result<void> made = makeFolders(drawings); !made) return made.failure();
  return drawings + "/";
}

platform::Result<std::string> path() {
  platform::Result<std::string> kept = folder();
  if (!kept) return kept;
  return *kept + Stem + Extension;
}

platform::Result<std::string> putAside(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  for (int attempt = 1; attempt <= platform::CountedNames; ++attempt) {
    const std::string aside = datedName(path, local, attempt);
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno != EEXIST) return platform::systemFailure();
  }
  return platform::Failure{"too many drawings put aside within a second"};
}

}  // namespace default_drawing
