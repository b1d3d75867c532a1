#pragma once

namespace platform {

// Where the screen sits in a window: scaled by the largest whole factor that
// fits (at least 1) and centred, the rest black.
struct WindowLayout {
  int scale = 1;
  int left = 0;  // window position of the screen's left column
  int top = 0;

  static WindowLayout fit(int windowWidth, int windowHeight);

  // The one screen pixel under a window position, clamped to the screen.
  int screenX(int windowX) const;
  int screenY(int windowY) const;
  // The window position at the middle of a screen pixel.
  int windowX(int screenX) const;
  int windowY(int screenY) const;
};

}  // namespace platform
