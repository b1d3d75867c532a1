#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/window_message.h"
#include "tests/support/figure.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_file.h"
#include "tests/support/window_fixture.h"

namespace e2e {
namespace {

using Kind = Figure::Kind;

const Point RectA(120, 100), RectB(300, 220);
const Point LineFrom(400, 300), LineTo(600, 420);

// The permission bits of a file or folder.
unsigned modeOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

// PREFIX, then a date and time as -YYYY-MM-DD-HHMMSS would give them, then
// .diagram. Read without std::regex, which trips GCC 12's maybe-uninitialized
// in the sanitizer build.
bool isDatedName(const std::string& name, const std::string& prefix) {
  const std::string shape = "####-##-##-######.diagram";
  if (name.size() != prefix.size() + shape.size() || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const char c = name[prefix.size() + i];
    if (shape[i] == '#' ? std::isdigit(static_cast<unsigned char>(c)) == 0 : c != shape[i]) return false;
  }
  return true;
}

// The editor started as the desktop's menu starts it, with no file: the
// drawing is kept in the user's data folder, a scratch one here.
class DefaultDrawingTest : public EditorInFolderTest {
 protected:
  void SetUp() override {
    EditorInFolderTest::SetUp();
    useDataFolder(scratchPath("data"));
  }

  void useDataFolder(const std::string& data) {
    environment = {"XDG_DATA_HOME=" + data};
    drawings = data + "/diagram";
    kept = drawings + "/drawing.diagram";
  }

  ChildProcess::Options options(std::vector<std::string> arguments = {}) const {
    ChildProcess::Options chosen;
    chosen.arguments = std::move(arguments);
    chosen.environment = environment;
    chosen.unset = unset;
    return chosen;
  }

  void start(std::vector<std::string> arguments = {}) { startEditor(options(std::move(arguments))); }

  void expectScreen(const std::vector<Figure>& figures, const std::string& moment) {
    EXPECT_EQ(editor->waitForScreen(pictureOf(figures)), "") << moment;
  }

  void escape() {
    editor->type(XK_Escape);
    EXPECT_EQ(editor->process().waitForExit(Clock::now() + Patience), 0) << "Esc with no tool";
  }

  std::vector<std::string> environment;
  std::vector<std::string> unset;
  std::string drawings;
  std::string kept;
};

// However the editor ended, the next start with no file shows what it left,
// from the data folder the desktop names, or the home folder's.
TEST_F(DefaultDrawingTest, WithNoFileTheDrawingComesBackAfterTheWindowClosesOrEscQuits) {
  struct Row {
    const char* moment;
    bool homeOnly;  // no XDG_DATA_HOME: ~/.local/share
    bool byEsc;
  };
  for (const Row& row : {Row{"closed", false, false}, Row{"ended by Esc", false, true},
                         Row{"closed, kept in the home folder", true, false}}) {
    SCOPED_TRACE(row.moment);
    const std::string place = scratchPath(row.moment);
    if (row.homeOnly) {
      useDataFolder(place + "/.local/share");
      environment = {"HOME=" + place};
      unset = {"XDG_DATA_HOME"};
    } else {
      useDataFolder(place);
      unset = {};
    }
    start();
    make(XK_r, RectA, RectB);
    expectScreen({element(Kind::Rectangle, RectA, RectB)}, "drawn");
    if (row.byEsc) {
      escape();
    } else {
      closeWindow();
    }
    EXPECT_EQ(modeOf(drawings), 0700u) << drawings;
    EXPECT_EQ(modeOf(kept), 0600u) << kept;
    start();
    expectScreen({element(Kind::Rectangle, RectA, RectB)}, "started again");
    closeWindow();
  }
}

// --new, as the desktop entry's New drawing starts it: an empty screen, and
// the old drawing under the name printed, which opens as it was left.
TEST_F(DefaultDrawingTest, NewStartsAfreshAndKeepsTheOldDrawingUnderADatedNameBesideIt) {
  start();
  make(XK_r, RectA, RectB);
  expectScreen({element(Kind::Rectangle, RectA, RectB)}, "the first drawing");
  closeWindow();

  start({"--new"});
  const std::string aside = editor->process().readLine(Clock::now() + Patience).value_or("");
  EXPECT_TRUE(isDatedName(aside, drawings + "/drawing-")) << aside;
  expectScreen({}, "started afresh");
  make(XK_l, LineFrom, LineTo);
  expectScreen({element(Kind::Line, LineFrom, LineTo)}, "the new drawing");
  closeWindow();
  EXPECT_EQ(modeOf(aside), 0600u) << aside;

  start({aside});
  expectScreen({element(Kind::Rectangle, RectA, RectB)}, "the old drawing opened");
  closeWindow();
  start();
  expectScreen({element(Kind::Line, LineFrom, LineTo)}, "the new drawing again");
  closeWindow();
}

TEST_F(DefaultDrawingTest, NoSessionKeepsNothing) {
  start({"--no-session"});
  make(XK_r, RectA, RectB);
  expectScreen({element(Kind::Rectangle, RectA, RectB)}, "drawn");
  closeWindow();
  EXPECT_FALSE(std::filesystem::exists(drawings)) << drawings;
  start();
  expectScreen({}, "nothing was kept");
  closeWindow();
}

// A start that cannot use its session says why in a message window, which
// a user who started it from the desktop sees, as well as on standard
// error, and ends with status 2 once the window is closed.
TEST_F(DefaultDrawingTest, ARefusedStartShowsAMessageWindowAndEndsWithStatusTwo) {
  if (x->underCompositor()) GTEST_SKIP() << "a message window is X's only here";
  struct Row {
    const char* moment;
    std::vector<std::string> arguments;
    std::string said;
  };
  const std::string notes = folder + "/notes.session";
  writeText(notes, "[GNOME Session]\nName=GNOME\n");
  const Row rows[] = {
      {"a second start while the first has the drawing", {}, kept + ": in use"},
      {"a file that is not a session", {notes}, notes + ": line 1: not a diagram session"},
  };
  start();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.moment);
    ChildProcess refused(DIAGRAM, options(row.arguments));
    const auto message = x->waitForWindowTitled(platform::RefusalTitle, Clock::now() + Patience);
    ASSERT_TRUE(message) << "no message window; its errors: " << refused.errors();
    EXPECT_NE(refused.errors().find("diagram: " + row.said), std::string::npos) << refused.errors();
    EXPECT_TRUE(refused.running()) << "it ended before its message was closed";
    x->requestClose(*message);
    EXPECT_EQ(refused.waitForExit(Clock::now() + Patience), 2);
  }
  EXPECT_EQ(fileText(notes), "[GNOME Session]\nName=GNOME\n");
  ASSERT_TRUE(editor->process().running());
  make(XK_r, RectA, RectB);
  expectScreen({element(Kind::Rectangle, RectA, RectB)}, "the first editor goes on");
  closeWindow();
}

}  // namespace
}  // namespace e2e
