/*
 * Checks the mouse driver from its two sides: register requests as a program makes them, with the
 * function number in ax, and direct calls such as setButton and placePointer that feed in what the
 * user does. Cursor shapes go in as rows of text turned into mask words, are drawn over a plain
 * background, and come back as text, so expected and actual pictures compare as strings. Change
 * tracking is checked through cursorVersion and changeSeen. Several tests run a list of cases on
 * one driver, so the order of those cases matters.
 */
#include "platform/machine/mouse_driver.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/support/colours.h"

namespace {

using platform::Framebuffer;
using platform::MouseDriver;

// Has to differ from 0 and from WhiteValue, or cursorText would show an untouched pixel as part of
// the cursor.
constexpr std::uint8_t Background = 0x15;

// Makes one request and returns the registers as the driver left them. A register the driver does
// not write comes back with the value passed in, which is 0 unless the caller gave one.
Registers call(MouseDriver& driver, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
               std::uint16_t dx = 0, const std::uint16_t* esdx = nullptr) {
  Registers registers;
  registers.ax = ax;
  registers.bx = bx;
  registers.cx = cx;
  registers.dx = dx;
  registers.esdx = esdx;
  driver.request(registers);
  return registers;
}

// Negative coordinates travel as 16-bit two's complement: -1 becomes 0xFFFF and -32768 becomes
// 0x8000.
std::uint16_t word(int value) { return static_cast<std::uint16_t>(value); }

// A cursor picture, '#' white, 'o' black, '.' see-through (also beyond the
// rows given), as 32 mask words.
std::array<std::uint16_t, 32> masksFrom(const std::vector<std::string>& rows) {
  // Starts with all bits clear, which is already right for 'o': neither mask has its bit set.
  std::array<std::uint16_t, 32> masks{};
  for (std::size_t row = 0; row < 16; ++row) {
    for (std::size_t column = 0; column < 16; ++column) {
      const bool inside = row < rows.size() && column < rows[row].size();
      const char pixel = inside ? rows[row][column] : '.';
      // The leftmost pixel is the highest bit: column 0 gives 0x8000 and column 15 gives 1.
      const auto bit = static_cast<std::uint16_t>(1u << (15 - column));
      // Words 0 to 15 are the screen mask and 16 to 31 the cursor mask. A first row of ".#o" gives
      // 0x9FFF in word 0 (columns 0 and 3 to 15 kept) and 0x4000 in word 16 (column 1).
      if (pixel == '.') masks[row] |= bit;
      if (pixel == '#') masks[16 + row] |= bit;
    }
  }
  return masks;
}

Framebuffer filled(std::uint8_t value) {
  Framebuffer picture;
  picture.pixels.fill(value);
  return picture;
}

// The part of a picture drawn on Background: '#' white, 'o' black, '.' untouched.
std::string cursorText(const Framebuffer& picture, int left, int top, int width, int height) {
  std::string text;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      // A place off the screen becomes a space, so the picture is not read out of range and each
      // row keeps its full width.
      if (!Framebuffer::onScreen(x, y)) {
        text += ' ';
        continue;
      }
      const std::uint8_t pixel = picture.at(x, y);
      // Any other colour shows as '?', which no expected text contains, so a wrongly mixed pixel
      // fails the comparison.
      text += pixel == WhiteValue ? '#' : pixel == 0 ? 'o' : pixel == Background ? '.' : '?';
    }
    text += '\n';
  }
  return text;
}

// Eight columns by seven rows; the last column is see-through, so the drawn shape is seven pixels
// wide.
const std::vector<std::string> Diamond = {
    "...o....", "..o#o...", ".o###o..", "o#####o.", ".o###o..", "..o#o...", "...o....",
};

// The picture as cursorText shows it with one untouched column either side.
std::string framed(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += "." + row + ".\n";
  return text;
}

// A driver as it is built, with no reset, so a test that needs the state after function 0 calls it
// first. The members are public because the step table of the version test reaches them through a
// MouseDriverTest reference.
class MouseDriverTest : public testing::Test {
 public:
  // Function 9 takes the hot spot in bx and cx and the masks by address. The words are kept in the
  // fixture, so that address stays valid for the whole test.
  void setShape(int hotX, int hotY, const std::vector<std::string>& rows) {
    masks_ = masksFrom(rows);
    call(driver, 9, word(hotX), word(hotY), 0, masks_.data());
  }
  // Draws on a new background each time, so nothing of an earlier cursor remains; with the cursor
  // hidden the result is plain Background.
  Framebuffer drawn() const {
    Framebuffer picture = filled(Background);
    driver.drawCursor(picture);
    return picture;
  }

  MouseDriver driver;

 private:
  std::array<std::uint16_t, 32> masks_{};
};

// Everything a reset restores is first moved away from its starting value: the cursor is shown,
// the pointer moved, the shape replaced and a release counted for two buttons.
TEST_F(MouseDriverTest, ResetAnswersThreeButtonsAndRestoresStartingState) {
  call(driver, 1);
  call(driver, 4, 10, 20);
  setShape(0, 0, Diamond);
  driver.setButton(MouseDriver::Left, true);
  driver.setButton(MouseDriver::Left, false);
  driver.setButton(MouseDriver::Right, true);
  driver.setButton(MouseDriver::Right, false);

  const Registers answer = call(driver, 0);
  EXPECT_EQ(answer.ax, 0xFFFF);
  EXPECT_EQ(answer.bx, 3);
  EXPECT_FALSE(driver.cursorShown());
  const Registers position = call(driver, 3);
  EXPECT_EQ(position.cx, 320);
  EXPECT_EQ(position.dx, 240);
  EXPECT_EQ(call(driver, 6, 0).bx, 0);
  EXPECT_EQ(call(driver, 6, 1).bx, 0);

  // One call of function 1 has to be enough to show the cursor after a reset. A second driver,
  // only reset and shown, supplies the expected picture, so the default shape need not be spelled
  // out here.
  call(driver, 1);
  MouseDriver fresh;
  call(fresh, 0);
  call(fresh, 1);
  Framebuffer expected = filled(Background);
  fresh.drawCursor(expected);
  // The area from 310,230 to 339,259 surrounds the pointer's starting place at 320,240.
  EXPECT_EQ(cursorText(drawn(), 310, 230, 30, 30), cursorText(expected, 310, 230, 30, 30));
  // Without this, two drivers that both drew nothing would pass the comparison above.
  EXPECT_NE(drawn(), filled(Background)) << "the default arrow draws something";
}

// A reset starts the driver afresh but cannot lift the user's finger: a
// button held across it is still held, and its release still counts.
TEST_F(MouseDriverTest, ResetKeepsTheButtonsThatAreHeld) {
  driver.setButton(MouseDriver::Left, true);
  driver.setButton(MouseDriver::Middle, true);
  call(driver, 0);
  // Left is bit 0 and middle is bit 2, hence 0b101; once the left button goes up, 0b100 remains.
  EXPECT_EQ(call(driver, 3).bx, 0b101);
  EXPECT_EQ(driver.buttonsHeld(), 0b101);
  driver.setButton(MouseDriver::Left, false);
  const Registers releases = call(driver, 6, 0);
  EXPECT_EQ(releases.ax, 0b100);
  EXPECT_EQ(releases.bx, 1);
}

TEST_F(MouseDriverTest, ResetAnswersTheButtonCountItWasBuiltWith) {
  MouseDriver twoButtons(2);
  EXPECT_EQ(call(twoButtons, 0).bx, 2);
  // A driver built with two buttons does not report the middle one, even when it is told that it
  // is down.
  twoButtons.setButton(MouseDriver::Middle, true);
  EXPECT_EQ(call(twoButtons, 3).bx, 0);
}

// Visibility follows a counter that is -1 after a reset: function 1 raises it, but not above 0,
// function 2 lowers it, and the cursor shows at 0. For "112" it goes 0, 0, -1, so one hide is
// enough after two shows. For "221" it goes -2, -3, -2, so each hide needs its own show.
TEST_F(MouseDriverTest, ShowCounterNeverRisesAboveZero) {
  struct Case {
    const char* calls;
    bool shown;
  };
  const Case cases[] = {
      {"", false},   {"1", true},    {"11", true},    {"112", false},  {"21", false},
      {"211", true}, {"221", false}, {"1112", false}, {"12121", true}, {"22111", true},
  };
  for (const Case& c : cases) {
    MouseDriver fresh;
    call(fresh, 0);
    // Each character of calls is a function number, called in turn.
    for (const char* f = c.calls; *f != '\0'; ++f) call(fresh, word(*f - '0'));
    EXPECT_EQ(fresh.cursorShown(), c.shown) << "functions " << c.calls;
  }
}

// The program's function 4 and the host's placePointer must clamp alike to 0..639 and 0..479. The
// registers are read as signed numbers: -1 arrives as 0xFFFF and has to give 0, not 639.
TEST_F(MouseDriverTest, PositionIsClampedToTheScreen) {
  struct Case {
    int x, y, expectedX, expectedY;
  };
  const Case cases[] = {
      {0, 0, 0, 0},      {639, 479, 639, 479},  {640, 480, 639, 479},    {-1, -1, 0, 0},
      {-5, 300, 0, 300}, {100, 5000, 100, 479}, {32767, -32768, 639, 0}, {17, 23, 17, 23},
  };
  for (const Case& c : cases) {
    call(driver, 4, 0, word(c.x), word(c.y));
    const Registers answer = call(driver, 3);
    EXPECT_EQ(answer.cx, c.expectedX) << "function 4 to " << c.x << "," << c.y;
    EXPECT_EQ(answer.dx, c.expectedY) << "function 4 to " << c.x << "," << c.y;
    driver.placePointer(c.x, c.y);
    EXPECT_EQ(driver.x(), c.expectedX) << "placed at " << c.x << "," << c.y;
    EXPECT_EQ(driver.y(), c.expectedY) << "placed at " << c.x << "," << c.y;
  }
}

TEST_F(MouseDriverTest, FunctionThreeReportsEachHeldButtonAsItsBit) {
  struct Case {
    bool left, right, middle;
    int bits;
  };
  const Case cases[] = {{false, false, false, 0}, {true, false, false, 1}, {false, true, false, 2},
                        {true, true, false, 3},   {false, false, true, 4}, {true, false, true, 5},
                        {true, true, true, 7}};
  // The cases share one driver, so going from one to the next also checks that a released button's
  // bit is cleared.
  for (const Case& c : cases) {
    driver.setButton(MouseDriver::Left, c.left);
    driver.setButton(MouseDriver::Right, c.right);
    driver.setButton(MouseDriver::Middle, c.middle);
    EXPECT_EQ(call(driver, 3).bx, c.bits);
    EXPECT_EQ(call(driver, 6, 0).ax, c.bits);
  }
}

// A release count belongs to one button and runs until function 6 reads it for that button, which
// sets it back to 0.
TEST_F(MouseDriverTest, ReleaseCountsAreKeptAndClearedPerButton) {
  call(driver, 0);
  for (int i = 0; i < 2; ++i) {
    driver.setButton(MouseDriver::Left, true);
    driver.setButton(MouseDriver::Left, false);
  }
  driver.setButton(MouseDriver::Left, false);  // already up: no release
  // The pointer moves between the left and the right releases, so the position answered for the
  // right button can only be that of its own release.
  driver.placePointer(50, 60);
  driver.setButton(MouseDriver::Right, true);
  driver.setButton(MouseDriver::Right, false);
  // A press is not a release: it sets the held bit in ax, while the left count stays at 2.
  driver.setButton(MouseDriver::Left, true);

  const Registers left = call(driver, 6, 0);
  EXPECT_EQ(left.ax, 1) << "buttons held now";
  EXPECT_EQ(left.bx, 2);
  EXPECT_EQ(call(driver, 6, 0).bx, 0) << "cleared by the first read";
  const Registers right = call(driver, 6, 1);
  EXPECT_EQ(right.bx, 1) << "untouched by the left button's read";
  EXPECT_EQ(right.cx, 50) << "where the right button was released";
  EXPECT_EQ(right.dx, 60);
  EXPECT_EQ(call(driver, 6, 1).bx, 0);
  EXPECT_EQ(call(driver, 6, 7).bx, 0) << "a button the driver lacks";
}

TEST_F(MouseDriverTest, CursorPixelsFollowMasksAndHotSpot) {
  struct Case {
    int hotX, hotY, x, y;
  };
  const Case cases[] = {{0, 0, 100, 100}, {3, 2, 100, 100}, {0, -1, 200, 50}, {-2, 4, 300, 300}};
  call(driver, 1);
  for (const Case& c : cases) {
    setShape(c.hotX, c.hotY, Diamond);
    driver.placePointer(c.x, c.y);
    // The hot spot is the pixel of the shape that lies on the pointer, so the top left corner is
    // the pointer less the hot spot. It may lie outside the shape: -2,4 at 300,300 puts the corner
    // at 302,296.
    const int left = c.x - c.hotX;
    const int top = c.y - c.hotY;
    EXPECT_EQ(cursorText(drawn(), left - 1, top, 10, 7), framed(Diamond))
        << "hot spot " << c.hotX << "," << c.hotY;
    EXPECT_EQ(cursorText(drawn(), left - 1, top - 1, 10, 1), "..........\n") << "nothing above the cursor";
  }
}

TEST_F(MouseDriverTest, ScreenMaskKeepsAndCursorMaskInvertsTheColourBits) {
  // A see-through pixel keeps its colour, a '#' pixel inverts it, an 'o' pixel clears it.
  const std::array<std::uint16_t, 32> masks = [] {
    std::array<std::uint16_t, 32> words = masksFrom({".#o"});
    // Column 0 is '.', whose screen bit is already set; adding the cursor bit makes the fourth
    // combination, which masksFrom has no character for.
    words[16] |= 0x8000;  // screen and cursor bit both set: the colour is inverted
    return words;
  }();
  call(driver, 9, 0, 0, 0, masks.data());
  call(driver, 1);
  driver.placePointer(10, 10);
  Framebuffer picture = filled(0x2A);
  driver.drawCursor(picture);
  // Colours have six bits here, so inverting 0x2A gives 0x15.
  EXPECT_EQ(picture.at(10, 10), 0x2A ^ 0x3F);
  EXPECT_EQ(picture.at(11, 10), WhiteValue);
  EXPECT_EQ(picture.at(12, 10), 0);
  EXPECT_EQ(picture.at(13, 10), 0x2A);
  EXPECT_EQ(picture.at(10, 11), 0x2A);
}

// With the hot spot at 7,7 the block reaches 7 pixels left of the pointer and 8 right of it. At x
// 0 columns 0 to 8 remain, which is 9; at x 639 columns 632 to 639 remain, which is 8. Rows behave
// the same way.
TEST_F(MouseDriverTest, CursorIsClippedAtTheScreenEdges) {
  const std::vector<std::string> block(16, std::string(16, '#'));
  struct Case {
    int x, y;
    int expectedPixels;
  };
  const Case cases[] = {
      {0, 0, 9 * 9}, {639, 479, 8 * 8}, {639, 0, 8 * 9}, {320, 0, 16 * 9}, {0, 240, 9 * 16}};
  call(driver, 1);
  setShape(7, 7, block);
  for (const Case& c : cases) {
    driver.placePointer(c.x, c.y);
    const Framebuffer picture = drawn();
    int white = 0;
    // Counts over the whole picture, so a pixel that wrapped round to the opposite edge would show
    // up as well.
    for (const std::uint8_t pixel : picture.pixels) white += pixel == WhiteValue;
    EXPECT_EQ(white, c.expectedPixels) << "at " << c.x << "," << c.y;
    EXPECT_EQ(picture.at(c.x, c.y), WhiteValue) << "hot spot at " << c.x << "," << c.y;
  }
}

TEST_F(MouseDriverTest, HiddenCursorLeavesThePictureAlone) {
  setShape(0, 0, Diamond);
  // Shown first, so that it is function 2 that hides the cursor and not the starting state.
  call(driver, 1);
  call(driver, 2);
  EXPECT_EQ(drawn(), filled(Background));
}

// The steps run in order on one driver, and each relies on the state the earlier ones left. After
// two hides the counter is at -2, so the next show only reaches -1 and changes nothing; the one
// after it reaches 0 and does.
TEST_F(MouseDriverTest, CursorVersionChangesExactlyWhenThePictureCould) {
  struct Step {
    const char* what;
    void (*act)(MouseDriverTest&);
    bool changes;
  };
  const Step steps[] = {
      {"move while hidden", [](MouseDriverTest& t) { t.driver.placePointer(5, 5); }, false},
      {"first show", [](MouseDriverTest& t) { call(t.driver, 1); }, true},
      {"show while shown", [](MouseDriverTest& t) { call(t.driver, 1); }, false},
      {"move while shown", [](MouseDriverTest& t) { t.driver.placePointer(6, 5); }, true},
      {"move to the same place", [](MouseDriverTest& t) { t.driver.placePointer(6, 5); }, false},
      {"function 4 while shown", [](MouseDriverTest& t) { call(t.driver, 4, 0, 7, 7); }, true},
      {"read position", [](MouseDriverTest& t) { call(t.driver, 3); }, false},
      {"read releases", [](MouseDriverTest& t) { call(t.driver, 6, 0); }, false},
      {"button", [](MouseDriverTest& t) { t.driver.setButton(MouseDriver::Left, true); }, false},
      {"new shape", [](MouseDriverTest& t) { t.setShape(1, 1, Diamond); }, true},
      {"hide", [](MouseDriverTest& t) { call(t.driver, 2); }, true},
      {"hide again", [](MouseDriverTest& t) { call(t.driver, 2); }, false},
      {"show to -1", [](MouseDriverTest& t) { call(t.driver, 1); }, false},
      {"show to 0", [](MouseDriverTest& t) { call(t.driver, 1); }, true},
      {"reset while shown", [](MouseDriverTest& t) { call(t.driver, 0); }, true},
  };
  for (const Step& step : steps) {
    const std::uint32_t before = driver.cursorVersion();
    step.act(*this);
    // Only whether the version differs matters, not by how much it moved.
    EXPECT_EQ(driver.cursorVersion() != before, step.changes) << step.what;
  }
}

// A button's change counts as seen once the program has asked for the position and for that same
// button's releases, in either order. Asking twice for the position, or for the other button's
// releases, does not stand in for the missing query.
TEST_F(MouseDriverTest, ChangeIsSeenOnceBothQueriesFollowIt) {
  struct Case {
    const char* queries;  // '3' position, 'L' releases of the left, 'R' of the right
    bool seen;
  };
  const Case cases[] = {{"", false},  {"3", false}, {"L", false},  {"R3", false},
                        {"3L", true}, {"L3", true}, {"R3L", true}, {"33", false}};
  for (const Case& c : cases) {
    // A new driver for each case, since queries made in one case would count towards the next.
    MouseDriver fresh;
    EXPECT_TRUE(fresh.changeSeen(MouseDriver::Left)) << "nothing changed yet";
    fresh.setButton(MouseDriver::Left, true);
    for (const char* q = c.queries; *q != '\0'; ++q) {
      if (*q == '3') call(fresh, 3);
      if (*q == 'L') call(fresh, 6, 0);
      if (*q == 'R') call(fresh, 6, 1);
    }
    EXPECT_EQ(fresh.changeSeen(MouseDriver::Left), c.seen) << "queries " << c.queries;
    EXPECT_TRUE(fresh.changeSeen(MouseDriver::Right)) << "the right button did not change";
  }
}

// Setting the button down again after both queries must not make the change unseen once more;
// letting it go is a new change that no query has followed yet.
TEST_F(MouseDriverTest, SettingAButtonToItsStateIsNoChange) {
  driver.setButton(MouseDriver::Right, true);
  call(driver, 3);
  call(driver, 6, 1);
  driver.setButton(MouseDriver::Right, true);
  EXPECT_TRUE(driver.changeSeen(MouseDriver::Right));
  driver.setButton(MouseDriver::Right, false);
  EXPECT_FALSE(driver.changeSeen(MouseDriver::Right));
}

}  // namespace
