/*
 * Appends one text entry to calls for each Display call, in the order they arrive. Arguments are
 * joined by commas without spaces and a point becomes its two numbers, so a test has to match
 * entries in exactly that form. take() hands over the entries gathered so far and starts a new
 * list.
 */
#include "tests/support/recording_display.h"

#include <utility>

namespace {

std::string text(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

}  // namespace

void RecordingDisplay::setWriteMode(std::int16_t mode) {
  calls.push_back("setWriteMode(" + std::to_string(mode) + ")");
}

void RecordingDisplay::clear() { calls.push_back("clear()"); }

Point RecordingDisplay::mousePosition() {
  // The query is logged too, so it takes its place among the drawing calls.
  calls.push_back("mousePosition()");
  return pointer;
}

void RecordingDisplay::setCursor(std::int16_t shape) {
  calls.push_back("setCursor(" + std::to_string(shape) + ")");
}

void RecordingDisplay::drawLine(Point from, Point to, std::int16_t colour) {
  calls.push_back("drawLine(" + text(from) + "," + text(to) + "," + std::to_string(colour) + ")");
}

void RecordingDisplay::drawRectangle(Point corner1, Point corner2, std::int16_t colour) {
  calls.push_back("drawRectangle(" + text(corner1) + "," + text(corner2) + "," + std::to_string(colour) +
                  ")");
}

void RecordingDisplay::drawEllipse(Point corner1, Point corner2, std::int16_t colour) {
  calls.push_back("drawEllipse(" + text(corner1) + "," + text(corner2) + "," + std::to_string(colour) + ")");
}

void RecordingDisplay::fillCircle(Point centre, std::int16_t radius, std::int16_t colour) {
  calls.push_back("fillCircle(" + text(centre) + "," + std::to_string(radius) + "," + std::to_string(colour) +
                  ")");
}

void RecordingDisplay::drawText(Point position, const char* text) {
  // The parameter hides the helper of the same name, hence the :: before it. The string is logged
  // as it is, without quotes or escapes.
  calls.push_back("drawText(" + ::text(position) + "," + text + ")");
}

std::vector<std::string> RecordingDisplay::take() { return std::exchange(calls, {}); }
