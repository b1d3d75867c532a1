#include "model/element.h"

#include <algorithm>
#include <cstdlib>

#include "platform/runtime.h"

Element::Element(Display* display) : display(display), visible(0), grabbedHandle(-1) {}

Element::~Element() = default;

void Element::moveHandle(std::int16_t dx, std::int16_t dy) {
  if (!hasGrabbedHandle()) return;
  PRODUCT_ASSERT(count == 4);
  hideWithHandles();
  const std::int16_t g = grabbedHandle;
  for (std::int16_t i = 0; i < count; ++i) {
    if (i / 2 == g / 2) handles[i].y = static_cast<std::int16_t>(handles[i].y + dy);
    if (i % 2 == g % 2) handles[i].x = static_cast<std::int16_t>(handles[i].x + dx);
  }
  showReshaped();
}

void Element::show(std::int16_t withHandles) { showIn(Display::XorMode, withHandles); }

// The second exclusive-or drawing removes the figure.
void Element::hide() { hideIn(Display::XorMode, drawColour); }

void Element::showHandles() {
  for (std::int16_t i = 0; i < count; ++i) handles[i].show(*display);
}

void Element::hideHandles() {
  for (std::int16_t i = 0; i < count; ++i) handles[i].hide(*display);
}

void Element::move(std::int16_t dx, std::int16_t dy) {
  hideWithHandles();
  for (std::int16_t i = 0; i < count; ++i) handles[i] += Point(dx, dy);
  showReshaped();
}

std::int16_t Element::contains(Point p) const {
  return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom ? 1 : 0;
}

// Distances in int: a 16-bit difference would wrap and pick a handle at the
// far end of the coordinate range.
std::int16_t Element::grabHandle(Point p) {
  grabbedHandle = -1;
  for (std::int16_t i = 0; i < count; ++i) {
    if (std::abs(p.x - handles[i].x) <= Handle::handleSize &&
        std::abs(p.y - handles[i].y) <= Handle::handleSize) {
      grabbedHandle = i;
      return 1;
    }
  }
  return 0;
}

void Element::initCorners(Point a, Point b) {
  count = 4;
  handles = std::make_unique<Handle[]>(4);
  setBounds(a, b);
  handles[0] = Point(left, top);
  handles[1] = Point(right, top);
  handles[2] = Point(left, bottom);
  handles[3] = Point(right, bottom);
  show(0);
}

void Element::setBounds(Point a, Point b) {
  left = std::min(a.x, b.x);
  right = std::max(a.x, b.x);
  top = std::min(a.y, b.y);
  bottom = std::max(a.y, b.y);
}

bool Element::hasGrabbedHandle() const { return grabbedHandle >= 0 && grabbedHandle < count; }

// Squares shown on a hidden figure would otherwise stay behind at the old
// places once the handles moved, or once the element is gone.
void Element::hideWithHandles() {
  hideHandles();
  hide();
}

void Element::showReshaped() {
  PRODUCT_ASSERT(count == 2 || count == 4);
  setBounds(handles[0], handles[count - 1]);
  show(1);
}

// The figure goes down before its squares, so that they sit on top of it.
void Element::showIn(std::int16_t mode, std::int16_t withHandles) {
  if (visible != 0) return;
  display->setWriteMode(mode);
  draw(drawColour);
  visible = 1;
  if (withHandles != 0) showHandles();
}

// The squares go first, so that erasing the figure leaves none of it under them.
void Element::hideIn(std::int16_t mode, std::int16_t colour) {
  if (visible == 0) return;
  hideHandles();
  display->setWriteMode(mode);
  draw(colour);
  visible = 0;
}
