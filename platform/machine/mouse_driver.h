#pragma once

#include <array>
#include <cstdint>

#include "platform/machine/mouse_interrupt.h"
#include "platform/raster/framebuffer.h"

namespace platform {

// What the cursor puts on the picture; equal images look the same.
struct CursorImage {
  bool shown = false;
  int left = 0;  // screen position of the cursor's top left pixel
  int top = 0;
  std::array<std::uint16_t, 32> masks{};

  bool operator==(const CursorImage&) const = default;
};

// The stand-in for the mouse driver: the functions of the interrupt, the
// pointer and buttons the host feeds it, and the cursor it puts on the
// presented picture (never into the framebuffer).
class MouseDriver {
 public:
  static constexpr int Left = 0;
  static constexpr int Right = 1;
  static constexpr int Middle = 2;

  explicit MouseDriver(int buttonCount = 3);

  void request(Registers& registers);

  // Host side. Positions are clamped to the screen.
  void placePointer(int x, int y);
  void setButton(int button, bool down);

  int x() const { return x_; }
  int y() const { return y_; }
  int buttonsHeld() const { return held_; }
  bool cursorShown() const { return showCounter_ == 0; }
  // True once a function 3 and a function 6 for this button have both been
  // made since the button last changed, so a new change cannot hide it.
  bool changeSeen(int button) const;
  // Changes whenever the cursor's look or place on the picture changes.
  std::uint32_t cursorVersion() const { return cursorVersion_; }

  // Puts the cursor onto a copy of the framebuffer when it is shown.
  void drawCursor(Framebuffer& picture) const;
  // The same for one row of a picture, which row points at the start of.
  void drawCursorRow(int y, std::uint8_t* row) const;
  // True when the cursor is shown and has pixels in row y.
  bool cursorOnRow(int y) const;
  // Marks the pixels the cursor covers when it is shown.
  void markCursor(Damage& damage) const;
  CursorImage cursorImage() const;

 private:
  void reset();
  void showCursor();
  void hideCursor();
  void readPosition(Registers& registers);
  void readReleases(Registers& registers);
  void defineCursor(const Registers& registers);
  void cursorChanged() { ++cursorVersion_; }

  int buttonCount_;
  int x_ = ScreenWidth / 2;
  int y_ = ScreenHeight / 2;
  int held_ = 0;
  int showCounter_ = -1;
  std::array<std::uint16_t, 3> releases_{};
  std::array<int, 3> releaseX_{};
  std::array<int, 3> releaseY_{};
  std::array<bool, 3> positionReadSinceChange_{true, true, true};
  std::array<bool, 3> releasesReadSinceChange_{true, true, true};
  int hotX_ = 0;
  int hotY_ = 0;
  std::array<std::uint16_t, 32> masks_{};
  std::uint32_t cursorVersion_ = 0;
};

}  // namespace platform
