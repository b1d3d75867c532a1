/*
 * Runs the headless host through the calls a program makes, kbhit, getch, int86 and the mouse
 * requests, while a script supplies the input. A kbhit call marks a pass boundary and brings on
 * the next line of the script, whose effects then show in the console's bytes and the mouse's
 * registers. Once the script is spent and a whole pass has been quiet, the next boundary ends the
 * input. The calls go to the current host, so a test installs its own before making them.
 */
#include "platform/host/headless_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/conio.h"
#include "platform/dos.h"
#include "tests/support/mouse_request.h"

namespace {

using platform::HeadlessHost;
using platform::HeadlessOptions;
using platform::InputEnded;
using platform::parseInputScript;

HeadlessHost& hostWith(const char* script) {
  HeadlessOptions options;
  options.script = parseInputScript(script);
  return platform::useHeadlessHost(std::move(options));
}

// The console's bytes that one pass finds, read as the polling loop does.
std::string pass() {
  std::string bytes;
  if (kbhit() != 0) {
    // The rest is read by looking at the console, since a second kbhit would count as another
    // pass. Both bytes of alt+l, 0 and 38, thus come from one pass.
    bytes += std::to_string(getch());
    while (!platform::currentHost().console().empty()) bytes += " " + std::to_string(getch());
  }
  return bytes;
}

TEST(HeadlessHost, AppliesEachLineAtItsPassBoundary) {
  hostWith("key alt+l\nwait\nmove 10 20\ndown left; up left\ndown right\n");

  EXPECT_EQ(pass(), "0 38");
  EXPECT_EQ(mouseRequest(3).bx, 0);

  EXPECT_EQ(pass(), "") << "the wait brings nothing";
  // The pointer starts at column 320, so an early move would show here as 10.
  EXPECT_EQ(mouseRequest(3).cx, 320) << "the move is not due yet";

  EXPECT_EQ(pass(), "");
  const Registers moved = mouseRequest(3);
  EXPECT_EQ(moved.cx, 10);
  EXPECT_EQ(moved.dx, 20);

  pass();
  EXPECT_EQ(mouseRequest(3).bx, 0) << "press and release inside one pass";
  // The buttons' state alone would miss this click. Request 6 counts releases of the button in bx,
  // here the left, so the quick one still shows as 1.
  EXPECT_EQ(mouseRequest(6, 0).bx, 1);

  pass();
  // Bit 1 of bx is the right button.
  EXPECT_EQ(mouseRequest(3).bx, 2);
}

TEST(HeadlessHost, InputEndsOnlyAfterAWholeQuietPass) {
  HeadlessOptions options;
  options.script = parseInputScript("key a\nmove 5 5\n");
  int ends = 0;
  // Counting in place of the default, which throws InputEnded, lets the test poll on. The four
  // passes bring the key, the move, nothing, and then the end.
  options.onInputEnd = [&ends] { ++ends; };
  HeadlessHost& host = platform::useHeadlessHost(std::move(options));

  EXPECT_EQ(pass(), "97");
  pass();
  EXPECT_EQ(ends, 0) << "the last step's pass is still going";
  pass();
  EXPECT_EQ(ends, 0) << "this pass is the quiet one";
  pass();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(host.passes(), 4u);
}

TEST(HeadlessHost, WaitingBytesHoldOffTheEnd) {
  hostWith("bytes 1 2 3\n");
  ASSERT_NE(kbhit(), 0);
  EXPECT_EQ(getch(), 1);
  EXPECT_NE(kbhit(), 0) << "the script is spent but bytes wait";
  EXPECT_EQ(getch(), 2);
  EXPECT_NE(kbhit(), 0);
  EXPECT_EQ(getch(), 3);
  EXPECT_EQ(kbhit(), 0) << "the quiet pass";
  EXPECT_THROW(kbhit(), InputEnded);
}

TEST(HeadlessHost, DefaultEndThrowsInputEnded) {
  hostWith("");
  EXPECT_EQ(kbhit(), 0);
  EXPECT_THROW(kbhit(), InputEnded);
}

TEST(HeadlessHost, GetchTakesBytesFromLaterBoundariesOrEndsTheInput) {
  // With no byte waiting, getch goes through three boundaries in one call: the move, the wait and
  // the bytes. The next call finds the script spent and throws.
  HeadlessHost& host = hostWith("move 1 1\nwait\nbytes 65\n");
  EXPECT_EQ(getch(), 65) << "waiting for a byte brings on the boundaries before it";
  EXPECT_EQ(host.framebuffer(), platform::Framebuffer{});
  EXPECT_EQ(mouseRequest(3).cx, 1);
  EXPECT_THROW(getch(), InputEnded);
}

TEST(HeadlessHost, ScheduledStepsFollowThoseNotYetApplied) {
  HeadlessHost& host = hostWith("key a\n");
  host.schedule(parseInputScript("key b\n"));
  EXPECT_EQ(pass(), "97");
  EXPECT_EQ(pass(), "98");
  // This is the quiet pass. Without the new steps the next one would end the input.
  pass();
  host.schedule(parseInputScript("key c\n"));
  EXPECT_EQ(pass(), "99") << "scheduling after a quiet pass starts input again";
}

TEST(HeadlessHost, ApplyActsAtOnce) {
  HeadlessHost& host = hostWith("");
  // The steps of one boundary are applied outside any pass, so the count of passes stays at 0. Bit
  // 2 of bx, worth 4, is the middle button.
  host.apply(parseInputScript("bytes 7; move 30 40; down middle").boundaries.front());
  EXPECT_EQ(host.console().pop(), 7);
  const Registers position = mouseRequest(3);
  EXPECT_EQ(position.bx, 4);
  EXPECT_EQ(position.cx, 30);
  EXPECT_EQ(position.dx, 40);
  EXPECT_EQ(host.passes(), 0u);
}

TEST(HeadlessHost, ScreenOpensOnlyWithADisplay) {
  HeadlessOptions options;
  options.display = false;
  HeadlessHost& without = platform::useHeadlessHost(std::move(options));
  const platform::Result<void> refused = without.openScreen();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.reason(), "no display");
  EXPECT_FALSE(without.screenOpen());

  HeadlessHost& with = platform::useHeadlessHost();
  // The pixel set before opening shows that openScreen clears the framebuffer.
  with.framebuffer().at(3, 3) = 9;
  EXPECT_TRUE(with.openScreen());
  EXPECT_TRUE(with.screenOpen());
  EXPECT_EQ(with.framebuffer(), platform::Framebuffer{}) << "graphics mode starts blank";
}

TEST(HeadlessHost, ClosingHandsOverThePictureWithTheCursorOnce) {
  HeadlessOptions options;
  std::optional<platform::Framebuffer> closed;
  int closes = 0;
  options.onClose = [&](const platform::Framebuffer& picture) {
    closed = picture;
    ++closes;
  };
  HeadlessHost& host = platform::useHeadlessHost(std::move(options));
  ASSERT_TRUE(host.openScreen());
  // Request 0 resets the mouse and request 1 shows its cursor, which stands at 320, 240.
  mouseRequest(0);
  mouseRequest(1);
  host.framebuffer().at(5, 5) = 12;

  EXPECT_EQ(host.framebuffer().at(320, 240), 0) << "the cursor never enters the framebuffer";
  host.closeScreen();
  // The second close has no screen to close and must not call onClose again.
  host.closeScreen();
  ASSERT_TRUE(closed.has_value());
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(closed->at(5, 5), 12);
  EXPECT_EQ(*closed, host.picture());
  EXPECT_NE(*closed, host.framebuffer()) << "the cursor is on the picture";
}

TEST(HeadlessHost, MouseVectorIsThereOnlyWithADriver) {
  platform::useHeadlessHost();
  EXPECT_NE(getvect(MouseInterrupt), nullptr);
  EXPECT_EQ(getvect(0x10), nullptr);
  // A reset answers 0xFFFF in ax when a driver is present.
  EXPECT_EQ(mouseRequest(0).ax, 0xFFFF);

  HeadlessOptions options;
  options.mouseDriver = false;
  HeadlessHost& host = platform::useHeadlessHost(std::move(options));
  EXPECT_EQ(getvect(MouseInterrupt), nullptr);
  Registers registers;
  // Request 1 would show the cursor. With no driver ax keeps its 1 and the picture equals the bare
  // framebuffer.
  registers.ax = 1;
  int86(MouseInterrupt, registers);
  EXPECT_EQ(registers.ax, 1) << "nothing answered";
  EXPECT_FALSE(host.mouse().cursorShown());
  EXPECT_EQ(host.picture(), host.framebuffer());
}

}  // namespace
