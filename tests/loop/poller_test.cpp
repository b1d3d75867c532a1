/*
 * Drives a Poller with a keyboard and a mouse and compares what it calls with an expected log. The
 * recording devices write their queries to the same log as the application's events, so the order
 * between question and event is checked too. Other tests put the real DOSKeyboard and MSMouse on a
 * headless host fed by scripted steps, or on a recording host whose callback changes the buttons
 * just before a chosen driver request. Making a Poller already calls the mouse and reports a
 * position, so tests that look at the passes alone clear the log after construction.
 */
#include "loop/poller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devices/dos_keyboard.h"
#include "devices/ms_mouse.h"
#include "platform/host/headless_host.h"
#include "platform/machine/mouse_driver.h"
#include "tests/support/recording_application.h"
#include "tests/support/recording_host.h"
#include "tests/support/screen_fixture.h"

namespace {

using platform::MouseDriver;
using Log = std::vector<std::string>;

// The value isDone gives to end a loop that no Esc ended.
constexpr std::int16_t Stopped = 5;

// Questions count from 0, and the loop asks one before its first pass: doneAt(0) allows no pass,
// doneAt(1) exactly one, between two isDone entries.
RecordingApplication::Done doneAt(int question) {
  return RecordingApplication::doneAtQuestion(question, Stopped);
}

// Devices that log their queries and answer every one alike.
class Recorder {
 public:
  Recorder(Log& log, std::int16_t answer) : log(log), answer(answer) {}

 protected:
  std::int16_t query(const char* name) {
    log.push_back(name);
    return answer;
  }
  // Held by reference, so that the devices and the application append to one sequence; the log
  // must outlive them.
  Log& log;

 private:
  std::int16_t answer;
};

class RecordingKeyboard final : public Keyboard, Recorder {
 public:
  using Recorder::Recorder;
  std::int16_t hasKey() override { return query("hasKey"); }
  std::int16_t readKey() override { return query("readKey"); }
};

// Calls that return nothing are logged directly, and those that return a number give the fixed
// answer. That holds for x and y too: a mouse answering 1 has its pointer at 1,1.
class RecordingMouse final : public Mouse, Recorder {
 public:
  using Recorder::Recorder;
  void initialize() override { log.push_back("initialize"); }
  std::int16_t isPresent() override { return query("isPresent"); }
  void reset() override { log.push_back("reset"); }
  void show() override { log.push_back("show"); }
  void hide() override { log.push_back("hide"); }
  std::int16_t isVisible() override { return query("isVisible"); }
  void setPosition(Point) override { log.push_back("setPosition"); }
  void setCursorShape(std::int16_t) override { log.push_back("setCursorShape"); }
  std::int16_t x() override { return query("x"); }
  std::int16_t y() override { return query("y"); }
  std::int16_t leftPressed() override { return query("leftPressed"); }
  std::int16_t leftReleased() override { return query("leftReleased"); }
  std::int16_t rightPressed() override { return query("rightPressed"); }
  std::int16_t rightReleased() override { return query("rightReleased"); }
  std::int16_t moved() override { return query("moved"); }
};

// The Poller sits in a block of its own, so that the destructor's hide and reset are in the log
// before it is compared.
TEST(Poller, ConstructionShowsTheCursorAndDestructionResetsTheMouse) {
  Log log;
  RecordingApplication application(log);
  RecordingKeyboard keyboard(log, 0);
  RecordingMouse mouse(log, 0);
  { Poller poller(&application, &keyboard, &mouse); }
  EXPECT_EQ(log, (Log{"reset", "initialize", "show", "x", "y", "mouseMoved 0,0", "hide", "reset"}));
}

// Every query is made every pass, whatever the ones before it answered.
TEST(Poller, PassMakesEveryQueryOnceInOrder) {
  struct Case {
    std::int16_t answer;
    Log pass;
  };
  // Answering 0, the devices cause no event. Answering 1, each query is followed at once by its
  // event, before the next query is made; only a yes from moved leads to reading x and y.
  const Case cases[] = {
      {0, {"hasKey", "leftPressed", "leftReleased", "rightPressed", "rightReleased", "moved"}},
      {1,
       {"hasKey", "readKey", "key 1", "leftPressed", "leftButtonDown", "leftReleased", "leftButtonUp",
        "rightPressed", "rightButtonDown", "rightReleased", "rightButtonUp", "moved", "x", "y",
        "mouseMoved 1,1"}},
  };
  for (const Case& c : cases) {
    Log log;
    RecordingApplication application(log, doneAt(1));
    RecordingKeyboard keyboard(log, c.answer);
    RecordingMouse mouse(log, c.answer);
    Poller poller(&application, &keyboard, &mouse);
    log.clear();
    EXPECT_EQ(poller.run(), Stopped);
    Log expected = {"isDone"};
    expected.insert(expected.end(), c.pass.begin(), c.pass.end());
    expected.push_back("isDone");
    EXPECT_EQ(log, expected) << "devices answering " << c.answer;
  }
}

// The devices answer 1 to everything, so even a single pass would leave events in the log.
TEST(Poller, RunsNoPassWhenAlreadyDone) {
  Log log;
  RecordingApplication application(log, doneAt(0));
  RecordingKeyboard keyboard(log, 1);
  RecordingMouse mouse(log, 1);
  Poller poller(&application, &keyboard, &mouse);
  log.clear();
  EXPECT_EQ(poller.run(), Stopped);
  EXPECT_EQ(log, Log{"isDone"});
}

// The real keyboard and mouse on a headless host, the script's line n
// applied before pass n.
class PollerOnHostTest : public ::testing::Test {
 protected:
  // The host is installed before the Poller is made, whose constructor already calls the mouse.
  // The application has no Done of its own here, so each script carries an Esc to make isDone
  // answer 1.
  Log run(std::vector<std::vector<platform::InputStep>> boundaries) {
    platform::HeadlessOptions options;
    options.script.boundaries = std::move(boundaries);
    platform::useHeadlessHost(std::move(options));
    DOSKeyboard keyboard;
    MSMouse mouse;
    RecordingApplication application(log);
    Poller poller(&application, &keyboard, &mouse);
    EXPECT_EQ(poller.run(), 1);
    return log;
  }

  static platform::InputStep esc() { return bytesStep({27}); }

  Log log;
};

// The constructor reports 0,0, while the driver has the pointer at 320,240, so pass 0 reports a
// move that no step made. The keyboard is asked first, which puts key 27 ahead of it.
TEST_F(PollerOnHostTest, FirstReportIsTheRecordedPositionThenTheRealOne) {
  EXPECT_EQ(run({{esc()}}), (Log{"mouseMoved 0,0", "isDone", "key 27", "mouseMoved 320,240", "isDone"}));
}

// The empty first boundary lets pass 0 use up the report of 320,240. In pass 1 the move is
// scripted before the press, yet arrives after it, because the buttons are queried before the
// motion.
TEST_F(PollerOnHostTest, PressAndMoveInOnePassArriveDownBeforeMoved) {
  EXPECT_EQ(run({{}, {moveStep(50, 60), pressStep(MouseDriver::Left)}, {esc()}}),
            (Log{"mouseMoved 0,0", "isDone", "mouseMoved 320,240", "isDone", "leftButtonDown",
                 "mouseMoved 50,60", "isDone", "key 27", "isDone"}));
}

// Both steps are applied before pass 1 asks anything, and by then the button is up again. An
// application can therefore get leftButtonUp with no leftButtonDown before it.
TEST_F(PollerOnHostTest, ClickInsideOnePassIsSeenAsReleaseOnly) {
  EXPECT_EQ(run({{}, {pressStep(MouseDriver::Left), releaseStep(MouseDriver::Left)}, {esc()}}),
            (Log{"mouseMoved 0,0", "isDone", "mouseMoved 320,240", "isDone", "leftButtonUp", "isDone",
                 "key 27", "isDone"}));
}

// Moving to 0,0, the position already reported, keeps pass 0 free of a mouse event. The four bytes
// then make three keys, 0 and 0x26 being read together as key 267, and those not yet read wait for
// passes 2 and 3.
TEST_F(PollerOnHostTest, OneKeyIsReadEachPass) {
  EXPECT_EQ(run({{moveStep(0, 0)}, {bytesStep({'a', 0, 0x26}), esc()}}),
            (Log{"mouseMoved 0,0", "isDone", "isDone", "key 97", "isDone", "key 267", "isDone", "key 27",
                 "isDone"}));
}

// isDone is not asked again until the pass is over, so the press and the move that follow the Esc
// still reach the application.
TEST_F(PollerOnHostTest, PassThatEndsTheLoopStillDeliversItsMouseEvents) {
  EXPECT_EQ(run({{}, {esc(), pressStep(MouseDriver::Right), moveStep(7, 8)}}),
            (Log{"mouseMoved 0,0", "isDone", "mouseMoved 320,240", "isDone", "key 27", "rightButtonDown",
                 "mouseMoved 7,8", "isDone"}));
}

// Press and release fall in different passes, so both are seen, unlike a click inside one pass.
TEST_F(PollerOnHostTest, RightButtonIsDeliveredLikeTheLeft) {
  EXPECT_EQ(
      run({{moveStep(0, 0)}, {pressStep(MouseDriver::Right)}, {releaseStep(MouseDriver::Right)}, {esc()}}),
      (Log{"mouseMoved 0,0", "isDone", "isDone", "rightButtonDown", "isDone", "rightButtonUp", "isDone",
           "key 27", "isDone"}));
}

// The real keyboard and mouse on a host that records the driver's requests;
// the driver acts (the user's hand) just before the request of its index.
class PollerOnTheDriverTest : public ::testing::Test {
 protected:
  PollerOnTheDriverTest() : host(useRecordingHost()) {}

  // Runs that many passes and returns what the application was called with.
  Log runPasses(int passes) {
    // Each run makes a new Poller, and the requests and events of its construction are dropped
    // before the loop starts.
    Poller poller(&application, &keyboard, &mouse);
    host.requests.clear();
    host.passes = 0;
    log.clear();
    done = doneAt(passes);
    EXPECT_EQ(poller.run(), Stopped);
    EXPECT_EQ(host.passes, passes);
    // Copied while the Poller still lives, since its destructor calls the mouse again.
    passRequests = host.requests;
    std::erase(log, "isDone");
    return log;
  }

  // Declared first, so that the recording host is in place before the keyboard and the mouse are
  // built.
  RecordingHost& host;
  DOSKeyboard keyboard;
  MSMouse mouse;
  Log log;
  RecordingApplication::Done done;
  // The lambda looks up done at each question, so runPasses can replace it without making another
  // application.
  RecordingApplication application{log, [this] { return done(); }};
  std::vector<MouseRequest> passRequests;  // of the passes alone
};

// However the buttons and the pointer stand, a pass asks the driver the same
// five questions in the same order, one for each of the loop's queries.
TEST_F(PollerOnTheDriverTest, EachPassMakesOneRequestForEachMouseQueryInOrder) {
  const struct {
    const char* name;
    std::function<void(platform::MouseDriver&)> hand;
  } rows[] = {
      {"nothing happens", [](platform::MouseDriver&) {}},
      {"the left button goes down", [](platform::MouseDriver& d) { d.setButton(MouseDriver::Left, true); }},
      {"both buttons go down",
       [](platform::MouseDriver& d) {
         d.setButton(MouseDriver::Left, true);
         d.setButton(MouseDriver::Right, true);
       }},
      {"the pointer moves", [](platform::MouseDriver& d) { d.placePointer(20, 30); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Index 0 is the pass's first mouse query, so the change is there for all five to see.
    host.beforeRequest = [&row](platform::MouseDriver& driver, std::size_t index) {
      if (index == 0) row.hand(driver);
    };
    runPasses(1);
    EXPECT_EQ(passRequests, LoopPassRequests);
    // With the hook gone and both buttons up, the next row does not inherit this one's presses.
    host.beforeRequest = {};
    host.mouse().setButton(MouseDriver::Left, false);
    host.mouse().setButton(MouseDriver::Right, false);
  }
}

// Released just before the release query and pressed again just after it:
// the release is reported there, and the new press in the next pass.
TEST_F(PollerOnTheDriverTest, AReleaseAndAPressAroundTheReleaseQueryGiveBoth) {
  // At five requests a pass, pass 1 starts at index 5 and its left release query is index 6. The
  // button goes down at 0, up at 6 and down again at 7, too late for pass 1's press query at 5, so
  // pass 2 reports the second press.
  const std::size_t secondPass = LoopPassRequests.size();
  const std::size_t releaseQuery = secondPass + 1;
  host.beforeRequest = [&](platform::MouseDriver& driver, std::size_t index) {
    if (index == 0) driver.setButton(MouseDriver::Left, true);
    if (index == releaseQuery) driver.setButton(MouseDriver::Left, false);
    if (index == releaseQuery + 1) driver.setButton(MouseDriver::Left, true);
  };
  ASSERT_EQ(LoopPassRequests[1], (MouseRequest{6, 0})) << "the left release query";
  EXPECT_EQ(runPasses(3), (Log{"leftButtonDown", "mouseMoved 320,240", "leftButtonUp", "leftButtonDown"}));
}

}  // namespace
