#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "platform/graphics.h"
#include "platform/host/headless_host.h"
#include "platform/raster/framebuffer.h"
#include "tests/support/picture.h"

// Graphics mode open on a fresh headless host; pixels are read back from the
// host's framebuffer after the layer's public calls.
class GraphicsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::useHeadlessHost();
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
  }
  void TearDown() override { closegraph(); }

  static platform::Framebuffer& screen() { return platform::currentHost().framebuffer(); }

  // What a drawing leaves on a blank screen.
  template <class Drawing>
  static platform::Framebuffer drawnOnBlank(Drawing&& drawing) {
    cleardevice();
    drawing();
    return screen();
  }

  // Nothing is set twice: an exclusive-or onto black gives what a copy does.
  template <class Drawing>
  static void expectXorOnBlankEqualsCopy(Drawing&& drawing) {
    setwritemode(COPY_PUT);
    const platform::Framebuffer copied = drawnOnBlank(drawing);
    setwritemode(XOR_PUT);
    const platform::Framebuffer xored = drawnOnBlank(drawing);
    EXPECT_TRUE(copied == xored);
  }

  template <class Drawing>
  static void expectXorTwiceRestores(Drawing&& drawing, std::uint32_t seed) {
    setwritemode(XOR_PUT);
    const bool visible = !(drawnOnBlank(drawing) == platform::Framebuffer{});
    fillWithNoise(seed);
    const platform::Framebuffer before = screen();
    drawing();
    EXPECT_EQ(screen() == before, !visible) << "a figure on the screen shows until it is drawn again";
    drawing();
    EXPECT_TRUE(screen() == before);
  }

  // The tests' own plain raster, which the pictures of other tests are
  // painted with, against the product's, on a blank screen and on a noisy
  // one: reference paints onto a copy of the screen as it was.
  template <class Product, class Reference>
  static void expectSameAsReference(Product&& product, Reference&& reference) {
    static const platform::Framebuffer noise = [] {
      fillWithNoise(31);
      return screen();
    }();
    for (const bool noisy : {false, true}) {
      screen() = noisy ? noise : platform::Framebuffer{};
      platform::Framebuffer expected = screen();
      reference(expected);
      product();
      EXPECT_EQ(differingPixels(screen(), expected), 0)
          << (noisy ? "on a noisy screen" : "on a blank screen");
    }
  }

  static void fillWithNoise(std::uint32_t seed) {
    std::mt19937 random(seed);
    for (std::uint8_t& pixel : screen().pixels) pixel = static_cast<std::uint8_t>(random() & 0x3F);
  }
};
