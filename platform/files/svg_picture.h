#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A picture of the screen's figures as an SVG document: 640x480 user units,
// a unit a pixel, on the screen's black, each figure's outline one pixel
// wide over the pixels that the screen lights for it.
class SvgPicture final {
 public:
  // How a figure meets what is under it, as the screen's write modes do.
  enum class Mode { Copy, ExclusiveOr };

  // Colours are 6-bit EGA colour values. Corners in either order.
  void line(int x1, int y1, int x2, int y2, std::uint8_t colour, Mode mode);
  void rectangle(int x1, int y1, int x2, int y2, std::uint8_t colour, Mode mode);
  void ellipse(int centreX, int centreY, int xRadius, int yRadius, std::uint8_t colour, Mode mode);

  // The document, its metadata carrying text when there is any (base64, so
  // that it needs no escaping), shown scale times the screen's size.
  std::string document(std::string_view carried = {}, int scale = 1) const;

  // The text an SVG document that document() wrote carries, or nullopt.
  static std::optional<std::string_view> carriedText(std::string_view svg);

 private:
  enum class Kind { Line, Rectangle, Ellipse };
  struct Figure {
    Kind kind;
    int a, b, c, d;
    std::uint8_t colour;
    Mode mode;
  };

  bool differenceIsExclusiveOr() const;
  // blend: the style attribute that blends it, or empty.
  static std::string element(const Figure& figure, const std::string& blend);

  std::vector<Figure> figures_;
};

}  // namespace platform
