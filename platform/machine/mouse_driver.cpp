/*
 * Answers the program's mouse requests from state that the host feeds through placePointer() and
 * setButton(). request() picks the function by AX and leaves its answers in the same registers.
 * The cursor is visible only while showCounter_ is zero, and changes to its look or place raise
 * cursorVersion_. The drawing methods are const and work on a picture given to them, placing the
 * masks so that the hot spot lies on the pointer.
 */
#include "platform/machine/mouse_driver.h"

#include <algorithm>
#include <string_view>

#include "platform/raster/palette.h"

namespace platform {
namespace {

constexpr int CursorSize = 16;
constexpr std::size_t MaskWords = 32;  // screen mask, then cursor mask

// The default arrow, drawn as it shows: '#' white, 'o' black, '.' the picture.
// clang-format off
constexpr std::string_view DefaultArrow[CursorSize] = {
    "oo..............",
    "o#o.............",
    "o##o............",
    "o###o...........",
    "o####o..........",
    "o#####o.........",
    "o######o........",
    "o#######o.......",
    "o########o......",
    "o#####oooo......",
    "o##o##o.........",
    "o#o.o##o........",
    "oo..o##o........",
    ".....o##o.......",
    ".....o##o.......",
    "......oo........",
};
// clang-format on

// Screen mask words first, cursor mask words after, as function 9 takes them.
constexpr std::array<std::uint16_t, MaskWords> masksOf(const std::string_view (&rows)[CursorSize]) {
  // A '.' sets the screen bit and keeps the picture, a '#' sets the cursor bit, and an 'o' sets
  // neither, which gives 0. The row "o#o............." becomes screen 0x1FFF and cursor 0x4000,
  // the leftmost pixel being the highest bit.
  std::array<std::uint16_t, MaskWords> masks{};
  for (int row = 0; row < CursorSize; ++row) {
    for (int column = 0; column < CursorSize; ++column) {
      const char pixel = rows[row][column];
      const auto bit = static_cast<std::uint16_t>(0x8000u >> column);
      if (pixel == '.') masks[row] |= bit;
      if (pixel == '#') masks[CursorSize + row] |= bit;
    }
  }
  return masks;
}

constexpr auto DefaultArrowMasks = masksOf(DefaultArrow);

// Registers carry 16-bit words; coordinates in them are signed.
int signedWord(std::uint16_t word) { return static_cast<std::int16_t>(word); }

std::uint16_t word(int value) { return static_cast<std::uint16_t>(value); }

}  // namespace

// The per-button arrays have three entries, so the count must stay within 1 to 3.
MouseDriver::MouseDriver(int buttonCount) : buttonCount_(std::clamp(buttonCount, 1, 3)) { reset(); }

void MouseDriver::request(Registers& registers) {
  switch (functionOf(registers)) {
    case MouseFunction::ResetAndStatus:
      reset();
      registers.ax = 0xFFFF;
      registers.bx = word(buttonCount_);
      break;
    case MouseFunction::ShowCursor:
      showCursor();
      break;
    case MouseFunction::HideCursor:
      hideCursor();
      break;
    case MouseFunction::PositionAndButtons:
      readPosition(registers);
      break;
    case MouseFunction::SetPosition:
      placePointer(signedWord(registers.cx), signedWord(registers.dx));
      break;
    case MouseFunction::ButtonReleases:
      readReleases(registers);
      break;
    case MouseFunction::DefineGraphicsCursor:
      defineCursor(registers);
      break;
    default:
      break;
  }
}

void MouseDriver::placePointer(int x, int y) {
  x = std::clamp(x, 0, ScreenWidth - 1);
  y = std::clamp(y, 0, ScreenHeight - 1);
  // Compared after clamping, so pushing on against an edge does not raise the version.
  if (x == x_ && y == y_) return;
  x_ = x;
  y_ = y;
  if (cursorShown()) cursorChanged();
}

void MouseDriver::setButton(int button, bool down) {
  if (button < 0 || button >= buttonCount_) return;
  const int bit = 1 << button;
  // A repeated report of the same state is no change, so it neither counts a release nor clears
  // the read flags. Past this line the states differ, and the XOR sets or clears the bit as
  // needed.
  if (((held_ & bit) != 0) == down) return;
  held_ ^= bit;
  if (!down) {
    ++releases_[button];
    releaseX_[button] = x_;
    releaseY_[button] = y_;
  }
  positionReadSinceChange_[button] = false;
  releasesReadSinceChange_[button] = false;
}

bool MouseDriver::changeSeen(int button) const {
  // setButton() ignores such buttons, so they have no change left to see.
  if (button < 0 || button >= buttonCount_) return true;
  return positionReadSinceChange_[button] && releasesReadSinceChange_[button];
}

void MouseDriver::drawCursor(Framebuffer& picture) const {
  const int top = y_ - hotY_;
  for (int y = std::max(top, 0); y < std::min(top + CursorSize, ScreenHeight); ++y) {
    drawCursorRow(y, &picture.at(0, y));
  }
}

void MouseDriver::drawCursorRow(int y, std::uint8_t* row) const {
  if (!cursorOnRow(y)) return;
  const int line = y - (y_ - hotY_);
  const int left = x_ - hotX_;
  // Clips the 16 columns to the screen: with left at -3 drawing starts at column 3, and with left
  // at ScreenWidth - 5 it stops before column 5.
  const int first = std::max(0, -left), last = std::min(CursorSize, ScreenWidth - left);
  for (int column = first; column < last; ++column) {
    const unsigned bit = 0x8000u >> column;
    const std::uint8_t screen = (masks_[line] & bit) != 0 ? ColourMask : 0;
    const std::uint8_t cursor = (masks_[CursorSize + line] & bit) != 0 ? ColourMask : 0;
    std::uint8_t& pixel = row[left + column];
    // AND first, then XOR: screen bit alone keeps the pixel, cursor bit alone gives ColourMask,
    // neither gives 0, and both invert the pixel's colour bits.
    pixel = static_cast<std::uint8_t>((pixel & screen) ^ cursor);
  }
}

bool MouseDriver::cursorOnRow(int y) const {
  const int line = y - (y_ - hotY_);
  return cursorShown() && line >= 0 && line < CursorSize && y >= 0 && y < ScreenHeight;
}

void MouseDriver::markCursor(Damage& damage) const {
  if (!cursorShown()) return;
  const int left = x_ - hotX_, top = y_ - hotY_;
  // The corners are inclusive, hence the - 1, and may lie off the screen.
  damage.add(left, top, left + CursorSize - 1, top + CursorSize - 1);
}

CursorImage MouseDriver::cursorImage() const {
  // Hidden cursors all give the same default image, so moving one makes no difference to a
  // comparison.
  if (!cursorShown()) return {};
  return {true, x_ - hotX_, y_ - hotY_, masks_};
}

void MouseDriver::reset() {
  // Must come before the counter drops to -1, after which the cursor no longer counts as shown.
  // The held buttons and the read flags outlive a reset.
  if (cursorShown()) cursorChanged();
  showCounter_ = -1;
  masks_ = DefaultArrowMasks;
  hotX_ = 0;
  hotY_ = 0;
  x_ = ScreenWidth / 2;
  y_ = ScreenHeight / 2;
  releases_.fill(0);
  releaseX_.fill(0);
  releaseY_.fill(0);
}

void MouseDriver::showCursor() {
  // The counter never rises above zero, so extra shows are not saved up. Hides are: after two
  // hides from zero, two shows are needed.
  if (showCounter_ == 0) return;
  ++showCounter_;
  if (cursorShown()) cursorChanged();
}

void MouseDriver::hideCursor() {
  if (cursorShown()) cursorChanged();
  --showCounter_;
}

void MouseDriver::readPosition(Registers& registers) {
  registers.bx = word(held_);
  registers.cx = word(x_);
  registers.dx = word(y_);
  // One answer holds the state of all buttons, so it counts as read for each of them.
  positionReadSinceChange_.fill(true);
}

// The standard driver answers with the place of the button's last release.
void MouseDriver::readReleases(Registers& registers) {
  // BX is unsigned, so only the upper bound needs checking.
  const int button = registers.bx;
  registers.ax = word(held_);
  if (button >= buttonCount_) {
    registers.bx = 0;
    registers.cx = word(x_);
    registers.dx = word(y_);
    return;
  }
  registers.bx = releases_[button];
  registers.cx = word(releaseX_[button]);
  registers.dx = word(releaseY_[button]);
  // Reading uses up the count but not the place: a second read without a new release gives 0 and
  // the same coordinates.
  releases_[button] = 0;
  releasesReadSinceChange_[button] = true;
}

void MouseDriver::defineCursor(const Registers& registers) {
  hotX_ = signedWord(registers.bx);
  hotY_ = signedWord(registers.cx);
  // Without a mask pointer only the hot spot changes.
  if (registers.esdx != nullptr) std::copy_n(registers.esdx, masks_.size(), masks_.begin());
  cursorChanged();
}

}  // namespace platform
