/*
 * Checks the five mouse cursor shapes against pictures drawn in text, in two independent ways. The
 * first test decodes the mask words of MSMouse::cursorShapes and compares them and the hot spots
 * with the table. The second sets each shape through MSMouse on a fresh headless host and reads
 * the resulting pixels back into the same characters. Both share the one table, so a changed shape
 * must be changed there too.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "devices/ms_mouse.h"
#include "platform/host/headless_host.h"
#include "tests/support/colours.h"
#include "tests/support/screen_fixture.h"

namespace {

constexpr int Size = 16;

// Each shape as it shows: '#' white, 'o' black, '.' the picture beneath.
struct ShapePicture {
  const char* name;
  // Serves both as the index into MSMouse::cursorShapes and as the argument of setCursorShape.
  std::int16_t shape;
  int hotSpotX;
  // May lie outside the picture: the arrow's -1 puts its top row one pixel below the pointer, at
  // 60 - (-1) + 0 = 61 in the drawing test.
  int hotSpotY;
  std::array<const char*, Size> rows;
};

// clang-format off
const ShapePicture shapes[] = {
    {"arrow", ArrowCursor, 0, -1,
     {".oo.............", ".o#o............", ".o##o...........", ".o###o..........",
      ".o####o.........", ".o#####o........", ".o######o.......", ".o#######o......",
      ".o########o.....", ".o#####ooooo....", ".o##o##o........", ".o#o.o##o.......",
      ".oo..o##o.......", "......o##o......", "......o##o......", ".......ooo......"}},
    {"cross", CrossCursor, 7, 7,
     {"......oooo......", "......o##o......", "......o##o......", "......o##o......",
      "......o##o......", "......o##o......", "ooooooo##ooooooo", "o######oo######o",
      "o######oo######o", "ooooooo##ooooooo", "......o##o......", "......o##o......",
      "......o##o......", "......o##o......", "......o##o......", "......o##o......"}},
    {"hand", HandCursor, 1, 1,
     {"...####.........", "...#oo#.........", "...#oo#.........", "...#oo####......",
      "...#oo#oo####...", "...#oo#oo#oo####", "...#oo#oo#oo#oo#", "...#oo#oo#oo#oo#",
      "####oo#oo#oo#oo#", "#oo#ooooooooooo#", "#oo#ooooooooooo#", "#oo#ooooooooooo#",
      "#oooooooooooooo#", "#oooooooooooooo#", "#oooooooooooooo#", "################"}},
    {"hourglass", HourglassCursor, 7, 7,
     {".##############.", "..#oooooooooo#..", "..#oooooooooo#..", "..#oooooooooo#..",
      "..#oo##oo##oo#..", "...#oo####oo#...", "....#oo##oo#....", ".....#oooo#.....",
      "....o#oooo#o....", "...o#oo##oo#o...", "..o#oo####oo#o..", "..#oo######oo#..",
      "..#o########o#..", "..#o########o#..", "..#oooooooooo#..", ".##############."}},
    {"I-beam", IBeamCursor, 7, 7,
     {"...oooo..oooo...", "...o###oo###o...", "......o##o......", "......o##o......",
      "......o##o......", "......o##o......", "......o##o......", "......o##o......",
      "......o##o......", "......o##o......", "......o##o......", "......o##o......",
      "......o##o......", "......o##o......", "...o###oo###o...", "...oooo..oooo..."}},
};
// clang-format on

// A row as the two mask words draw it.
std::string rowOf(std::uint16_t screenMask, std::uint16_t cursorMask) {
  // Bit 15 is the leftmost column. For the arrow's second row, .o#o followed by dots, the screen
  // mask is 0x8FFF and the cursor mask 0x2000. Both bits set gives '?', which no picture contains,
  // so such a pixel fails the comparison.
  std::string row;
  for (int column = 0; column < Size; ++column) {
    const unsigned bit = 0x8000u >> column;
    const bool screen = (screenMask & bit) != 0;
    const bool cursor = (cursorMask & bit) != 0;
    row += screen && !cursor ? '.' : !screen && cursor ? '#' : !screen ? 'o' : '?';
  }
  return row;
}

TEST(CursorShapes, MaskWordsMatchTheirPictures) {
  for (const ShapePicture& picture : shapes) {
    const MSMouse::CursorShape& shape = MSMouse::cursorShapes[picture.shape];
    EXPECT_EQ(shape.hotSpotX, picture.hotSpotX) << picture.name;
    EXPECT_EQ(shape.hotSpotY, picture.hotSpotY) << picture.name;
    for (int row = 0; row < Size; ++row) {
      // The 16 screen mask words come first and the 16 cursor mask words follow, hence Size + row.
      EXPECT_EQ(rowOf(shape.mask[row], shape.mask[Size + row]), picture.rows[row])
          << picture.name << ", row " << row;
    }
  }
}

// Through the driver: the shape lands with its hot spot on the pointer.
TEST(CursorShapes, DrawnAroundThePointerByItsHotSpot) {
  // Must differ from the white and the blank value, or an untouched pixel would be read as part of
  // the shape.
  constexpr std::uint8_t beneath = 0x15;
  constexpr int pointerX = 100;
  constexpr int pointerY = 60;
  for (const ShapePicture& picture : shapes) {
    // A fresh host for each shape, made before the mouse, so nothing of the previous cursor
    // remains.
    platform::HeadlessHost& host = platform::useHeadlessHost();
    host.framebuffer().pixels.fill(beneath);
    MSMouse mouse;
    mouse.reset();
    mouse.setPosition(Point(pointerX, pointerY));
    // No show() is called, so the test counts on these calls leaving the cursor shown.
    mouse.setCursorShape(picture.shape);
    // The cursor is looked for in host.picture(), while the background was filled in through
    // framebuffer().
    const platform::Framebuffer shown = host.picture();
    for (int row = 0; row < Size; ++row) {
      std::string drawn;
      for (int column = 0; column < Size; ++column) {
        const std::uint8_t value =
            shown.at(pointerX - picture.hotSpotX + column, pointerY - picture.hotSpotY + row);
        drawn += value == WhiteValue ? '#' : value == BlankValue ? 'o' : value == beneath ? '.' : '?';
      }
      EXPECT_EQ(drawn, picture.rows[row]) << picture.name << ", row " << row;
    }
  }
}

}  // namespace
