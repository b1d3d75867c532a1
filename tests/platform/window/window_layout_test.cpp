/*
 * Checks the arithmetic between window and screen positions in platform::WindowLayout, which holds
 * a scale, a left and a top. One test checks the layout that fit derives from a window size, the
 * others check the way back from window to screen pixels, at chosen points and then over every
 * column and row.
 */
#include "platform/host/window_layout.h"

#include <gtest/gtest.h>

#include "platform/raster/framebuffer.h"

namespace {

using platform::ScreenHeight;
using platform::ScreenWidth;
using platform::WindowLayout;

TEST(WindowLayout, FitsTheLargestWholeScaleCentred) {
  // The scale is the smaller of the two whole quotients, but at least 1, and half of what is left
  // over goes before the picture. For 1920x1080 that is min(3, 2) = 2, left (1920 - 1280) / 2 =
  // 320 and top (1080 - 960) / 2 = 60. A 600x400 window is too small even for scale 1, so its
  // offsets turn negative: (600 - 640) / 2 = -20.
  const struct {
    int width, height;
    WindowLayout expected;
  } rows[] = {
      {640, 480, {1, 0, 0}},       {1280, 960, {2, 0, 0}},     {1279, 960, {1, 319, 240}},
      {1280, 959, {1, 320, 239}},  {1920, 1080, {2, 320, 60}}, {2000, 1500, {3, 40, 30}},
      {3840, 2160, {4, 640, 120}}, {800, 480, {1, 80, 0}},     {600, 400, {1, -20, -40}},
  };
  for (const auto& row : rows) {
    const WindowLayout got = WindowLayout::fit(row.width, row.height);
    EXPECT_EQ(got.scale, row.expected.scale) << row.width << "x" << row.height;
    EXPECT_EQ(got.left, row.expected.left) << row.width << "x" << row.height;
    EXPECT_EQ(got.top, row.expected.top) << row.width << "x" << row.height;
  }
}

TEST(WindowLayout, WindowPositionMapsToOneScreenPixelClamped) {
  const WindowLayout scaled{2, 320, 60};    // 1920x1080
  const WindowLayout tripled{3, 40, 30};    // 2000x1500
  const WindowLayout cropped{1, -20, -40};  // 600x400
  // The expected value is (window - offset) / scale, held within the screen: 1599 gives (1599 -
  // 320) / 2 = 639, while 1600 would give 640 and stays at 639.
  const struct {
    const char* name;
    WindowLayout layout;
    int windowX, windowY, screenX, screenY;
  } rows[] = {
      {"first pixel", scaled, 320, 60, 0, 0},
      {"its last window pixel", scaled, 321, 61, 0, 0},
      {"second pixel", scaled, 322, 62, 1, 1},
      {"letterbox before", scaled, 319, 59, 0, 0},
      {"far outside before", scaled, -500, -500, 0, 0},
      {"last pixel", scaled, 1599, 1019, 639, 479},
      {"letterbox after", scaled, 1600, 1020, 639, 479},
      {"far outside after", scaled, 5000, 5000, 639, 479},
      {"scale 3, first pixel's last", tripled, 42, 32, 0, 0},
      {"scale 3, second pixel", tripled, 43, 33, 1, 1},
      {"cropped window's corner", cropped, 0, 0, 20, 40},
      {"cropped window's far corner", cropped, 599, 399, 619, 439},
      {"beyond the cropped window", cropped, 700, 500, 639, 479},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.layout.screenX(row.windowX), row.screenX) << row.name;
    EXPECT_EQ(row.layout.screenY(row.windowY), row.screenY) << row.name;
  }
}

// Each screen pixel owns exactly its scale-by-scale square of the window, and
// the pointer placed on a pixel comes back as that pixel.
TEST(WindowLayout, EveryWindowPixelOfASquareMapsBackToItsScreenPixel) {
  for (const WindowLayout layout :
       {WindowLayout{1, 0, 0}, WindowLayout{2, 320, 60}, WindowLayout{3, 40, 31}}) {
    for (int x = 0; x < ScreenWidth; ++x) {
      // ASSERT stops at the first wrong pixel instead of reporting hundreds.
      ASSERT_EQ(layout.screenX(layout.windowX(x)), x) << "scale " << layout.scale;
      // At scale 2 and left 320, screen column 5 owns window columns 330 and 331.
      for (int i = 0; i < layout.scale; ++i) ASSERT_EQ(layout.screenX(layout.left + x * layout.scale + i), x);
    }
    for (int y = 0; y < ScreenHeight; ++y) {
      ASSERT_EQ(layout.screenY(layout.windowY(y)), y) << "scale " << layout.scale;
      for (int i = 0; i < layout.scale; ++i) ASSERT_EQ(layout.screenY(layout.top + y * layout.scale + i), y);
    }
  }
}

}  // namespace
