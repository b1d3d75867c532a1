#pragma once

// The three kinds of element, for tests that run over all of them.
enum class Kind { Line, Rectangle, Ellipse };

inline const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Line:
      return "line";
    case Kind::Rectangle:
      return "rectangle";
    case Kind::Ellipse:
      return "ellipse";
  }
  return "?";
}
