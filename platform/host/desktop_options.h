#pragma once

#include <functional>
#include <string>

#include "platform/host/screenshot.h"
#include "platform/session/session_recorder.h"

namespace platform {

// What the program asks of a window on a desktop, whichever host shows it.
struct DesktopOptions {
  int scale = 0;  // of the window at its start; 0: the largest that fits
  bool fullScreen = false;
  // Its opening is applied first, pass by pass and without presenting, as
  // the headless host would, so the picture opens as that input left it;
  // then every input handed over from the window is kept, when there is a
  // recorder.
  KeptSession session;
  // The drawing that Shift+PrintScreen saves beside the screen; without it
  // the key saves the screen alone.
  std::function<DrawingCopy()> drawing;
  // The session's file, which the title names; empty for none.
  std::string sessionPath;
  // What a plain F1 does instead of reaching the program (the editor's
  // ignores the key); without it the key is the program's.
  std::function<void()> help;
};

}  // namespace platform
