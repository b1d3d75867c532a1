/*
 * Makes a file under a random name in the folder of the path it is to replace, taking another name
 * when one is in use.
 */
#include "platform/files/temporary_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace platform {
namespace {

// Tries of a fresh name before giving up on a folder full of them.
constexpr int NameTries = 16;

std::string uniqueName(const std::string& folder) {
  std::random_device random;
  char name[40];
  std::snprintf(name, sizeof name, ".diagram-%08x%08x.tmp", random(), random());
  return folder + name;
}

}  // namespace

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return path.substr(0, slash + 1);
}

FileDescriptor makeTemporaryFile(const std::string& folder, mode_t mode, std::string& name) {
  FileDescriptor file;
  for (int attempt = 0; attempt < NameTries && !file.isOpen(); ++attempt) {
    name = uniqueName(folder);
    file = FileDescriptor(::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    // O_EXCL makes open fail on a name that exists, so no other file is ever opened here. Only
    // that failure is worth a fresh name; others end the loop.
    if (!file.isOpen() && errno != EEXIST) break;
  }
  // An empty name tells the caller that there is no file to remove.
  if (!file.isOpen()) name.clear();
  return file;
}

}  // namespace platform
