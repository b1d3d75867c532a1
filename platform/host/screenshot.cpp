/*
 * Saves the screen as a PNG, or a drawing as an SVG and PNG pair, in the first folder that takes
 * it, and tells the user where it went. The surroundings of the process give an ordered list of
 * folders; saveInFolders looks in each for a free name and calls the saver it was given, moving on
 * only when the folder itself refuses. Reasons gathered on the way travel with the result, so that
 * a success in a later folder still explains why the earlier ones were passed over. The print
 * functions put the messages together and write the paths to standard output.
 */
#include "platform/host/screenshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/files/counted_name.h"
#include "platform/files/output_file.h"
#include "platform/files/png_file.h"
#include "platform/host/environment.h"
#include "platform/session/printable.h"

namespace platform {
namespace {

constexpr std::string_view PicturesKey = "XDG_PICTURES_DIR=";
constexpr std::string_view HomeMark = "$HOME";

// A path that cannot be looked at is no picture already there: writing it
// then fails and says why.
bool exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

// Compares device and inode, so links and different spellings of one folder match. A folder that
// cannot be looked at matches nothing, not even itself.
bool sameFolder(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// A value as user-dirs.dirs writes it: "$HOME/..." or an absolute path, in
// double quotes; empty when it is neither.
std::string userDirectory(std::string value, const std::string& home) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  // With home "/home/me", "$HOME/Pictures" becomes "/home/me/Pictures". A relative value fails the
  // test below and counts as not set.
  if (value.starts_with(HomeMark)) value = home + value.substr(HomeMark.size());
  return value.starts_with('/') ? value : "";
}

std::string configuredPictures(const PictureSurroundings& around) {
  const std::string config = around.configHome.empty() ? around.home + "/.config" : around.configHome;
  // A file that cannot be opened yields no lines, so the result is empty and picturesFolder goes
  // on to the environment.
  std::ifstream dirs(config + "/user-dirs.dirs");
  std::string found;
  for (std::string line; std::getline(dirs, line);) {
    // The key must start the line, so a line commented out with # does not count. The last match
    // wins, even when its value is refused and leaves found empty.
    if (line.starts_with(PicturesKey)) found = userDirectory(line.substr(PicturesKey.size()), around.home);
  }
  return found;
}

std::string inFolder(const std::string& folder, const std::string& name) {
  // The current folder gives the bare name, which is then what the user and a waiting script are
  // shown.
  return folder == "." ? name : folder + "/" + name;
}

// The folder takes no new file, where another one may.
bool refusesFiles(const Failure& failure) {
  // These errors come from the folder or the rights to it. Any other, such as ENOSPC, ends the
  // search in saveInFolders.
  switch (failure.error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR:
      return true;
    default:
      return false;
  }
}

}  // namespace

PictureSurroundings PictureSurroundings::ofProcess() {
  PictureSurroundings around;
  std::error_code error;
  // The overload with an error code does not throw. On failure current is empty, which sameFolder
  // matches with nothing, so "." is still offered.
  around.current = std::filesystem::current_path(error).string();
  around.home = environmentVariable("HOME");
  around.configHome = environmentVariable("XDG_CONFIG_HOME");
  around.picturesVariable = environmentVariable("XDG_PICTURES_DIR");
  return around;
}

std::string picturesFolder(const PictureSurroundings& around) {
  if (std::string configured = configuredPictures(around); !configured.empty()) return configured;
  if (!around.picturesVariable.empty()) return around.picturesVariable;
  return around.home;
}

// Each folder once, however it is named, so that a refusal is neither tried
// nor told twice.
std::vector<std::string> pictureFolders(const PictureSurroundings& around) {
  std::vector<std::string> folders;
  const auto listed = [&folders, &around](const std::string& folder) {
    return std::any_of(folders.begin(), folders.end(), [&](const std::string& other) {
      // "." stands for around.current here, so the comparison rests on the surroundings given.
      // Equal text is enough for folders that do not exist, which sameFolder cannot match.
      return other == folder || sameFolder(other == "." ? around.current : other, folder);
    });
  };
  if (!sameFolder(around.current, around.home) && !sameFolder(around.current, "/")) folders.push_back(".");
  // picturesFolder falls back to home, so home can come up twice and listed drops the second. With
  // no pictures folder set and a current folder of the user's own, the list is "." and home.
  for (const std::string& folder : {picturesFolder(around), around.home}) {
    if (!folder.empty() && !listed(folder)) folders.push_back(folder);
  }
  return folders;
}

namespace {

// The name of a screenshot taken at that local time; attempt 2 and on add a
// count, for a second shot within the same second.
std::string screenshotName(const std::tm& time, int attempt) {
  // With a four-digit year the stamp takes 25 characters and its terminator, well within the
  // buffer.
  char stamp[40];
  std::strftime(stamp, sizeof stamp, "diagram-%Y-%m-%d-%H%M%S", &time);
  return countedName(stamp, attempt, ".png");
}

// The PNG's path with another extension.
std::string withExtension(const std::string& png, const char* extension) {
  // Cuts four characters, the length of ".png", so the path must end in that: "a.png" with ".svg"
  // gives "a.svg".
  return png.substr(0, png.size() - 4) + extension;
}

// The first folder where save(path) succeeds for a screenshot's name that
// is free there, with each of extensions in place of .png.
template <class Save>
Result<SavedPicture> saveInFolders(const std::vector<std::string>& folders, const std::tm& time,
                                   const std::vector<const char*>& extensions, Save&& save) {
  // A name is taken as soon as one of its extensions exists. For a drawing, a lone NAME.svg
  // therefore rules out NAME.png too, and the pair keeps one name.
  const auto taken = [&](const std::string& path) {
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const char* extension) { return exists(withExtension(path, extension)); });
  };
  std::string skipped;
  for (const std::string& folder : folders) {
    int attempt = 1;
    while (attempt <= CountedNames && taken(inFolder(folder, screenshotName(time, attempt)))) ++attempt;
    // The loop ends one past CountedNames when every name was taken. That ends the whole search;
    // later folders are not tried.
    if (attempt > CountedNames) {
      return Failure{"too many screenshots named " + inFolder(folder, screenshotName(time, 1)) + " already"};
    }
    const std::string path = inFolder(folder, screenshotName(time, attempt));
    const Result<void> saved = save(path);
    if (saved) return SavedPicture{path, skipped};
    const std::string why = "cannot write " + path + ": " + saved.reason();
    // The reasons are joined with "; ". They go into SavedPicture when a later folder succeeds,
    // and are the failure's own text when none does.
    skipped += (skipped.empty() ? "" : "; ") + why;
    // A full disk or a file size limit would stop the next folder too.
    if (!refusesFiles(saved.failure())) break;
  }
  return Failure{folders.empty() ? "no folder to save it in" : skipped};
}

std::tm localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

Result<void> saveText(const std::string& text, const std::string& path) {
  const Result<std::unique_ptr<OutputFile>> file = openOutputFile(path);
  if (!file) return file.failure();
  // The text counts as saved only once commit has succeeded; a failed write skips commit.
  if (!(*file)->write(text.data(), text.size()) || !(*file)->commit()) return (*file)->failure();
  return {};
}

}  // namespace

Result<SavedPicture> saveScreenshot(const Framebuffer& picture, const std::vector<std::string>& folders,
                                    const std::tm& time) {
  return saveInFolders(folders, time, {".png"},
                       [&](const std::string& path) { return savePng(picture, path); });
}

Result<SavedPicture> saveDrawing(const Framebuffer& screen, const DrawingCopy& copy,
                                 const std::vector<std::string>& folders, const std::tm& time) {
  return saveInFolders(folders, time, {".png", ".svg"}, [&](const std::string& path) -> Result<void> {
    const std::string svg = withExtension(path, ".svg");
    // The SVG goes first: if it fails, the PNG has not been started and there is nothing to take
    // back.
    if (Result<void> saved = saveText(copy.svg, svg); !saved) return saved;
    Result<void> saved = savePng(screen, path, {1, copy.session});
    // Both or neither: the user is told that the drawing was not saved.
    if (!saved) ::unlink(svg.c_str());
    return saved;
  });
}

Result<SavedPicture> saveDrawing(const Framebuffer& screen, const DrawingCopy& copy) {
  return saveDrawing(screen, copy, pictureFolders(PictureSurroundings::ofProcess()), localNow());
}

Result<SavedPicture> saveScreenshot(const Framebuffer& picture) {
  return saveScreenshot(picture, pictureFolders(PictureSurroundings::ofProcess()), localNow());
}

void printScreen(const Framebuffer& picture, const std::function<void(const std::string&)>& tell) {
  const Result<SavedPicture> saved = saveScreenshot(picture);
  if (!saved) {
    tell("cannot save the screen: " + saved.reason());
    sayOnStderr("cannot save the screen: " + saved.reason());
    return;
  }
  tell("saved " + saved->path + (saved->skipped.empty() ? "" : " (" + saved->skipped + ")"));
  std::printf("%s\n", saved->path.c_str());
  // Standard output into a pipe is buffered in full, so without the flush a script waiting for the
  // path would not see it until later.
  std::fflush(stdout);
}

void printDrawing(const Framebuffer& screen, const DrawingCopy& copy,
                  const std::function<void(const std::string&)>& tell) {
  const Result<SavedPicture> saved = saveDrawing(screen, copy);
  if (!saved) {
    tell("cannot save the drawing: " + saved.reason());
    sayOnStderr("cannot save the drawing: " + saved.reason());
    return;
  }
  // saveDrawing returns the PNG's path; the SVG shares its name and folder.
  const std::string svg = withExtension(saved->path, ".svg");
  // Without a session both files are still saved, and the message adds the reason from
  // copy.without.
  const std::string carried =
      copy.session.empty() ? "; they carry no session, so they do not open again: " + copy.without : "";
  tell("saved " + svg + " and " + saved->path + (saved->skipped.empty() ? "" : " (" + saved->skipped + ")") +
       carried);
  std::printf("%s\n%s\n", svg.c_str(), saved->path.c_str());
  std::fflush(stdout);
}

}  // namespace platform
