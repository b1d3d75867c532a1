#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/png_file.h"
#include "platform/session/input_script.h"
#include "platform/session/session_text.h"
#include "tests/support/figure.h"
#include "tests/support/program_window.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_file.h"
#include "tests/support/window_fixture.h"
#include "tests/support/x_session.h"

namespace e2e {
namespace {

using Kind = Figure::Kind;

std::vector<Figure> joined(std::vector<Figure> figures, const std::vector<Figure>& more) {
  figures.insert(figures.end(), more.begin(), more.end());
  return figures;
}

// Empty when the two screens agree pixel for pixel.
std::string differences(const platform::Framebuffer& a, const platform::Framebuffer& b) {
  std::ostringstream report;
  int count = 0;
  for (int y = 0; y < platform::ScreenHeight; ++y) {
    for (int x = 0; x < platform::ScreenWidth; ++x) {
      if (a.at(x, y) == b.at(x, y)) continue;
      if (count++ < 5)
        report << " " << x << "," << y << ": " << int{a.at(x, y)} << " not " << int{b.at(x, y)};
    }
  }
  return count == 0 ? "" : std::to_string(count) + " pixels differ:" + report.str();
}

// A session whose opening takes long: forty long lines selected together,
// then dragged for moves passes, each of which moves them all.
std::string slowOpening(int moves) {
  std::string text(platform::SessionHeader);
  const auto row = [](int i) { return std::to_string(10 + 11 * i); };
  for (int i = 0; i < 40; ++i)
    text += "key alt+l\nmove 10 " + row(i) + "\ndown left\nmove 600 " + std::to_string(20 + 11 * i) +
            "\nup left\n";
  text += "key alt+s\n";
  for (int i = 0; i < 40; ++i) text += "move 10 " + row(i) + "\ndown left\nup left\n";
  text += "move 305 26\ndown left\n";
  for (int i = 0; i < moves; ++i) text += i % 2 == 0 ? "move 305 27\n" : "move 305 28\n";
  return text;
}

// The elements the tests draw, apart from one another.
const Point LineFrom(40, 60), LineTo(180, 140);
const Point RectA(380, 200), RectB(240, 60);
const Point EllipseA(440, 300), EllipseB(601, 411);

// The editor in a real window, recording into a session file of the test's
// own; skipped without an X server.
class SessionWindowTest : public EditorInFolderTest {
 protected:
  void start(const std::string& path, ChildProcess::Options options = {}) {
    options.arguments.insert(options.arguments.begin(), {"--session", path});
    startEditor(std::move(options));
  }
  void start() { start(session); }

  // Once the window shows the figures, the whole screen as it shows it,
  // cursor included.
  platform::Framebuffer settled(const std::vector<Figure>& figures, const std::string& moment) {
    EXPECT_EQ(editor->waitForScreen(pictureOf(figures)), "") << moment;
    const auto shown = editor->screenShown();
    EXPECT_TRUE(shown) << moment << ": the window could not be read";
    return shown.value_or(platform::Framebuffer{});
  }

  // The session's picture from diagram-replay, cursor included.
  platform::Framebuffer replayed(const std::string& path) {
    const std::string png = path + ".png";
    ChildProcess::Options options;
    options.arguments = {path, png};
    const ChildOutcome outcome = runToEnd(DIAGRAM_REPLAY, options);
    EXPECT_EQ(outcome.status, 0) << "diagram-replay " << path << ": " << outcome.err;
    platform::Framebuffer picture;
    EXPECT_TRUE(platform::loadPng(png, picture)) << png;
    return picture;
  }

  std::string errors() { return editor->process().errors(); }

  // The title with a notice, once no tool is held.
  std::string titled(const std::string& notice) const {
    return "drawing.session - diagram - " + notice + " - " + NoToolHint;
  }

  // The title once it holds part, and the hint that comes once the editor
  // has shown its cursor.
  std::string titleWith(const std::string& part) {
    editor->waitForTitle(part);
    return editor->waitForTitle(NoToolHint);
  }

  // The screen once two reads a moment apart agree, cursor included.
  platform::Framebuffer steadyScreen() {
    const auto deadline = Clock::now() + Patience;
    std::optional<platform::Framebuffer> last = editor->screenShown();
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      std::optional<platform::Framebuffer> now = editor->screenShown();
      if ((now && last && *now == *last) || Clock::now() > deadline)
        return now.value_or(platform::Framebuffer{});
      last = std::move(now);
    }
  }
};

// Cases with no Wayland form (what the window's title says, which the tests
// read through X): the Wayland runs take the suite above and leave this one
// out.
using SessionWindowTestOnX = SessionWindowTest;

// Every tool, then two elements selected, moved together, and one reshaped by
// a handle: diagram-replay gives exactly the screen that the window showed.
TEST_F(SessionWindowTest, ARecordedSessionReplaysToTheScreenTheWindowShowed) {
  start();
  make(XK_l, LineFrom, LineTo);
  make(XK_r, RectA, RectB);
  make(XK_e, EllipseA, EllipseB);
  editor->type(XK_s, {XK_Alt_L});
  editor->pointTo(Point(110, 100));
  editor->click();
  editor->pointTo(Point(310, 130));
  editor->click();
  const Point offset(20, 30), movedA = RectA + offset, movedB = RectB + offset, reshaped(220, 50);
  drag(Point(310, 130), Point(310, 130) + offset);
  drag(Point(movedB.x + 2, movedB.y - 3), Point(reshaped.x + 2, reshaped.y - 3));
  const std::vector<Figure> figures =
      joined({element(Kind::Ellipse, EllipseA, EllipseB),
              element(Kind::Line, LineFrom + offset, LineTo + offset), handleSquare(LineFrom + offset),
              handleSquare(LineTo + offset), element(Kind::Rectangle, movedA, reshaped)},
             cornerHandles(movedA, reshaped));
  const platform::Framebuffer shown = settled(figures, "drawn, selected, moved and reshaped");
  closeWindow();
  EXPECT_TRUE(fileText(session).ends_with("\n# ended by: closing the window\n")) << fileText(session);
  EXPECT_EQ(differences(replayed(session), shown), "");
  EXPECT_EQ(errors(), "");
}

// The first run ends with Esc, the second by closing the window with the
// selection tool on; the third finds that selection and tool and moves the
// rectangle. One run with the same input, no ending between, gives the same.
TEST_F(SessionWindowTest, ASessionContinuedOverThreeRunsEndsAsOneRunWithTheSameInput) {
  const Point offset(30, 40);
  const std::vector<Figure> lineAndRectangle = {element(Kind::Line, LineFrom, LineTo),
                                                element(Kind::Rectangle, RectA, RectB)};
  const std::vector<Figure> selected = joined(
      joined({element(Kind::Ellipse, EllipseA, EllipseB)}, lineAndRectangle), cornerHandles(RectA, RectB));
  const std::vector<Figure> moved =
      joined({element(Kind::Ellipse, EllipseA, EllipseB), element(Kind::Line, LineFrom, LineTo),
              element(Kind::Rectangle, RectA + offset, RectB + offset)},
             cornerHandles(RectA + offset, RectB + offset));
  const auto firstPart = [&] {
    make(XK_l, LineFrom, LineTo);
    make(XK_r, RectA, RectB);
  };
  const auto secondPart = [&] {
    make(XK_e, EllipseA, EllipseB);
    editor->type(XK_s, {XK_Alt_L});
    editor->pointTo(Point(310, 130));
    editor->click();
  };
  const auto thirdPart = [&] { drag(Point(310, 130), Point(310, 130) + offset); };

  start();
  firstPart();
  settled(lineAndRectangle, "run 1");
  editor->type(XK_Escape);
  EXPECT_EQ(editor->process().waitForExit(Clock::now() + Patience), 0);
  EXPECT_TRUE(fileText(session).ends_with("\n# ended by: key esc\n"));
  start();
  settled(lineAndRectangle, "run 2 opens as run 1 left it");
  secondPart();
  settled(selected, "run 2");
  closeWindow();
  start();
  settled(selected, "run 3 opens with the selection and the selection tool");
  thirdPart();
  const platform::Framebuffer threeRuns = settled(moved, "run 3: the drag moved the selection");
  closeWindow();

  const std::string oneRunSession = scratchPath("one-run.session");
  start(oneRunSession);
  firstPart();
  secondPart();
  thirdPart();
  const platform::Framebuffer oneRun = settled(moved, "one run");
  closeWindow();

  EXPECT_EQ(differences(threeRuns, oneRun), "");
  EXPECT_EQ(differences(replayed(session), threeRuns), "");
  EXPECT_EQ(differences(replayed(oneRunSession), oneRun), "");
}

// Killed in the middle of a drag, the next start makes the element where the
// drag was, since nobody holds the button any more, and keeps that release:
// no outline follows the pointer, waiting for a click.
TEST_F(SessionWindowTest, AProgramKilledMidDragOpensAgainWithTheElementMadeWhereTheDragWas) {
  start();
  make(XK_l, LineFrom, LineTo);
  editor->type(XK_r, {XK_Alt_L});
  editor->pointTo(RectA);
  editor->press();
  editor->pointTo(RectB);
  settled(joined({element(Kind::Line, LineFrom, LineTo)}, outline(Kind::Rectangle, RectA, RectB)),
          "mid-drag");
  kill(editor->process().pid(), SIGKILL);
  EXPECT_EQ(editor->process().waitForExit(Clock::now() + Patience), std::nullopt) << "ended by the signal";
  editor->release();
  const std::string killed = fileText(session);

  start();
  const std::vector<Figure> made = {element(Kind::Line, LineFrom, LineTo),
                                    element(Kind::Rectangle, RectA, RectB)};
  settled(made, "the rectangle made where the drag was");
  editor->pointTo(Point(500, 420));
  const platform::Framebuffer shown = settled(made, "the pointer moved on without an outline");
  closeWindow();
  const std::string reopened = fileText(session);
  EXPECT_TRUE(reopened.starts_with(killed + "up left")) << reopened.substr(killed.size());
  EXPECT_EQ(differences(replayed(session), shown), "");
  EXPECT_EQ(errors(), "");
}

// An opening that would take far longer than the test waits: meanwhile the
// title says that the session is opening, and a close or a signal ends the
// program at once, the session as it was but for the cause of its end.
TEST_F(SessionWindowTestOnX, WhileALongSessionOpensTheTitleSaysSoAndAClosingOrASignalEndsItAtOnce) {
  const std::string opening = slowOpening(2'000'000);
  struct Case {
    std::string cause;
    int signal;  // that ends it; 0: the window closed
  };
  for (const Case& c : {Case{"closing the window", 0}, Case{"signal 15", SIGTERM}}) {
    SCOPED_TRACE(c.cause);
    writeText(session, opening);
    start();
    EXPECT_EQ(editor->waitForTitle("opening"), "drawing.session - diagram - opening the session");
    if (c.signal == 0) {
      closeWindow();
    } else {
      kill(editor->process().pid(), c.signal);
      EXPECT_EQ(editor->process().waitForExit(Clock::now() + Patience), std::nullopt);
      EXPECT_EQ(editor->process().signal(), c.signal);
    }
    EXPECT_EQ(fileText(session), opening + "# ended by: " + c.cause + "\n");
  }
}

// At scale 2 a hand resting on the mouse moves the pointer back and forth
// between two window pixels of one screen pixel, which the program never
// sees: the place the pointer came to is kept all the same, so the program
// killed while the hand still trembles opens again with the cursor there.
TEST_F(SessionWindowTest, APointerTremblingInsideOneScreenPixelIsKeptWhereItCameTo) {
  ChildProcess::Options options;
  options.arguments = {"--scale", "2"};
  start(session, options);
  const ScreenPlacement screen = editor->placement();
  ASSERT_EQ(screen.scale, 2) << "the desktop has no room for scale 2";
  make(XK_r, RectA, RectB);
  editor->pointTo(Point(100, 400));
  const std::vector<Figure> figures = {element(Kind::Rectangle, RectA, RectB)};
  settled(figures, "the pointer moved away from the rectangle");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Point rest(500, 400);
  const WindowGeometry window = x->geometry(editor->window());
  const int left = window.rootX + screen.left + rest.x * 2;
  const int top = window.rootY + screen.top + rest.y * 2;
  // The hand trembles from the moment the pointer comes to rest; the window
  // is read between its motions, never long enough for a rest of their own.
  editor->pointTo(rest);
  std::optional<platform::Framebuffer> shown;
  const auto end = Clock::now() + std::chrono::seconds(2);
  for (int step = 0; Clock::now() < end; ++step) {
    x->movePointer(left + step % 2, top);
    x->sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (step == 10) {
      EXPECT_EQ(editor->waitForScreen(pictureOf(figures)), "") << "the cursor at rest";
    }
    if (step % 10 == 5) shown = editor->screenShown();
  }
  kill(editor->process().pid(), SIGKILL);
  EXPECT_EQ(editor->process().waitForExit(Clock::now() + Patience), std::nullopt) << "ended by the signal";
  ASSERT_TRUE(shown) << "the window could not be read";
  EXPECT_EQ(differences(replayed(session), *shown), "");
}

// A line cut short would choose the ellipse tool if it counted, and the
// rectangle drawn after would be an ellipse.
TEST_F(SessionWindowTest, ALastLineCutShortIsIgnoredWithOneWarningAndEveryEarlierLineCounts) {
  start();
  make(XK_l, LineFrom, LineTo);
  settled({element(Kind::Line, LineFrom, LineTo)}, "run 1");
  closeWindow();
  const std::string recorded = fileText(session);
  const int cutLine = static_cast<int>(std::count(recorded.begin(), recorded.end(), '\n')) + 1;
  writeText(session, recorded + "key alt+e");

  start();
  settled({element(Kind::Line, LineFrom, LineTo)}, "the line is back");
  make(XK_r, RectA, RectB);
  const platform::Framebuffer shown =
      settled({element(Kind::Line, LineFrom, LineTo), element(Kind::Rectangle, RectA, RectB)}, "a rectangle");
  closeWindow();
  EXPECT_EQ(errors(), "diagram: " + session + ": line " + std::to_string(cutLine) +
                          ": cut short when its recording ended; it does not count\n");
  EXPECT_EQ(differences(replayed(session), shown), "");

  start();
  settled({element(Kind::Line, LineFrom, LineTo), element(Kind::Rectangle, RectA, RectB)}, "run 3");
  closeWindow();
  EXPECT_EQ(errors(), "") << "warned once";
}

// The program never sees the key: Alt+R right after it still chooses the
// rectangle tool, and the session holds no other key.
TEST_F(SessionWindowTest, PrintScreenSavesTheShownScreenAsAPictureAndNamesIt) {
  start();
  make(XK_e, EllipseA, EllipseB);
  editor->pointTo(Point(100, 100));
  const platform::Framebuffer shown = settled({element(Kind::Ellipse, EllipseA, EllipseB)}, "an ellipse");
  ASSERT_TRUE(editor->type(XK_Print)) << "the X server has no PrintScreen key";
  const auto name = editor->process().readLine(Clock::now() + Patience);
  ASSERT_TRUE(name.has_value()) << "no name printed";
  EXPECT_TRUE(name->starts_with("diagram-") && name->ends_with(".png") && name->size() == 29) << *name;
  platform::Framebuffer saved;
  ASSERT_TRUE(platform::loadPng(folder + "/" + *name, saved)) << folder + "/" + *name;
  EXPECT_EQ(differences(saved, shown), "") << "the cursor as shown, nothing else";

  make(XK_r, RectA, RectB);
  settled({element(Kind::Ellipse, EllipseA, EllipseB), element(Kind::Rectangle, RectA, RectB)},
          "a rectangle");
  closeWindow();
  std::istringstream steps(fileText(session));
  std::vector<std::string> keys;
  for (std::string step; std::getline(steps, step, '\n');) {
    for (std::size_t start = 0; start < step.size();) {
      const std::size_t end = std::min(step.find("; ", start), step.size());
      if (step.compare(start, 4, "key ") == 0) keys.push_back(step.substr(start, end - start));
      start = end + 2;
    }
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"key alt+e", "key alt+r"}));
}

// Shift+PrintScreen saves the drawing beside the screen: an SVG and a PNG of
// one name, the PNG the screen without the cursor, both carrying the session
// (each replays to that screen), named in the title and on standard output.
TEST_F(SessionWindowTestOnX, ShiftPrintScreenSavesTheDrawingAsSvgAndPngWithoutTheCursor) {
  start();
  make(XK_r, RectA, RectB);
  editor->pointTo(Point(100, 100));
  settled({element(Kind::Rectangle, RectA, RectB)}, "a rectangle");
  ASSERT_TRUE(editor->type(XK_Print, {XK_Shift_L})) << "the X server has no PrintScreen key";
  const auto svg = editor->process().readLine(Clock::now() + Patience);
  const auto png = editor->process().readLine(Clock::now() + Patience);
  ASSERT_TRUE(svg.has_value() && png.has_value()) << "no names printed";
  EXPECT_TRUE(svg->starts_with("diagram-") && svg->ends_with(".svg")) << *svg;
  EXPECT_EQ(*png, svg->substr(0, svg->size() - 4) + ".png");
  // The title has no X form under Weston.
  if (!x->underCompositor()) {
    EXPECT_EQ(titleWith(*png), titled("saved " + *svg + " and " + *png));
  }
  platform::Framebuffer saved;
  ASSERT_TRUE(platform::loadPng(folder + "/" + *png, saved)) << *png;
  EXPECT_EQ(differences(saved, pictureOf({element(Kind::Rectangle, RectA, RectB)})), "")
      << "the rectangle alone, no cursor";
  EXPECT_NE(fileText(folder + "/" + *svg).find("<rect x="), std::string::npos);
  closeWindow();
  for (const std::string& picture : {*svg, *png}) {
    EXPECT_EQ(differences(replayed(folder + "/" + picture), replayed(session)), "") << picture;
  }
}

// Without a session the pictures are saved all the same, and the title
// says that they do not open again.
TEST_F(SessionWindowTestOnX, ShiftPrintScreenWithoutASessionSaysThePicturesDoNotOpenAgain) {
  ChildProcess::Options options;
  options.arguments = {"--no-session"};
  startEditor(std::move(options));
  make(XK_r, RectA, RectB);
  settled({element(Kind::Rectangle, RectA, RectB)}, "a rectangle");
  ASSERT_TRUE(editor->type(XK_Print, {XK_Shift_L})) << "the X server has no PrintScreen key";
  const auto svg = editor->process().readLine(Clock::now() + Patience);
  const auto png = editor->process().readLine(Clock::now() + Patience);
  ASSERT_TRUE(svg.has_value() && png.has_value()) << "no names printed";
  const std::string title = editor->waitForTitle(*png);
  EXPECT_TRUE(
      title.starts_with("diagram - saved " + *svg + " and " + *png +
                        "; they carry no session, so they do not open again: this drawing keeps no session"))
      << title;
  platform::Framebuffer saved;
  EXPECT_TRUE(platform::loadPng(folder + "/" + *png, saved)) << *png;
  closeWindow();
  ChildProcess::Options replaying;
  replaying.arguments = {folder + "/" + *png};
  EXPECT_EQ(runToEnd(DIAGRAM_REPLAY, replaying).status, 2);
}

// Once the session goes on in a file of its own beside the one another
// program saved over, the pictures carry what the window shows, not what
// that program left at the old name.
TEST_F(SessionWindowTestOnX, ShiftPrintScreenCarriesTheSessionWhereItGoesOnAfterAnotherProgramSavedOverIt) {
  start();
  make(XK_l, LineFrom, LineTo);
  settled({element(Kind::Line, LineFrom, LineTo)}, "a line");
  writeText(session + ".saving", fileText(session) + "# saved by another program\n");
  std::filesystem::rename(session + ".saving", session);
  make(XK_r, RectA, RectB);
  editor->pointTo(Point(100, 100));
  settled({element(Kind::Line, LineFrom, LineTo), element(Kind::Rectangle, RectA, RectB)}, "a rectangle");
  ASSERT_TRUE(editor->type(XK_Print, {XK_Shift_L})) << "the X server has no PrintScreen key";
  const auto svg = editor->process().readLine(Clock::now() + Patience);
  const auto png = editor->process().readLine(Clock::now() + Patience);
  ASSERT_TRUE(svg.has_value() && png.has_value()) << "no names printed";
  closeWindow();
  const platform::Framebuffer kept = replayed(folder + "/drawing-kept.session");
  for (const std::string& picture : {*svg, *png}) {
    EXPECT_EQ(differences(replayed(folder + "/" + picture), kept), "") << picture;
  }
}

// Two pictures within one second: the second takes another name.
TEST_F(SessionWindowTestOnX, PrintScreenTwiceWithinOneSecondKeepsBothPictures) {
  start();
  std::vector<std::string> names;
  std::vector<platform::Framebuffer> shown;
  for (const Point place : {Point(100, 100), Point(300, 200)}) {
    editor->pointTo(place);
    shown.push_back(settled({}, "the pointer moved"));
    ASSERT_TRUE(editor->type(XK_Print)) << "the X server has no PrintScreen key";
    const auto name = editor->process().readLine(Clock::now() + Patience);
    ASSERT_TRUE(name.has_value()) << "no name printed";
    names.push_back(*name);
  }
  EXPECT_NE(names[0], names[1]);
  for (std::size_t i = 0; i < names.size(); ++i) {
    platform::Framebuffer saved;
    ASSERT_TRUE(platform::loadPng(folder + "/" + names[i], saved)) << names[i];
    EXPECT_EQ(differences(saved, shown[i]), "") << names[i];
  }
  EXPECT_EQ(titleWith(names[1]), titled("saved " + names[1]));
}

// Started where a launcher starts it, or where it cannot write, the program
// puts pictures in the desktop's pictures folder and says so in the title.
TEST_F(SessionWindowTestOnX, PicturesGoToThePicturesFolderWhereTheUserChoseNoFolder) {
  const std::string home = folder + "/home";
  const std::string pictures = home + "/Pictures";
  std::filesystem::create_directories(pictures);
  std::filesystem::create_directories(home + "/.config");
  writeText(home + "/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
  // After the name: nothing, or why the current folder took no picture.
  struct Case {
    std::string current;
    std::string why;
  };
  const Case cases[] = {
      {home, ""},
      {"/sys", ": Permission denied)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    ChildProcess::Options options;
    options.directory = c.current;
    options.environment = {"HOME=" + home};
    options.unset = {"XDG_CONFIG_HOME", "XDG_PICTURES_DIR"};
    start(session, options);
    ASSERT_TRUE(editor->type(XK_Print)) << "the X server has no PrintScreen key";
    const auto path = editor->process().readLine(Clock::now() + Patience);
    ASSERT_TRUE(path.has_value()) << "no name printed";
    ASSERT_TRUE(path->starts_with(pictures + "/diagram-")) << *path;
    EXPECT_TRUE(std::filesystem::is_regular_file(*path)) << *path;
    const std::string title = titleWith(*path);
    const std::string saved = "drawing.session - diagram - saved " + *path;
    if (c.why.empty()) {
      EXPECT_EQ(title, saved + " - " + NoToolHint);
    } else {
      EXPECT_TRUE(title.starts_with(saved + " (cannot write diagram-") &&
                  title.ends_with(c.why + " - " + NoToolHint))
          << title;
    }
    closeWindow();
  }
}

// Real input (tools, drags, clicks, the pointer wandering) and the program
// killed, again and again: at a random moment with the input under way, or
// once the window shows all it was given. Every time the session opens, and
// diagram-replay of it gives exactly the screen that the window showed: the
// killed one's when it had shown everything, the reopened one's otherwise.
TEST_F(SessionWindowTest, KilledAtRandomMomentsTheSessionAlwaysReplaysToTheWindowsPicture) {
  const unsigned seed = 20261226;
  std::printf("kill test: seed %u\n", seed);
  std::mt19937 random(seed);
  const auto point = [&random] { return Point(40 + random() % 560, 40 + random() % 400); };
  const unsigned long tools[] = {XK_l, XK_r, XK_e, XK_s};
  const Point rest(600, 20);
  for (int run = 0; run < 6; ++run) {
    SCOPED_TRACE("run " + std::to_string(run) + ", seed " + std::to_string(seed));
    start();
    editor->pointTo(rest);
    const platform::Framebuffer opened = steadyScreen();
    closeWindow();
    EXPECT_EQ(differences(replayed(session), opened), "") << "as the window opened it";

    start();
    const int actions = 5 + static_cast<int>(random() % 25);
    for (int action = 0; action < actions; ++action) {
      switch (random() % 4) {
        case 0:
          editor->type(tools[random() % std::size(tools)], {XK_Alt_L});
          break;
        case 1:
          editor->pointTo(point());
          std::this_thread::sleep_for(std::chrono::milliseconds(random() % 20));
          editor->dragTo(point(), point());
          editor->release();
          break;
        case 2:
          for (int step = 0; step < 20; ++step) editor->pointTo(point());
          break;
        default:
          for (int step = 0; step < 5; ++step) editor->pointTo(point());
          std::this_thread::sleep_for(std::chrono::milliseconds(random() % 20));
          editor->click();
          break;
      }
    }
    if (random() % 2 == 0) editor->dragTo(point(), point());
    if (run % 2 == 0) {
      // Killed once the window has shown all it was given: nothing of it
      // may be lost, down to the cursor's place.
      const platform::Framebuffer shown = steadyScreen();
      kill(editor->process().pid(), SIGKILL);
      EXPECT_EQ(editor->process().waitForExit(Clock::now() + Patience), std::nullopt)
          << "ended by the signal";
      EXPECT_EQ(differences(replayed(session), shown), "") << "as the killed window showed it";
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(random() % 40));
      kill(editor->process().pid(), SIGKILL);
      EXPECT_EQ(editor->process().waitForExit(Clock::now() + Patience), std::nullopt)
          << "ended by the signal";
    }
    editor->release();
  }
  start();
  editor->pointTo(rest);
  const platform::Framebuffer last = steadyScreen();
  closeWindow();
  EXPECT_EQ(differences(replayed(session), last), "");
}

// Recording that stops is told in the window's title as well as on standard
// error, which nobody reads when the desktop started the program; both say
// it again when the program ends.
TEST_F(SessionWindowTestOnX, AFullSessionSaysInTheTitleThatRecordingStopped) {
  const std::string header(platform::SessionHeader);
  writeText(session,
            header + "#" +
                std::string(platform::MaxScriptBytes - header.size() - platform::RepairRoom - 40, '.') +
                "\n");
  start();
  EXPECT_EQ(editor->waitForTitle(NoToolHint), "drawing.session - diagram - " + NoToolHint);
  make(XK_l, LineFrom, LineTo);
  settled({element(Kind::Line, LineFrom, LineTo)}, "a line");
  const std::string notice =
      session + ": full: a session holds no more than a script may; nothing more is recorded";
  EXPECT_EQ(titleWith(notice), titled(notice));
  closeWindow();
  EXPECT_EQ(errors(), "diagram: " + notice + "\ndiagram: " + notice + "\n");
}

// Deleted under the program, the session is made again with all it held,
// and the window says so: nothing drawn before or after is lost.
TEST_F(SessionWindowTestOnX, ASessionDeletedUnderTheProgramIsMadeAgainWithAllItHeld) {
  start();
  make(XK_l, LineFrom, LineTo);
  settled({element(Kind::Line, LineFrom, LineTo)}, "a line");
  std::filesystem::remove(session);
  make(XK_r, RectA, RectB);
  const platform::Framebuffer shown =
      settled({element(Kind::Line, LineFrom, LineTo), element(Kind::Rectangle, RectA, RectB)}, "a rectangle");
  const std::string notice = session + ": deleted while the editor ran; made again with all it held";
  EXPECT_EQ(titleWith(notice), titled(notice));
  closeWindow();
  EXPECT_EQ(errors(), "diagram: " + notice + "\ndiagram: " + notice + "\n");
  EXPECT_EQ(differences(replayed(session), shown), "");
}

// A text editor's or a sync tool's save puts another file in the session's
// place, or writes the file where it is (`cat new > s.session`, a save that
// keeps the file): that file is the user's now, so the program adds nothing
// to it, and the session goes on beside it with all the window shows, which
// the window's title says.
TEST_F(SessionWindowTestOnX, ASessionSavedOverUnderTheProgramIsLeftAsItIsAndGoesOnBesideIt) {
  const std::string kept = folder + "/drawing-kept.session";
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "written in place" : "replaced");
    std::filesystem::remove(session);
    std::filesystem::remove(kept);
    start();
    make(XK_l, LineFrom, LineTo);
    settled({element(Kind::Line, LineFrom, LineTo)}, "a line");
    const std::string saved = fileText(session) + "# saved by another program\n";
    if (inPlace) {
      writeText(session, saved);
    } else {
      writeText(session + ".saving", saved);
      std::filesystem::rename(session + ".saving", session);
    }
    make(XK_r, RectA, RectB);
    const platform::Framebuffer shown = settled(
        {element(Kind::Line, LineFrom, LineTo), element(Kind::Rectangle, RectA, RectB)}, "a rectangle");
    const std::string notice =
        session +
        (inPlace ? ": another program wrote to it while the editor ran; it is left as that program made it"
                 : ": another file took its place, which is left as it is") +
        "; the session goes on in " + kept + " with all it held";
    EXPECT_EQ(titleWith(notice), titled(notice));
    closeWindow();
    EXPECT_EQ(errors(), "diagram: " + notice + "\ndiagram: " + notice + "\n");
    EXPECT_EQ(fileText(session), saved);
    EXPECT_EQ(differences(replayed(kept), shown), "");
  }
}

}  // namespace
}  // namespace e2e
