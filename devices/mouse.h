#pragma once

#include <cstdint>

#include "devices/point.h"

inline constexpr std::int16_t ArrowCursor = 0;
inline constexpr std::int16_t CrossCursor = 1;
inline constexpr std::int16_t HandCursor = 2;
inline constexpr std::int16_t HourglassCursor = 3;
inline constexpr std::int16_t IBeamCursor = 4;

// The pointer: its cursor, and queries that report each press, release and
// motion once. Without a mouse everything still works and reports nothing.
// The interface and its cursors are the design's whole: nothing in the
// program calls isPresent, isVisible or setPosition, and no tool sets the
// hourglass or the I-beam, which the tests still check.
class Mouse {
 public:
  virtual void initialize() = 0;
  virtual std::int16_t isPresent() = 0;
  virtual void reset() = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual std::int16_t isVisible() = 0;
  virtual void setPosition(Point p) = 0;
  virtual void setCursorShape(std::int16_t shape) = 0;
  virtual std::int16_t x() = 0;
  virtual std::int16_t y() = 0;
  virtual std::int16_t leftPressed() = 0;
  virtual std::int16_t leftReleased() = 0;
  virtual std::int16_t rightPressed() = 0;
  virtual std::int16_t rightReleased() = 0;
  virtual std::int16_t moved() = 0;

 protected:
  ~Mouse() = default;
};
