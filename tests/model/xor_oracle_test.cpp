/*
 * Compares the screen after long runs of random operations with a picture computed independently
 * from the elements' state. RandomSteps picks and applies an operation, the elements update the
 * fixture's screen step by step, and expectedScreen rebuilds the whole picture from scratch. Any
 * figure erased at the wrong place, drawn twice or forgotten leaves a difference at the step that
 * caused it.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <random>
#include <vector>

#include "platform/raster/framebuffer.h"
#include "tests/support/element_figures.h"
#include "tests/support/element_kinds.h"
#include "tests/support/picture.h"
#include "tests/support/screen_fixture.h"

namespace {

using platform::Framebuffer;

// The screen as it must be: the exclusive-or of every figure and square
// whose flag says it is shown, computed from nothing.
Framebuffer expectedScreen(const std::vector<std::unique_ptr<Element>>& elements) {
  std::vector<Figure> figures;
  for (const auto& element : elements) {
    for (const Figure& figure : figuresOf(*element)) figures.push_back(figure);
  }
  return pictureOf(figures);
}

class RandomSteps {
 public:
  explicit RandomSteps(unsigned seed) : random(seed) {}

  // Gives 0 to n - 1, so n must be at least 1.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
  std::int16_t between(int low, int high) {
    return static_cast<std::int16_t>(std::uniform_int_distribution<int>(low, high)(random));
  }
  // Mostly on the screen, sometimes a little past its edges.
  Point anywhere() { return Point(between(-20, 660), between(-20, 500)); }

  // One operation on the element, with its name for the failure message.
  const char* apply(Element& element) {
    // Values 0 to 6 have their own cases and 7 falls to the default, so each operation is equally
    // likely.
    switch (below(8)) {
      case 0:
        element.show(0);
        return "show(0)";
      case 1:
        element.show(1);
        return "show(1)";
      case 2:
        element.hide();
        return "hide";
      case 3:
        element.showHandles();
        return "showHandles";
      case 4:
        element.hideHandles();
        return "hideHandles";
      case 5:
        element.move(between(-12, 12), between(-12, 12));
        return "move";
      case 6:
        grabNear(element);
        return "grabHandle";
      default:
        // May run with no handle grabbed, and the screen must match then too.
        element.moveHandle(between(-12, 12), between(-12, 12));
        return "moveHandle";
    }
  }

 private:
  // Near one of its handles, so that grabs both hit and miss.
  void grabNear(Element& element) {
    const Handle& h = element.handle(static_cast<std::int16_t>(below(element.handleCount())));
    // Offsets reach five pixels but a grab reaches three, so the chosen handle is within reach for
    // 7 of 11 values per axis, about 40 percent of the tries.
    element.grabHandle(h + Point(between(-5, 5), between(-5, 5)));
  }

  std::mt19937 random;
};

TEST(XorOracle, ScreenIsTheXorOfEveryShownFigureAndSquareAfterEveryStep) {
  const unsigned seed = 0x5eed2024;
  std::cout << "random show/hide/move steps, seed " << seed << '\n';
  ScreenFixture fixture;
  RandomSteps steps(seed);
  constexpr int elementCount = 24;
  // Declared after the fixture and so destroyed before it, since the elements erase themselves
  // from its screen.
  std::vector<std::unique_ptr<Element>> elements;
  for (int e = 0; e < elementCount; ++e) {
    // No ellipses: their copied outlines depend on drawing order, so a plain exclusive-or could
    // not predict the screen.
    const Kind kind = e % 2 == 0 ? Kind::Line : Kind::Rectangle;
    elements.push_back(makeElement(kind, &fixture.screen, steps.anywhere(), steps.anywhere()));
  }
  ASSERT_EQ(differingPixels(expectedScreen(elements), fixture.framebuffer()), 0) << "after creation";
  for (int step = 0; step < 4000; ++step) {
    const int e = steps.below(elementCount);
    Element& element = *elements[static_cast<std::size_t>(e)];
    const char* const operation = steps.apply(element);
    const int wrong = differingPixels(expectedScreen(elements), fixture.framebuffer());
    // Stops at the first mismatch, because a stray pixel would usually make the following steps
    // fail as well.
    ASSERT_EQ(wrong, 0) << "seed " << seed << ", step " << step << ": " << operation << " on "
                        << kindName(kindOf(element)) << " " << e;
  }
  // Runs the destructors, which must erase whatever is still shown and leave a screen of zeros.
  elements.clear();
  EXPECT_EQ(differingPixels(Framebuffer{}, fixture.framebuffer()), 0) << "after destroying every element";
}

}  // namespace
