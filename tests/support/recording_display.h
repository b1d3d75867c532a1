#pragma once

#include <string>
#include <vector>

#include "devices/display.h"

// A Display that records its calls as text, such as
// "setWriteMode(1)" or "drawLine(10,10,20,20,12)", and draws nothing.
class RecordingDisplay final : public Display {
 public:
  void setWriteMode(std::int16_t mode) override;
  void clear() override;
  Point mousePosition() override;
  void setCursor(std::int16_t shape) override;
  void drawLine(Point from, Point to, std::int16_t colour) override;
  void drawRectangle(Point corner1, Point corner2, std::int16_t colour) override;
  void drawEllipse(Point corner1, Point corner2, std::int16_t colour) override;
  void fillCircle(Point centre, std::int16_t radius, std::int16_t colour) override;
  void drawText(Point position, const char* text) override;

  // The calls since the last take(), and forgets them.
  std::vector<std::string> take();
  // Where mousePosition() says the pointer is.
  Point pointer;
  std::vector<std::string> calls;
};
