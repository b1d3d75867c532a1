/*
 * Walks the drawing with a visitor that adds each element to one SvgPicture as a shape, then has
 * that picture write the document with the carried text and the scale.
 */
#include "app/drawing_svg.h"

#include <cstdint>

#include "devices/graphics_screen.h"
#include "devices/inscribed_ellipse.h"
#include "model/element_visitor.h"
#include "platform/files/svg_picture.h"

namespace {

using Mode = platform::SvgPicture::Mode;

// Only the low four bits choose the entry, so a colour outside 0 to 15 still finds one: 17 gives
// entry 1, and -1 gives entry 15.
std::uint8_t colourValue(std::int16_t colour) {
  return static_cast<std::uint8_t>(GraphicsScreen::colourTable.at(static_cast<std::size_t>(colour & 15)));
}

// Lines and rectangles show in exclusive-or mode, ellipses in copy mode.
class SvgOfElements final : public ElementVisitor {
 public:
  void line(Point from, Point to, std::int16_t colour) override {
    picture.line(from.x, from.y, to.x, to.y, colourValue(colour), Mode::ExclusiveOr);
  }
  void rectangle(Point corner1, Point corner2, std::int16_t colour) override {
    picture.rectangle(corner1.x, corner1.y, corner2.x, corner2.y, colourValue(colour), Mode::ExclusiveOr);
  }
  void ellipse(Point corner1, Point corner2, std::int16_t colour) override {
    // The element is kept as two corners, while the picture wants a centre and two radii.
    const InscribedEllipse shape = InscribedEllipse::within(corner1, corner2);
    picture.ellipse(shape.centre.x, shape.centre.y, shape.xRadius, shape.yRadius, colourValue(colour),
                    Mode::Copy);
  }

  platform::SvgPicture picture;
};

}  // namespace

std::string drawingSvg(const Drawing& drawing, std::string_view carried, int scale) {
  SvgOfElements elements;
  drawing.visit(elements);
  return elements.picture.document(carried, scale);
}
