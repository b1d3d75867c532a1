/*
 * Drives the mouse through the driver's software interrupt, one request in registers for each
 * call. reset decides whether a mouse is present, and until it finds one the other methods make no
 * driver calls. Position and button state are kept between calls, so moved and the press and
 * release queries can report a change once. x and y only return what moved last stored.
 */
#include "devices/ms_mouse.h"

#include "platform/dos.h"

namespace {

// Used both as the driver's button number and as the bit position in its button state.
constexpr std::uint16_t LeftButton = 0;
constexpr std::uint16_t RightButton = 1;

// Works on its own copy: the request goes in and the driver's answer comes back in the same
// registers.
Registers call(Registers registers) {
  int86(MouseInterrupt, registers);
  return registers;
}

}  // namespace

void MSMouse::initialize() {}

std::int16_t MSMouse::isPresent() { return present; }

void MSMouse::reset() {
  // Cleared first, so an early return leaves the mouse absent and hidden.
  present = 0;
  visible = 0;
  // With no handler installed, raising the interrupt would jump through a null vector.
  if (getvect(MouseInterrupt) == nullptr) return;
  present = call(requestOf(MouseFunction::ResetAndStatus)).ax != 0 ? 1 : 0;
}

void MSMouse::show() {
  if (!present) return;
  call(requestOf(MouseFunction::ShowCursor));
  visible = 1;
}

void MSMouse::hide() {
  // The driver counts hides, so two in a row would need two shows to bring the cursor back.
  // Testing visible keeps it to one.
  if (!present || !visible) return;
  call(requestOf(MouseFunction::HideCursor));
  visible = 0;
}

std::int16_t MSMouse::isVisible() { return visible; }

void MSMouse::setPosition(Point p) {
  if (!present) return;
  // The stored position is left alone, so the next moved() can report this jump as a motion.
  Registers registers = requestOf(MouseFunction::SetPosition);
  registers.cx = static_cast<std::uint16_t>(p.x);
  registers.dx = static_cast<std::uint16_t>(p.y);
  call(registers);
}

void MSMouse::setCursorShape(std::int16_t shape) {
  // Must come before the table is indexed.
  if (shape < 0 || shape >= static_cast<std::int16_t>(cursorShapes.size())) return;
  const CursorShape& cursor = cursorShapes[shape];
  if (!present) return;
  // Paired with the show below, which leaves the cursor visible even if it was hidden before the
  // call.
  hide();
  Registers registers = requestOf(MouseFunction::DefineGraphicsCursor);
  registers.bx = static_cast<std::uint16_t>(cursor.hotSpotX);
  registers.cx = static_cast<std::uint16_t>(cursor.hotSpotY);
  registers.esdx = cursor.mask.data();
  call(registers);
  show();
}

std::int16_t MSMouse::x() { return lastX; }

std::int16_t MSMouse::y() { return lastY; }

// Passes a bit mask, 1 for left and 2 for right, whereas the release queries pass the button's
// number.
std::int16_t MSMouse::leftPressed() { return pressed(leftDown, 1u << LeftButton); }

std::int16_t MSMouse::leftReleased() { return released(leftDown, LeftButton); }

std::int16_t MSMouse::rightPressed() { return pressed(rightDown, 1u << RightButton); }

std::int16_t MSMouse::rightReleased() { return released(rightDown, RightButton); }

std::int16_t MSMouse::moved() {
  if (!present) return 0;
  const Registers answer = call(requestOf(MouseFunction::PositionAndButtons));
  const auto x = static_cast<std::int16_t>(answer.cx);
  const auto y = static_cast<std::int16_t>(answer.dx);
  // Compared before the new position is stored, or no motion would ever be seen.
  const std::int16_t changed = x != lastX || y != lastY ? 1 : 0;
  lastX = x;
  lastY = y;
  return changed;
}

// Held means exactly this button: with another one held too it counts as up.
std::int16_t MSMouse::pressed(std::int16_t& down, std::uint16_t aloneBits) {
  const std::int16_t before = down;
  // With both buttons held bx is 3, which is not 1, so left counts as up. Letting go of the right
  // one then gives 1 and reports a new left press. Without a mouse down keeps its value, and the
  // result is 0.
  if (present) down = call(requestOf(MouseFunction::PositionAndButtons)).bx == aloneBits ? 1 : 0;
  return down && !before ? 1 : 0;
}

// The driver's release count catches a release that a press query missed.
std::int16_t MSMouse::released(std::int16_t& down, std::uint16_t button) {
  if (!present) return 0;
  Registers registers = requestOf(MouseFunction::ButtonReleases);
  // The driver takes the button number in bx and answers there with the releases since the last
  // such query, then clears that count. ax holds the current button state.
  registers.bx = button;
  const Registers answer = call(registers);
  const bool upNow = (answer.ax & (1u << button)) == 0;
  // Needs the button up now and at least one release counted, so a second call without a new
  // release returns 0.
  if (!upNow || answer.bx < 1) return 0;
  // Lets the next press count as new even if no press query saw the button up in between.
  down = 0;
  return 1;
}

// Hot spot, screen mask, cursor mask. The arrow's hot spot lies one row
// above its image.
// clang-format off
const std::array<MSMouse::CursorShape, 5> MSMouse::cursorShapes = {{
    {0, -1, {0x9FFF, 0x8FFF, 0x87FF, 0x83FF, 0x81FF, 0x80FF, 0x807F, 0x803F,
             0x801F, 0x800F, 0x80FF, 0x887F, 0x987F, 0xFC3F, 0xFC3F, 0xFE3F,
             0x0000, 0x2000, 0x3000, 0x3800, 0x3C00, 0x3E00, 0x3F00, 0x3F80,
             0x3FC0, 0x3E00, 0x3600, 0x2300, 0x0300, 0x0180, 0x0180, 0x0000}},
    {7, 7, {0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F, 0x0000, 0x0000,
            0x0000, 0x0000, 0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F,
            0x0000, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x7E7E,
            0x7E7E, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180}},
    {1, 1, {0xE1FF, 0xE1FF, 0xE1FF, 0xE03F, 0xE007, 0xE000, 0xE000, 0xE000,
            0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
            0x1E00, 0x1200, 0x1200, 0x13C0, 0x1278, 0x124F, 0x1249, 0x1249,
            0xF249, 0x9001, 0x9001, 0x9001, 0x8001, 0x8001, 0x8001, 0xFFFF}},
    {7, 7, {0x8001, 0xC003, 0xC003, 0xC003, 0xC003, 0xE007, 0xF00F, 0xF81F,
            0xF00F, 0xE007, 0xC003, 0xC003, 0xC003, 0xC003, 0xC003, 0x8001,
            0x7FFE, 0x2004, 0x2004, 0x2004, 0x2664, 0x13C8, 0x0990, 0x0420,
            0x0420, 0x0990, 0x13C8, 0x27E4, 0x2FF4, 0x2FF4, 0x2004, 0x7FFE}},
    {7, 7, {0xE187, 0xE007, 0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F,
            0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F, 0xE007, 0xE187,
            0x0000, 0x0E70, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180,
            0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0E70, 0x0000}},
}};
// clang-format on
