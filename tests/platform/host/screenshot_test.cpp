#include "platform/host/screenshot.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/file_descriptor.h"
#include "platform/files/png_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_file.h"

namespace {

using platform::PictureSurroundings;

std::tm someSecond() {
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 26;
  time.tm_hour = 6;
  time.tm_min = 18;
  time.tm_sec = 10;
  return time;
}

platform::Framebuffer pictureWithDot(int x) {
  platform::Framebuffer picture;
  picture.at(x, 10) = 15;
  return picture;
}

// A home folder with a user-dirs.dirs that says where pictures go, or none.
PictureSurroundings homeWithPictures(const std::string& line) {
  PictureSurroundings around;
  around.home = scratchFolder();
  std::filesystem::create_directories(around.home + "/.config");
  std::filesystem::remove(around.home + "/.config/user-dirs.dirs");
  if (!line.empty())
    writeText(around.home + "/.config/user-dirs.dirs", "# written by xdg-user-dirs-update\n" + line + "\n");
  around.current = around.home;
  return around;
}

TEST(Screenshot, TheSecondPictureWithinOneSecondReplacesNotTheFirst) {
  const std::string folder = scratchFolder();
  const auto first = platform::saveScreenshot(pictureWithDot(1), {folder}, someSecond());
  ASSERT_TRUE(first) << first.reason();
  const auto second = platform::saveScreenshot(pictureWithDot(2), {folder}, someSecond());
  ASSERT_TRUE(second) << second.reason();
  EXPECT_EQ(first->path, folder + "/diagram-2026-12-26-061810.png");
  EXPECT_EQ(second->path, folder + "/diagram-2026-12-26-061810-2.png");
  platform::Framebuffer saved;
  ASSERT_TRUE(platform::loadPng(first->path, saved));
  EXPECT_EQ(saved, pictureWithDot(1));
  ASSERT_TRUE(platform::loadPng(second->path, saved));
  EXPECT_EQ(saved, pictureWithDot(2));
}

// The current folder counts as the user's choice unless a launcher would
// have started the program there; otherwise the desktop's pictures folder
// takes the pictures, as xdg-user-dir finds it, then the home folder.
TEST(Screenshot, PicturesGoToTheCurrentFolderOnlyWhenTheUserChoseIt) {
  struct Case {
    const char* what;
    std::string line;      // in user-dirs.dirs
    std::string variable;  // XDG_PICTURES_DIR
    std::string current;   // relative to home; "/" the root
    std::string pictures;  // relative to home
    std::vector<std::string> folders;
  };
  const Case cases[] = {
      {"a folder of the user's",
       "XDG_PICTURES_DIR=\"$HOME/Bilder\"",
       "",
       "work",
       "Bilder",
       {".", "Bilder", ""}},
      {"the pictures folder itself", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "", "Bilder", "Bilder", {".", ""}},
      {"home", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "", "", "Bilder", {"Bilder", ""}},
      {"the root", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "", "/", "Bilder", {"Bilder", ""}},
      {"an absolute path",
       "XDG_PICTURES_DIR=\"/srv/pictures\"",
       "",
       "",
       "/srv/pictures",
       {"/srv/pictures", ""}},
      {"the file before the variable",
       "XDG_PICTURES_DIR=\"$HOME/Bilder\"",
       "/elsewhere",
       "",
       "Bilder",
       {"Bilder", ""}},
      {"the variable without the file", "", "/elsewhere", "", "/elsewhere", {"/elsewhere", ""}},
      {"nothing set", "", "", "", "", {""}},
      {"a relative path", "XDG_PICTURES_DIR=\"Bilder\"", "", "", "", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PictureSurroundings around = homeWithPictures(c.line);
    const auto inHome = [&around](const std::string& path) {
      return path == "." || path.starts_with("/") ? path
             : path.empty()                       ? around.home
                                                  : around.home + "/" + path;
    };
    around.picturesVariable = c.variable;
    around.current = c.current == "/" ? "/" : inHome(c.current);
    std::filesystem::create_directories(around.current);
    EXPECT_EQ(platform::picturesFolder(around), inHome(c.pictures));
    std::vector<std::string> expected;
    for (const std::string& folder : c.folders) expected.push_back(inHome(folder));
    EXPECT_EQ(platform::pictureFolders(around), expected);
  }
}

// A folder that cannot be written (here one that takes no files, even from
// root) passes the picture on to the next, and the reason is kept. A full
// disk or a size limit would stop any folder: the picture goes nowhere else.
TEST(Screenshot, AFolderThatCannotBeWrittenPassesThePictureOnAndSaysWhy) {
  const std::string pictures = scratchFolder();
  const auto saved = platform::saveScreenshot(pictureWithDot(3), {"/sys", pictures}, someSecond());
  ASSERT_TRUE(saved) << saved.reason();
  EXPECT_EQ(saved->path, pictures + "/diagram-2026-12-26-061810.png");
  EXPECT_EQ(saved->skipped, "cannot write /sys/diagram-2026-12-26-061810.png: Permission denied");
  const auto nowhere = platform::saveScreenshot(pictureWithDot(3), {"/sys", "/proc"}, someSecond());
  ASSERT_FALSE(nowhere);
  EXPECT_EQ(nowhere.reason(),
            "cannot write /sys/diagram-2026-12-26-061810.png: Permission denied; cannot write "
            "/proc/diagram-2026-12-26-061810.png: No such file or directory");
}

// A "folder" that is a file, one that cannot be searched, or one that does
// not exist (a pictures folder the user removed) is no folder of screenshots
// already taken: the picture moves on and the reason is the write's.
TEST(Screenshot, AFolderThatIsAFileOrAbsentPassesThePictureOn) {
  struct Case {
    const char* folder;
    const char* reason;
  };
  const Case cases[] = {{"not-a-folder", "Not a directory"}, {"absent", "No such file or directory"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string refusing = scratchPath(c.folder);
    const std::string pictures = refusing + "-then";
    writeText(scratchPath("not-a-folder"), "a file\n");
    std::filesystem::create_directories(pictures);
    const auto saved = platform::saveScreenshot(pictureWithDot(3), {refusing, pictures}, someSecond());
    ASSERT_TRUE(saved) << saved.reason();
    EXPECT_EQ(saved->path, pictures + "/diagram-2026-12-26-061810.png");
    EXPECT_EQ(saved->skipped, "cannot write " + refusing + "/diagram-2026-12-26-061810.png: " + c.reason);
  }
}

// A folder made immutable, which takes no new file, even from root, for as
// long as it lives; not made where the file system or the process cannot.
class ImmutableFolder {
 public:
  explicit ImmutableFolder(std::string path) : path_(std::move(path)) {
    std::filesystem::create_directories(path_);
    made_ = setFlags(FS_IMMUTABLE_FL);
  }
  ImmutableFolder(const ImmutableFolder&) = delete;
  ImmutableFolder& operator=(const ImmutableFolder&) = delete;
  ~ImmutableFolder() {
    if (made_) setFlags(0);
  }

  bool made() const { return made_; }

 private:
  bool setFlags(int set) const {
    const platform::FileDescriptor folder(::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    if (!folder.isOpen() || ::ioctl(folder.get(), FS_IOC_GETFLAGS, &flags) != 0) return false;
    flags = (flags & ~FS_IMMUTABLE_FL) | set;
    return ::ioctl(folder.get(), FS_IOC_SETFLAGS, &flags) == 0;
  }

  std::string path_;
  bool made_ = false;
};

TEST(Screenshot, AFolderThatTakesNoChangesPassesThePictureOn) {
  const ImmutableFolder fixed(scratchPath("fixed"));
  if (!fixed.made()) GTEST_SKIP() << "this file system or process makes no folder immutable";
  const std::string pictures = scratchFolder();
  const auto saved =
      platform::saveScreenshot(pictureWithDot(3), {scratchPath("fixed"), pictures}, someSecond());
  ASSERT_TRUE(saved) << saved.reason();
  EXPECT_EQ(saved->path, pictures + "/diagram-2026-12-26-061810.png");
  EXPECT_EQ(saved->skipped, "cannot write " + scratchPath("fixed") +
                                "/diagram-2026-12-26-061810.png: Operation not permitted");
}

TEST(Screenshot, AFileSizeLimitKeepsThePictureFromEveryFolder) {
  const std::string first = scratchPath("first");
  const std::string second = scratchPath("second");
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);
  const FileSizeLimit limit(64);
  const auto saved = platform::saveScreenshot(pictureWithDot(3), {first, second}, someSecond());
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.reason(), "cannot write " + first + "/diagram-2026-12-26-061810.png: File too large");
  EXPECT_TRUE(namesIn(second).empty());
}

// The SVG and the PNG are saved together or not at all: a PNG that cannot
// be written takes the SVG written before it along.
TEST(Screenshot, ADrawingWhosePngCannotBeWrittenLeavesNoSvgBehind) {
  const std::string folder = scratchPath("drawing");
  std::filesystem::create_directories(folder);
  platform::DrawingCopy copy;
  copy.svg = "<svg/>\n";
  const FileSizeLimit limit(64);
  const auto saved = platform::saveDrawing(pictureWithDot(3), copy, {folder}, someSecond());
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.reason(), "cannot write " + folder + "/diagram-2026-12-26-061810.png: File too large");
  EXPECT_TRUE(namesIn(folder).empty());
}

}  // namespace
