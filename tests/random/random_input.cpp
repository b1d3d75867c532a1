/*
 * Makes up mouse and keyboard input for an editor, one Boundary at a time. next rolls for a kind
 * of action and the add functions append its steps, all by way of addStep, which keeps the steps
 * to carry out and the line that describes them in the same order. Moves and keys also depend on
 * the editor and pointer passed in, so the same seed gives the same input only if those go the
 * same way too.
 */
#include "tests/random/random_input.h"

#include "platform/machine/mouse_driver.h"
#include "tests/random/editor_observer.h"

namespace {

// Indexed by button number, so the order must follow the mouse driver's numbering.
constexpr const char* ButtonNames[] = {"left", "right", "middle"};

// The second bytes of the command keys Alt-L, Alt-R, Alt-S and Alt-E.
constexpr std::uint8_t AltL = 0x26;
constexpr std::uint8_t AltR = 0x13;
constexpr std::uint8_t AltS = 0x1F;
constexpr std::uint8_t AltE = 0x12;
constexpr std::uint8_t Escape = 27;

}  // namespace

RandomInput::RandomInput(std::uint32_t seed, int ellipsePercent)
    : random_(seed), ellipsePercent_(ellipsePercent) {}

RandomInput::Boundary RandomInput::next(const DiagramEditor& editor, Point pointer) {
  Boundary boundary;
  // The limits add up, so each share is the gap to the one before: 12 percent waits, 33 moves, 15
  // left presses, 14 left releases and, in the last branch, 14 keys.
  const int roll = below(100);
  if (roll < 12) {
    boundary.line = "wait";
  } else if (roll < 45) {
    addMove(editor, pointer, boundary);
  } else if (roll < 60) {
    // Whether the button is already down is not tracked, so a second press or a release without a
    // press can come up.
    addButton(platform::MouseDriver::Left, true, boundary);
  } else if (roll < 74) {
    addButton(platform::MouseDriver::Left, false, boundary);
  } else if (roll < 78) {
    addButton(below(3), chance(50), boundary);
  } else if (roll < 81) {
    // Both steps fall within one boundary, so the button is up again by its end.
    addButton(platform::MouseDriver::Left, true, boundary);
    addButton(platform::MouseDriver::Left, false, boundary);
  } else if (roll < 83) {
    addButton(platform::MouseDriver::Left, true, boundary);
    addButton(platform::MouseDriver::Right, true, boundary);
  } else if (roll < 86) {
    addMove(editor, pointer, boundary);
    addButton(platform::MouseDriver::Left, chance(50), boundary);
  } else {
    addKey(editor, boundary);
    if (chance(5)) addKey(editor, boundary);
  }
  // addKey adds nothing when it rolls Esc without a tool and holds it back; the line must still
  // say something then.
  if (boundary.steps.empty()) boundary.line = "wait";
  return boundary;
}

// Esc with no tool ends the program, so it comes seldom then, to let the
// drawing grow; the run starts the program again when it ends.
void RandomInput::addKey(const DiagramEditor& editor, Boundary& boundary) {
  const int roll = below(100);
  if (roll < 30) {
    if (editor.currentTool() != nullptr || below(1000) < 4) addBytes({Escape}, boundary);
  } else if (roll < 75) {
    const std::uint8_t commands[] = {AltL, AltR, AltS};
    // The ellipse is decided first and the other three share the rest evenly: at 10 percent Alt-E
    // gets 10 and each of the others 30.
    addBytes({0, chance(ellipsePercent_) ? AltE : commands[below(3)]}, boundary);
  } else if (roll < 88) {
    // Draws from 1 to 255: a 0 would announce a two-byte key. Esc moves on to 28, which leaves the
    // first branch as the sole source of a lone Esc.
    std::uint8_t byte = static_cast<std::uint8_t>(1 + below(255));
    if (byte == Escape) ++byte;
    addBytes({byte}, boundary);
  } else {
    // The whole range of second bytes, so keys the editor has no command for come up too.
    addBytes({0, static_cast<std::uint8_t>(below(256))}, boundary);
  }
}

void RandomInput::addMove(const DiagramEditor& editor, Point pointer, Boundary& boundary) {
  Point to;
  const int roll = below(100);
  if (roll < 55) {
    // Up to 30 pixels either way on each axis, with no regard for the screen's edges.
    to = Point(static_cast<std::int16_t>(pointer.x - 30 + below(61)),
               static_cast<std::int16_t>(pointer.y - 30 + below(61)));
  } else if (roll < 70) {
    to = nearHandle(editor, pointer);
  } else {
    // Covers -60 to 699 across and -60 to 539 down, past all four edges of the screen.
    to = Point(static_cast<std::int16_t>(below(760) - 60), static_cast<std::int16_t>(below(600) - 60));
  }
  platform::InputStep step;
  step.kind = platform::InputStep::Kind::Move;
  step.x = to.x;
  step.y = to.y;
  addStep(step, "move " + std::to_string(to.x) + " " + std::to_string(to.y), boundary);
}

// Within reach of a random handle of a random element, or of none.
Point RandomInput::nearHandle(const DiagramEditor& editor, Point pointer) {
  const std::vector<const Element*> elements = elementsOf(editor);
  // Guards the draw below, which needs at least one element to choose from.
  if (elements.empty()) return pointer;
  const Element& element = *elements[static_cast<std::size_t>(below(static_cast<int>(elements.size())))];
  const Point handle = element.handle(static_cast<std::int16_t>(below(element.handleCount())));
  // Up to 4 pixels off the handle on each axis, so the pointer often lands beside it and not on
  // it.
  return Point(static_cast<std::int16_t>(handle.x - 4 + below(9)),
               static_cast<std::int16_t>(handle.y - 4 + below(9)));
}

void RandomInput::addButton(int button, bool down, Boundary& boundary) {
  platform::InputStep step;
  step.kind = down ? platform::InputStep::Kind::Press : platform::InputStep::Kind::Release;
  step.button = button;
  addStep(step, std::string(down ? "down " : "up ") + ButtonNames[button], boundary);
}

void RandomInput::addBytes(std::vector<std::uint8_t> bytes, Boundary& boundary) {
  // Built before the bytes are moved into the step. Alt-L reads "bytes 0 38".
  std::string text = "bytes";
  for (const std::uint8_t byte : bytes) text += " " + std::to_string(byte);
  platform::InputStep step;
  step.kind = platform::InputStep::Kind::Bytes;
  step.bytes = std::move(bytes);
  addStep(step, text, boundary);
}

void RandomInput::addStep(platform::InputStep step, const std::string& text, Boundary& boundary) {
  // The separator goes between steps only: a click reads "down left; up left".
  boundary.line += boundary.line.empty() ? text : "; " + text;
  boundary.steps.push_back(std::move(step));
}
