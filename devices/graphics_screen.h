#pragma once

#include <array>
#include <cstdint>

#include "devices/display.h"
#include "devices/mouse.h"

// The display on the graphics library. Every figure is drawn with the mouse
// cursor hidden, and the cursor is shown again afterwards.
class GraphicsScreen final : public Display {
 public:
  // The graphics library's colour for each colour number: EGA values, with
  // light grey at 6 and brown at 7.
  static const std::array<std::int16_t, 16> colourTable;

  // Enters graphics mode. On failure prints the library's reason and ends
  // the program with exit status 1. The mouse is not owned.
  explicit GraphicsScreen(Mouse* mouse);
  GraphicsScreen(const GraphicsScreen&) = delete;
  GraphicsScreen& operator=(const GraphicsScreen&) = delete;
  // Leaves graphics mode.
  ~GraphicsScreen() override;

  void setWriteMode(std::int16_t mode) override;
  void clear() override;
  Point mousePosition() override;
  void setCursor(std::int16_t shape) override;
  void drawLine(Point from, Point to, std::int16_t colour) override;
  void drawRectangle(Point corner1, Point corner2, std::int16_t colour) override;
  void drawEllipse(Point corner1, Point corner2, std::int16_t colour) override;
  void fillCircle(Point centre, std::int16_t radius, std::int16_t colour) override;
  // In the colour of the last figure drawn.
  void drawText(Point position, const char* text) override;

 private:
  // Sets the library's colour for a colour number and returns it.
  std::int16_t useColour(std::int16_t colour);

  Mouse* mouse;
};
