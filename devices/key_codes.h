/*
 * Numbers the keys the program can receive and checks that numbering at compile time. The order is
 * relied on: the DOS keyboard's table is filled by counting up from the first code of each group.
 */
#pragma once

#include <cstdint>

// 1..255 an ordinary key, 0 an extended key without a code, 256..339 the
// extended keys in this order.
enum KeyCode : std::int16_t {
  KeyEscape = 27,
  // Alphabetical, so a letter's code is KeyAltA plus its place: E is 256 + 4 = 260.
  KeyAltA = 256, KeyAltB, KeyAltC, KeyAltD, KeyAltE, KeyAltF, KeyAltG, KeyAltH, KeyAltI,
  KeyAltJ, KeyAltK, KeyAltL, KeyAltM, KeyAltN, KeyAltO, KeyAltP, KeyAltQ, KeyAltR, KeyAltS,
  KeyAltT, KeyAltU, KeyAltV, KeyAltW, KeyAltX, KeyAltY, KeyAltZ,
  // Must keep the order of cursorBlockScanCodes.
  KeyInsert, KeyDelete, KeyHome, KeyEnd, KeyPageUp, KeyPageDown, KeyUp, KeyDown, KeyLeft, KeyRight,
  KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyF9, KeyF10, KeyF11, KeyF12,
  KeyAltF1, KeyAltF2, KeyAltF3, KeyAltF4, KeyAltF5, KeyAltF6, KeyAltF7, KeyAltF8, KeyAltF9,
  KeyAltF10, KeyAltF11, KeyAltF12,
  KeyShiftF1, KeyShiftF2, KeyShiftF3, KeyShiftF4, KeyShiftF5, KeyShiftF6, KeyShiftF7, KeyShiftF8,
  KeyShiftF9, KeyShiftF10, KeyShiftF11, KeyShiftF12,
  KeyCtrlF1, KeyCtrlF2, KeyCtrlF3, KeyCtrlF4, KeyCtrlF5, KeyCtrlF6, KeyCtrlF7, KeyCtrlF8,
  KeyCtrlF9, KeyCtrlF10, KeyCtrlF11, KeyCtrlF12,
};

// These fail the build if a key is inserted or removed ahead of a checked one.
static_assert(KeyAltE == 260 && KeyAltL == 267 && KeyAltR == 273 && KeyAltS == 274);
static_assert(KeyInsert == 282 && KeyF1 == 292 && KeyAltF1 == 304 && KeyShiftF1 == 316);
static_assert(KeyCtrlF12 == 339);
