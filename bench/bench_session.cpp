#include "bench_session.h"

#include <array>

#include "devices/key_codes.h"

namespace {

constexpr int Columns = 40;
constexpr int CellWidth = 16;
constexpr int CellHeight = 19;
// The element's corners within its cell; the centre lies farther than a
// handle's reach from each corner.
constexpr int Near = 2;
constexpr int FarX = 12;
constexpr int FarY = 14;

Point cellOrigin(int index) {
  return Point(static_cast<std::int16_t>(index % Columns * CellWidth),
               static_cast<std::int16_t>(index / Columns * CellHeight));
}

Point offset(Point p, int dx, int dy) { return p + Point(static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy)); }

}  // namespace

BenchSession::BenchSession()
    : keyboard_(std::make_unique<DOSKeyboard>()),
      mouse_(std::make_unique<MSMouse>()),
      display_(std::make_unique<GraphicsScreen>(mouse_.get())),
      editor_(std::make_unique<DiagramEditor>(display_.get())),
      poller_(std::make_unique<Poller>(editor_.get(), keyboard_.get(), mouse_.get())) {}

BenchSession::~BenchSession() {
  poller_.reset();
  editor_.reset();
  display_.reset();
  mouse_.reset();
  keyboard_.reset();
}

Point BenchSession::cellCentre(int index) { return offset(cellOrigin(index), (Near + FarX) / 2, (Near + FarY) / 2); }

Point BenchSession::gap() { return offset(cellOrigin(0), CellWidth - 1, CellHeight - 1); }

void BenchSession::drawGrid(int count) {
  constexpr std::array<std::int16_t, 3> tools = {KeyAltL, KeyAltR, KeyAltE};
  for (int i = 0; i < count; ++i) {
    editor_->keyPressed(tools[static_cast<std::size_t>(i) % tools.size()]);
    const Point origin = cellOrigin(i % MaxGridElements);
    drag(offset(origin, Near, Near), offset(origin, FarX, FarY));
  }
}

void BenchSession::selectGrid(int count) {
  editor_->keyPressed(KeyAltS);
  for (int i = 0; i < count; ++i) click(cellCentre(i));
}

void BenchSession::grabSelection() {
  editor_->mouseMoved(cellCentre(0));
  editor_->leftButtonDown();
}

void BenchSession::click(Point p) {
  editor_->mouseMoved(p);
  editor_->leftButtonDown();
  editor_->leftButtonUp();
}

void BenchSession::drag(Point from, Point to) {
  editor_->mouseMoved(from);
  editor_->leftButtonDown();
  editor_->mouseMoved(to);
  editor_->leftButtonUp();
}
