#include "platform/host/screenshot.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/host/png_file.h"

namespace platform {
namespace {

constexpr int MaxAttempts = 100;

bool exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 || errno != ENOENT;
}

}  // namespace

std::string screenshotName(const std::tm& time, int attempt) {
  char stamp[40];
  std::strftime(stamp, sizeof stamp, "diagram-%Y-%m-%d-%H%M%S", &time);
  std::string name = stamp;
  if (attempt > 1) {
    name += '-';
    name += std::to_string(attempt);
  }
  return name + ".png";
}

std::optional<std::string> saveScreenshot(const Framebuffer& picture, std::string& reason) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  for (int attempt = 1; attempt <= MaxAttempts; ++attempt) {
    const std::string name = screenshotName(local, attempt);
    if (exists(name)) continue;
    std::string why;
    if (savePng(picture, name, &why)) return name;
    reason = "cannot write " + name;
    reason += ": " + why;
    return std::nullopt;
  }
  reason = "too many screenshots named " + screenshotName(local, 1) + " already";
  return std::nullopt;
}

}  // namespace platform
