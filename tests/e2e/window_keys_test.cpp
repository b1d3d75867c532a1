#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/window_fixture.h"

namespace e2e {
namespace {

struct KeyRow {
  std::string name;
  unsigned long keysym;
  std::vector<unsigned long> modifiers;
  int code;
};

// Every extended key of the keyboard's tables, run by run, with the code the
// run starts at; Alt with a digit shares the codes of Alt with F1 to F10.
std::vector<KeyRow> extendedKeys() {
  std::vector<KeyRow> rows;
  for (int i = 0; i < 26; ++i) {
    rows.push_back({std::string("Alt+") + static_cast<char>('a' + i),
                    XK_a + static_cast<unsigned long>(i),
                    {XK_Alt_L},
                    256 + i});
  }
  const unsigned long cursorBlock[] = {XK_Insert, XK_Delete, XK_Home, XK_End,  XK_Prior,
                                       XK_Next,   XK_Up,     XK_Down, XK_Left, XK_Right};
  for (int i = 0; i < 10; ++i)
    rows.push_back({"cursor-block key " + std::to_string(i), cursorBlock[i], {}, 282 + i});
  for (int i = 0; i < 12; ++i) {
    const std::string f = "F" + std::to_string(i + 1);
    const unsigned long keysym = XK_F1 + static_cast<unsigned long>(i);
    rows.push_back({f, keysym, {}, 292 + i});
    rows.push_back({"Alt+" + f, keysym, {XK_Alt_L}, 304 + i});
    rows.push_back({"Shift+" + f, keysym, {XK_Shift_L}, 316 + i});
    rows.push_back({"Ctrl+" + f, keysym, {XK_Control_L}, 328 + i});
  }
  const std::string digits = "1234567890";
  for (int i = 0; i < 10; ++i) {
    rows.push_back({std::string("Alt+") + digits[i],
                    XK_0 + static_cast<unsigned long>(digits[i] - '0'),
                    {XK_Alt_L},
                    304 + i});
  }
  return rows;
}

// Keys that give one byte, and one extended key that has no code.
std::vector<KeyRow> otherKeys() {
  return {{"Esc", XK_Escape, {}, 27},           {"l", XK_l, {}, 'l'},
          {"Shift+l", XK_l, {XK_Shift_L}, 'L'}, {"Ctrl+c", XK_c, {XK_Control_L}, 3},
          {"Enter", XK_Return, {}, 13},         {"Shift+Tab", XK_Tab, {XK_Shift_L}, 0}};
}

// The key code printer in its window.
class WindowKeys : public ProgramWindowTest {
 protected:
  WindowKeys() : ProgramWindowTest(KEY_CODE_PRINTER) {}

  void expectCodes(const std::vector<KeyRow>& rows) {
    for (const KeyRow& row : rows) {
      ASSERT_TRUE(window->type(row.keysym, row.modifiers)) << "the X keyboard has no key for " << row.name;
      const auto line = window->process().readLine(Clock::now() + Patience);
      ASSERT_TRUE(line.has_value()) << row.name << " gave no code";
      EXPECT_EQ(*line, std::to_string(row.code)) << row.name;
    }
  }

  // All keys first, then their codes, as a user types ahead.
  void expectCodesTypedAhead(const std::vector<KeyRow>& rows) {
    for (const KeyRow& row : rows) {
      ASSERT_TRUE(window->type(row.keysym, row.modifiers)) << "the X keyboard has no key for " << row.name;
    }
    for (const KeyRow& row : rows) {
      const auto line = window->process().readLine(Clock::now() + Patience);
      ASSERT_TRUE(line.has_value()) << row.name << " gave no code";
      EXPECT_EQ(*line, std::to_string(row.code)) << row.name;
    }
  }
};

// Cases with no Wayland form (another X window's focus): the Wayland runs
// take the suite above and leave this one out.
using WindowKeysOnX = WindowKeys;

TEST_F(WindowKeys, EveryExtendedKeyOfTheTablesGivesItsCode) { expectCodes(extendedKeys()); }

TEST_F(WindowKeys, SingleByteKeysGiveTheirByteAndShiftTabGivesZero) { expectCodes(otherKeys()); }

TEST_F(WindowKeys, KeysTypedAheadComeInOrder) {
  expectCodesTypedAhead(
      {{"Alt+l", XK_l, {XK_Alt_L}, 267}, {"Esc", XK_Escape, {}, 27}, {"Alt+r", XK_r, {XK_Alt_L}, 273}});
}

// Alt goes down here and comes up in another window: the next plain key
// must not come out as Alt with that key.
TEST_F(WindowKeysOnX, AltReleasedInAnotherWindowDoesNotStayHeld) {
  x->key(XK_Alt_L, true);
  x->sync();
  x->focus(x->createDecoy());
  x->key(XK_Alt_L, false);
  window->takeFocus();
  expectCodes({{"r after the focus came back", XK_r, {}, 'r'}});
}

// A key held down gives its code once, whether it comes as text or as an
// extended key: the auto-repeat is dropped.
TEST_F(WindowKeys, AHeldKeyGivesItsCodeOnce) {
  ASSERT_TRUE(x->autoRepeats()) << "the X server repeats no key: holding one proves nothing";
  const std::vector<KeyRow> rows = {{"a", XK_a, {}, 'a'}, {"Up", XK_Up, {}, 288}, {"Esc", XK_Escape, {}, 27}};
  for (const KeyRow& row : rows) x->holdKey(row.keysym);
  ASSERT_TRUE(window->type(XK_Return));
  for (const KeyRow& row : rows) {
    const auto line = window->process().readLine(Clock::now() + Patience);
    ASSERT_TRUE(line.has_value()) << row.name << " gave no code";
    EXPECT_EQ(*line, std::to_string(row.code)) << "after " << row.name;
  }
  EXPECT_EQ(window->process().readLine(Clock::now() + Patience).value_or("no code"), "13")
      << "Enter, typed after the held keys";
}

}  // namespace
}  // namespace e2e
