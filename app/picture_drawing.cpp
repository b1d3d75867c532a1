/*
 * Makes a session file out of a picture that carries a session. open() takes the carried text out,
 * puts the header before it where that is lacking, and parses it once as a check. Only then does
 * it write the file, so a text that cannot be read leaves nothing in the drawings' folder.
 */
#include "app/picture_drawing.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "app/default_drawing.h"
#include "platform/files/counted_name.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/picture_session.h"
#include "platform/session/input_script.h"
#include "platform/session/session_text.h"

namespace picture_drawing {
namespace {

constexpr std::size_t LongestStem = 64;

// The picture's file name without its extension, in characters that every
// file system takes.
std::string stemOf(const std::string& picture) {
  // Without a slash rfind gives npos, and npos + 1 is 0, so the whole name stays. "plans/my
  // house.v2.svg" becomes "my house.v2" and then "my-house-v2"; ".svg" leaves nothing and becomes
  // "picture".
  std::string name = picture.substr(picture.rfind('/') + 1);
  name = name.substr(0, name.rfind('.'));
  std::replace_if(
      name.begin(), name.end(),
      [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_'; }, '-');
  name.resize(std::min(name.size(), LongestStem));
  return name.empty() ? "picture" : name;
}

// The carried text as a session: a script written by hand, replayed by
// diagram-replay, becomes one with the header.
std::string asSession(std::string text) {
  if (platform::beginsAsSession(text)) return text;
  return std::string(platform::SessionHeader) + text;
}

platform::Result<std::string> writeNew(const std::string& folder, const std::string& stem,
                                       const std::string& text) {
  for (int attempt = 1; attempt <= platform::CountedNames; ++attempt) {
    const std::string path = platform::countedName(folder + stem, attempt, default_drawing::Extension);
    // O_EXCL makes the test for an existing file and the making of the new one a single step, so a
    // name taken meanwhile only moves the loop on to the next count.
    platform::FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!file.isOpen() && errno == EEXIST) continue;
    if (!file.isOpen()) return platform::systemFailure();
    if (platform::Result<void> written = platform::writeAll(file.get(), text);
        !written || ::fsync(file.get()) != 0) {
      // Taken before the unlink, which may change errno. A failed write brings its own reason; a
      // failed fsync leaves it in errno.
      const platform::Failure failure = written ? platform::systemFailure() : written.failure();
      ::unlink(path.c_str());
      return failure;
    }
    return path;
  }
  return platform::Failure{"too many drawings of that name"};
}

}  // namespace

bool isPicture(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string start(64, '\0');
  file.read(start.data(), static_cast<std::streamsize>(start.size()));
  // Cut to what was read, so that the zeros after a short file are not judged as its content; a
  // file that cannot be opened leaves an empty start.
  start.resize(static_cast<std::size_t>(file.gcount()));
  return platform::looksLikePicture(start);
}

platform::Result<std::string> open(const std::string& picture) {
  platform::Result<std::string> carried = platform::carriedSession(picture, platform::MaxScriptBytes);
  if (!carried) return platform::Failure{"cannot open " + picture + ": " + carried.reason()};
  const std::string text = asSession(std::move(*carried));
  // Parsed only for the exception it may throw; the result is dropped.
  try {
    (void)platform::readSession(text, picture);
  } catch (const platform::SessionError& error) {
    return platform::Failure{error.what()};
  }
  const platform::Result<std::string> folder = default_drawing::folder();
  if (!folder) return folder.failure();
  platform::Result<std::string> made = writeNew(*folder, stemOf(picture), text);
  if (!made)
    return platform::Failure{"cannot keep the drawing of " + picture + " in " + *folder + ": " +
                             made.reason()};
  return made;
}

}  // namespace picture_drawing
