/*
 * Draws the model's shapes through the BGI-style graphics calls, which keep colour and write mode
 * as global state. The constructor opens graphics mode and the destructor closes it, so drawing
 * belongs between the two. Each shape is drawn with the mouse cursor hidden, and useColour turns
 * colour numbers into the values the library is given.
 */
#include "devices/graphics_screen.h"

#include <cstdio>
#include <cstdlib>

#include "devices/inscribed_ellipse.h"
#include "platform/graphics.h"

const std::array<std::int16_t, 16> GraphicsScreen::colourTable = {
    0, 1, 2, 3, 4, 5, 7, 20, 56, 57, 58, 59, 60, 61, 62, 63,
};

GraphicsScreen::GraphicsScreen(Mouse* mouse) : mouse(mouse) {
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  const int error = graphresult();
  if (error == grOk) return;
  std::printf("Graphics initialization error: %s\n", grapherrormsg(error));
  // exit, not _exit: the message may still sit in stdout's buffer.
  std::exit(1);
}

GraphicsScreen::~GraphicsScreen() { closegraph(); }

void GraphicsScreen::setWriteMode(std::int16_t mode) {
  if (mode == CopyMode) setwritemode(COPY_PUT);
  if (mode == XorMode) setwritemode(XOR_PUT);
}

void GraphicsScreen::clear() { cleardevice(); }

Point GraphicsScreen::mousePosition() {
  const std::int16_t x = mouse->x();
  const std::int16_t y = mouse->y();
  return Point(x, y);
}

void GraphicsScreen::setCursor(std::int16_t shape) {
  if (shape >= ArrowCursor && shape <= IBeamCursor) mouse->setCursorShape(shape);
}

void GraphicsScreen::drawLine(Point from, Point to, std::int16_t colour) {
  // Hidden first so that the line, above all in XOR mode, does not mix with the cursor's pixels.
  mouse->hide();
  useColour(colour);
  line(from.x, from.y, to.x, to.y);
  mouse->show();
}

void GraphicsScreen::drawRectangle(Point corner1, Point corner2, std::int16_t colour) {
  mouse->hide();
  useColour(colour);
  rectangle(corner1.x, corner1.y, corner2.x, corner2.y);
  mouse->show();
}

void GraphicsScreen::drawEllipse(Point corner1, Point corner2, std::int16_t colour) {
  const InscribedEllipse shape = InscribedEllipse::within(corner1, corner2);
  mouse->hide();
  useColour(colour);
  ellipse(shape.centre.x, shape.centre.y, 0, 360, shape.xRadius, shape.yRadius);
  mouse->show();
}

void GraphicsScreen::fillCircle(Point centre, std::int16_t radius, std::int16_t colour) {
  mouse->hide();
  // useColour also sets the drawing colour, so the outline fillellipse draws matches the fill.
  setfillstyle(SOLID_FILL, useColour(colour));
  fillellipse(centre.x, centre.y, radius, radius);
  mouse->show();
}

void GraphicsScreen::drawText(Point position, const char* text) {
  mouse->hide();
  // No colour is set here: the text takes whichever one the last useColour call left.
  outtextxy(position.x, position.y, text);
  mouse->show();
}

// Colour numbers past the table wrap into it rather than read beyond it.
std::int16_t GraphicsScreen::useColour(std::int16_t colour) {
  // Colour 17 becomes 1, and -1 becomes 15, whose value is 63.
  const std::int16_t value = colourTable[colour & 0x0F];
  setcolor(value);
  return value;
}
