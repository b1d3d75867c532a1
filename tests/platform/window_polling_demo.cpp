// Polls the window like the editor does, each pass a console status request
// and the five mouse requests, and draws a figure at the pointer on a click
// or on the keys l, r and e. Esc ends it.
#include <cstdio>
#include <cstdlib>

#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/window/window_host.h"
#include "tests/support/mouse_request.h"

namespace {

constexpr int Escape = 27;
constexpr int FigureColour = 62;
constexpr int Size = 20;

// Drawn as the display draws: the cursor hidden around the figure.
void drawFigure(int key, int x, int y) {
  mouseRequest(2);
  setcolor(FigureColour);
  switch (key) {
    case 'l':
      line(x, y, x + Size, y + Size);
      break;
    case 'e':
      ellipse(x, y, 0, 360, Size, Size / 2);
      break;
    default:
      rectangle(x, y, x + Size, y + Size);
      break;
  }
  mouseRequest(1);
}

}  // namespace

int main() {
  platform::useWindowHost();
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  if (const int result = graphresult(); result != grOk) {
    std::printf("Graphics initialization error: %s\n", grapherrormsg(result));
    return EXIT_FAILURE;
  }
  mouseRequest(0);
  mouseRequest(1);
  bool leftWasDown = false;
  for (;;) {
    if (kbhit()) {
      const int key = getch();
      if (key == Escape) break;
      if (key == 0) getch();
      const Registers where = mouseRequest(3);
      drawFigure(key, where.cx, where.dx);
    }
    const Registers first = mouseRequest(3);
    mouseRequest(6, 0);
    mouseRequest(3);
    mouseRequest(6, 1);
    mouseRequest(3);
    const bool leftDown = first.bx == 1;
    if (leftDown && !leftWasDown) drawFigure('r', first.cx, first.dx);
    leftWasDown = leftDown;
  }
  mouseRequest(2);
  mouseRequest(0);
  closegraph();
  return EXIT_SUCCESS;
}
