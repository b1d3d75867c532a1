#include <array>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/figure.h"

// figure-pictures: reads figures, one a line, and writes the picture they
// make as 640x480 colour values, a byte a pixel, row by row, for the
// browser tests to compare with the page's canvas:
//
//   element line|rectangle|ellipse X1 Y1 X2 Y2
//   outline line|rectangle|ellipse X1 Y1 X2 Y2
//   handle X Y
namespace {

constexpr int BadInput = 2;

std::optional<Figure::Kind> kindNamed(const std::string& name) {
  constexpr std::array<std::pair<std::string_view, Figure::Kind>, 3> Kinds = {{
      {"line", Figure::Kind::Line},
      {"rectangle", Figure::Kind::Rectangle},
      {"ellipse", Figure::Kind::Ellipse},
  }};
  for (const auto& [kindName, kind] : Kinds) {
    if (kindName == name) return kind;
  }
  return std::nullopt;
}

Point readPoint(std::istream& in) {
  int x = 0;
  int y = 0;
  in >> x >> y;
  return Point(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
}

bool readFigures(const std::string& line, std::vector<Figure>& figures) {
  std::istringstream in(line);
  std::string word;
  if (!(in >> word)) return true;
  if (word == "handle") {
    figures.push_back(handleSquare(readPoint(in)));
    return !in.fail();
  }
  std::string kindName;
  in >> kindName;
  const auto kind = kindNamed(kindName);
  const Point a = readPoint(in);
  const Point b = readPoint(in);
  if (!kind || in.fail()) return false;
  if (word == "element") {
    figures.push_back(element(*kind, a, b));
    return true;
  }
  if (word != "outline") return false;
  for (const Figure& figure : outline(*kind, a, b)) figures.push_back(figure);
  return true;
}

}  // namespace

int main() {
  std::vector<Figure> figures;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (readFigures(line, figures)) continue;
    std::fprintf(stderr, "figure-pictures: cannot read \"%s\"\n", line.c_str());
    return BadInput;
  }
  const platform::Framebuffer picture = pictureOf(figures);
  std::fwrite(picture.pixels.data(), 1, picture.pixels.size(), stdout);
  return 0;
}
