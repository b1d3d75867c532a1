#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/result.h"
#include "platform/raster/framebuffer.h"

namespace platform {

// What the choice of a pictures folder depends on.
struct PictureSurroundings {
  std::string current;           // the current folder
  std::string home;              // $HOME
  std::string configHome;        // $XDG_CONFIG_HOME; empty: $HOME/.config
  std::string picturesVariable;  // $XDG_PICTURES_DIR

  static PictureSurroundings ofProcess();
};

// The desktop's pictures folder, as xdg-user-dir finds it: XDG_PICTURES_DIR
// in user-dirs.dirs, else in the environment, else the home folder.
std::string picturesFolder(const PictureSurroundings& around);

// Where a picture may go, in order. The current folder first when the user
// chose it ("."): a launcher starts programs in the home folder or the root,
// which nobody picks for pictures. Then the pictures folder, then the home
// folder.
std::vector<std::string> pictureFolders(const PictureSurroundings& around);

struct SavedPicture {
  std::string path;     // the name alone when in the current folder
  std::string skipped;  // empty, or why the folders before it took nothing
};

// Saves the picture as an indexed PNG in the first of folders that takes it,
// named after the time and never over an existing file. Returns where it
// went.
Result<SavedPicture> saveScreenshot(const Framebuffer& picture, const std::vector<std::string>& folders,
                                    const std::tm& time);
// Now, among the folders that the process's surroundings give.
Result<SavedPicture> saveScreenshot(const Framebuffer& picture);

// PrintScreen on a desktop: the picture saved now, the user told by tell
// where it went or why not, then its path on standard output, for a script
// that waits for it, or the reason on standard error.
void printScreen(const Framebuffer& picture, const std::function<void(const std::string&)>& tell);

// The drawing as the program that knows it gives it, to be saved beside the
// screen.
struct DrawingCopy {
  std::string svg;      // the SVG document
  std::string session;  // compressed, as a picture carries it; empty: none
  std::string without;  // when there is none, why: the user is told
};

// Saves the drawing as NAME.svg and the screen (as given: without the
// cursor) as NAME.png, carrying the session, in the first of folders that
// takes both, NAME as a screenshot's and neither over a file. Returns the
// PNG's path; the SVG's is the same with .svg.
Result<SavedPicture> saveDrawing(const Framebuffer& screen, const DrawingCopy& copy,
                                 const std::vector<std::string>& folders, const std::tm& time);
Result<SavedPicture> saveDrawing(const Framebuffer& screen, const DrawingCopy& copy);
// Shift+PrintScreen on a desktop: the drawing saved now (saveDrawing), told
// as printScreen tells, with both paths printed, the SVG's first.
void printDrawing(const Framebuffer& screen, const DrawingCopy& copy,
                  const std::function<void(const std::string&)>& tell);

}  // namespace platform
