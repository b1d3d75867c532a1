#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "platform/host/headless_host.h"
#include "platform/host/host.h"
#include "platform/host/paced_host.h"
#include "platform/host/paced_input.h"
#include "platform/session/input_script.h"
#include "platform/session/script_line.h"
#include "platform/session/script_player.h"
#include "platform/session/session_file.h"
#include "platform/session/session_recorder.h"
#include "platform/session/session_text.h"
#include "tests/support/picture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_file.h"

namespace {

using platform::Framebuffer;
using platform::InputStep;
using platform::MouseDriver;
using platform::PacedInput;

constexpr std::uint8_t LightGrey = 7;

struct InputSpent {};

// Motions that come one a pass, as a fast mouse's do, never letting the
// loop wait.
using Stream = std::deque<std::pair<int, int>>;
// What a user does between two moments at which the loop waits.
using Burst = std::function<void(PacedInput&, Stream&)>;

// The interactive hosts' hand-over and its recording, without a window:
// each time the loop would wait for an event, the next burst of user input
// comes instead, as it would arrive from the window.
class RecordedHost final : public platform::PacedHost {
 public:
  RecordedHost(std::vector<Burst> bursts, platform::KeptSession session)
      : PacedHost(std::move(session)), bursts_(std::move(bursts)) {}

  std::vector<std::string> passes;  // what each boundary handed over
  // As every pass before the last boundary left it.
  Framebuffer lastBoundaryPicture;
  // Called where the opening waits for more of its session.
  std::function<void()> openingWaits;

 private:
  platform::Result<void> openHostScreen() override {
    framebuffer_ = Framebuffer{};
    return {};
  }
  void closeHostScreen() override {}
  bool screenOpen() const override { return true; }
  // Its sessions have room to spare: nothing to tell.
  void showNotice(Notice /*about*/, const std::string& /*text*/) override {}
  void presentIfDue() override { lastBoundaryPicture = picture(); }
  void waitForOpening() override { openingWaits(); }
  void takeEvents() override {
    if (stream_.empty()) return;
    input_.motion(stream_.front().first, stream_.front().second);
    stream_.pop_front();
  }
  void presentAndWait() override {
    if (next_ == bursts_.size()) throw InputSpent{};
    bursts_[next_++](input_, stream_);
  }
  void handedOver(const std::vector<InputStep>& steps, platform::HandedTo when) override {
    if (when != platform::HandedTo::PassBoundary) return;
    passes.push_back(steps.empty() ? "" : platform::scriptLine(steps));
  }

  std::vector<Burst> bursts_;
  std::size_t next_ = 0;
  Stream stream_;
};

// User input in bursts as the loop would get it from a window: tools chosen,
// drags and clicks about a small area, so that elements are made, selected,
// moved and reshaped; now and then a right click, a stray key or an Esc. An
// ending input ends with two Escs, the last one ending the program.
std::vector<Burst> randomBursts(unsigned seed, int count, bool ending) {
  std::mt19937 random(seed);
  const std::vector<std::vector<std::uint8_t>> keys = {{0, 0x26}, {0, 0x13}, {0, 0x12}, {0, 0x1F},
                                                       {0, 0x1F}, {0, 0x1F}, {'x'}};
  const auto point = [&random] {
    return std::pair{100 + static_cast<int>(random() % 200), 100 + static_cast<int>(random() % 150)};
  };
  std::vector<Burst> bursts;
  while (static_cast<int>(bursts.size()) < count) {
    const auto key = keys[random() % keys.size()];
    const auto [x, y] = point();
    const int button = random() % 10 == 0 ? MouseDriver::Right : MouseDriver::Left;
    bursts.push_back([key](PacedInput& in, Stream&) { in.bytes(key); });
    // An Esc right after a tool key puts a tool away, so the drag that
    // follows makes nothing.
    if (key.front() == 0 && random() % 10 == 0)
      bursts.push_back([](PacedInput& in, Stream&) { in.bytes({27}); });
    bursts.push_back([x = x, y = y, button](PacedInput& in, Stream&) {
      in.motion(x, y);
      in.button(button, true);
    });
    for (int steps = static_cast<int>(random() % 4); steps > 0; --steps) {
      const auto [tx, ty] = point();
      bursts.push_back([tx = tx, ty = ty](PacedInput& in, Stream&) { in.motion(tx, ty); });
    }
    const bool quick = random() % 3 == 0;
    bursts.push_back([button, quick](PacedInput& in, Stream&) {
      in.button(button, false);
      if (quick) in.button(button, true), in.button(button, false);
    });
  }
  if (ending) {
    for (int i = 0; i < 2; ++i) bursts.push_back([](PacedInput& in, Stream&) { in.bytes({27}); });
  }
  return bursts;
}

struct RecordedRun {
  std::vector<std::string> passes;
  Framebuffer lastBoundaryPicture;
  bool ended = false;  // by the program itself, on an Esc
};

RecordedRun recordRun(const std::string& path, std::vector<Burst> bursts) {
  platform::SessionText contents;
  auto file = platform::SessionFile::open(path, contents);
  auto owned =
      std::make_unique<RecordedHost>(std::move(bursts), platform::keepSession(std::move(file), contents));
  RecordedHost& host = *owned;
  platform::installHost(std::move(owned));
  bool ended = false;
  try {
    Program program;
    program.run();
    ended = true;
  } catch (const InputSpent&) {
  }
  RecordedRun run{host.passes, host.lastBoundaryPicture, ended};
  platform::installHost(nullptr);
  return run;
}

Framebuffer replayed(const std::string& path, std::vector<std::string>& boundaries) {
  platform::HeadlessOptions options;
  options.script = platform::parseInputScript(fileText(path));
  for (const auto& steps : options.script.boundaries) {
    boundaries.push_back(steps.empty() ? "" : platform::scriptLine(steps));
  }
  Framebuffer picture;
  options.onInputEnd = [&picture] {
    picture = platform::currentHost().picture();
    throw InputSpent{};
  };
  platform::useHeadlessHost(std::move(options));
  try {
    Program program;
    program.run();
  } catch (const InputSpent&) {
  }
  platform::installHost(nullptr);
  return picture;
}

// Each boundary of the file holds exactly what that pass was handed, and the
// headless replay ends on the picture that the passes before the last
// boundary left. An Esc that ended the run is only a comment.
TEST(SessionRecording, AReplayOfTheRecordedSessionGivesTheSamePassesAndPicture) {
  for (const unsigned seed : {11u, 12u, 13u, 14u}) {
    const std::string path = scratchPath("run-" + std::to_string(seed) + ".session");
    const RecordedRun run = recordRun(path, randomBursts(seed, 400, seed % 2 == 0));
    EXPECT_EQ(run.ended, seed % 2 == 0) << "seed " << seed;
    std::vector<std::string> boundaries;
    const Framebuffer picture = replayed(path, boundaries);
    std::vector<std::string> recorded = run.passes;
    // The last passes, with nothing new or ending the program, are not input.
    while (recorded.size() > boundaries.size()) recorded.pop_back();
    EXPECT_EQ(boundaries, recorded) << "seed " << seed;
    EXPECT_GT(boundaries.size(), 100u) << "seed " << seed;
    EXPECT_EQ(differingPixels(picture, run.lastBoundaryPicture), 0) << "seed " << seed;
    EXPECT_GT(std::count(picture.pixels.begin(), picture.pixels.end(), LightGrey), 200)
        << "seed " << seed << ": elements were made";
    if (run.ended) {
      EXPECT_EQ(run.passes.back(), "key esc") << "seed " << seed;
      EXPECT_TRUE(fileText(path).ends_with("\n# ended by: key esc\n")) << "seed " << seed;
    }
  }
}

// The random input with the pointer wandering between its bursts, a motion
// every pass, over the elements, their handles and the empty space around,
// with whatever tool is on and whatever button is held.
std::vector<Burst> withWandering(const std::vector<Burst>& bursts, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Burst> wandering;
  for (const Burst& burst : bursts) {
    wandering.push_back(burst);
    Stream path;
    for (int motions = static_cast<int>(random() % 60); motions > 0; --motions) {
      path.emplace_back(80 + static_cast<int>(random() % 240), 80 + static_cast<int>(random() % 190));
    }
    wandering.push_back(
        [path](PacedInput&, Stream& stream) { stream.insert(stream.end(), path.begin(), path.end()); });
  }
  return wandering;
}

// Passes that only moved the pointer are left out of the session, and the
// replay still ends on the same picture, cursor included.
TEST(SessionRecording, PassesThatOnlyMoveThePointerAreLeftOutWithoutChangingAPixel) {
  for (const unsigned seed : {21u, 22u, 24u, 25u}) {
    const std::string path = scratchPath("wandering-" + std::to_string(seed) + ".session");
    const RecordedRun run = recordRun(path, withWandering(randomBursts(seed, 300, false), seed));
    std::vector<std::string> boundaries;
    const Framebuffer picture = replayed(path, boundaries);
    EXPECT_EQ(differingPixels(picture, run.lastBoundaryPicture), 0) << "seed " << seed;
    EXPECT_GT(std::count(picture.pixels.begin(), picture.pixels.end(), LightGrey), 200)
        << "seed " << seed << ": elements were made";
    // About half the wandering comes with a button held, which draws.
    EXPECT_LT(boundaries.size(), run.passes.size() * 2 / 3) << "seed " << seed << ": hovering left out";
  }
}

// A session that ended in the middle of a drag: nobody holds its button any
// more, so once its opening is over the release comes first, where the drag
// was, and is kept with the rest; the file then replays to the rectangle made.
TEST(SessionRecording, ASessionLeftMidDragGoesOnWithTheReleaseWhereTheDragWas) {
  const std::string path = scratchPath("mid-drag.session");
  writeText(path,
            std::string(platform::SessionHeader) + "key alt+r\nmove 100 100\ndown left\nmove 200 150\n");
  const RecordedRun run = recordRun(path, {[](PacedInput& in, Stream&) { in.motion(300, 300); }});
  ASSERT_FALSE(run.passes.empty());
  EXPECT_EQ(run.passes.front(), "up left");
  std::vector<std::string> boundaries;
  const Framebuffer picture = replayed(path, boundaries);
  EXPECT_EQ(differingPixels(picture, run.lastBoundaryPicture), 0);
  EXPECT_EQ(std::count(picture.pixels.begin(), picture.pixels.end(), LightGrey), 2 * (101 + 51) - 4)
      << "the rectangle's edge";
}

// The rest of a script in parts, each of which comes only once the host has
// waited for it, as the page's storage hands its session over.
class PartsLater final : public platform::ScriptSource {
 public:
  explicit PartsLater(std::vector<platform::InputScript> parts) : parts_(std::move(parts)) {}

  platform::InputScript next() override {
    if (!come_ || next_ == parts_.size()) return {};
    come_ = false;
    return parts_[next_++];
  }
  bool comesLater() const override { return next_ < parts_.size(); }
  void come() { come_ = true; }

 private:
  std::vector<platform::InputScript> parts_;
  std::size_t next_ = 0;
  bool come_ = false;
};

// An opening whose session comes in parts waits for each, at a pass
// boundary or in a read that found no byte, and leaves the picture that the
// whole session replayed at once leaves, wherever a part ends (in a drag
// too).
TEST(SessionOpening, AnOpeningThatComesInPartsWaitsForEachAndOpensAsTheWholeSession) {
  const std::string path = scratchPath("in-parts.session");
  const std::string text =
      std::string(platform::SessionHeader) +
      "key alt+r\nmove 100 100\ndown left\nmove 200 150\nup left\nkey alt+e\nmove 300 200\n"
      "down left\nmove 400 300\nup left\nkey alt+l\nmove 50 400\ndown left\nmove 600 450\n"
      "up left\nmove 320 20\n";
  writeText(path, text);
  std::vector<std::string> boundaries;
  const Framebuffer whole = replayed(path, boundaries);
  const platform::InputScript script = platform::parseInputScript(text);
  const auto& lines = script.boundaries;
  for (const std::size_t linesAPart : {1u, 3u, 4u, 16u}) {
    std::vector<platform::InputScript> parts;
    for (std::size_t first = 0; first < lines.size(); first += linesAPart) {
      const auto at = [&lines](std::size_t line) {
        return lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), line));
      };
      parts.emplace_back().boundaries.assign(at(first), at(first + linesAPart));
    }
    auto source = std::make_unique<PartsLater>(parts);
    PartsLater* const later = source.get();
    platform::KeptSession kept;
    kept.opening = platform::ScriptPlayer({}, std::move(source));
    auto owned = std::make_unique<RecordedHost>(std::vector<Burst>{}, std::move(kept));
    std::size_t waits = 0;
    owned->openingWaits = [&waits, later] {
      ++waits;
      later->come();
    };
    const RecordedHost& host = *owned;
    platform::installHost(std::move(owned));
    try {
      Program program;
      program.run();
    } catch (const InputSpent&) {
    }
    EXPECT_EQ(waits, parts.size()) << linesAPart << " lines a part";
    EXPECT_EQ(differingPixels(whole, host.lastBoundaryPicture), 0) << linesAPart << " lines a part";
    platform::installHost(nullptr);
  }
  EXPECT_GT(std::count(whole.pixels.begin(), whole.pixels.end(), LightGrey), 500) << "elements were made";
}

}  // namespace
