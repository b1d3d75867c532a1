#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A replayable session for the headless host: the steps on line n are
// applied together at the n-th pass boundary. The format is described in
// docs/input-script.md and the manual page diagram-replay(1).
struct InputStep {
  enum class Kind { Bytes, Move, Press, Release };
  Kind kind = Kind::Bytes;
  std::vector<std::uint8_t> bytes;  // Bytes
  int x = 0;                        // Move
  int y = 0;
  int button = 0;  // Press, Release: an index of ButtonNames
};

// The buttons as scripts name them, by a step's button.
inline constexpr std::string_view ButtonNames[] = {"left", "right", "middle"};

struct InputScript {
  // boundaries[i] holds the steps applied at pass boundary i + 1; an empty
  // entry lets a pass go by with nothing new.
  std::vector<std::vector<InputStep>> boundaries;
};

// The most a script may hold: bytes in its file, pass boundaries (a wait
// counts its boundaries, at most MaxWaitCount on one line) and steps, so that
// its memory stays bounded too.
inline constexpr std::size_t MaxWaitCount = 1'000'000;
inline constexpr std::size_t MaxScriptBytes = 64 * 1024 * 1024;
inline constexpr std::size_t MaxScriptBoundaries = 4'000'000;
inline constexpr std::size_t MaxScriptSteps = 4'000'000;
// What a text longer than MaxScriptBytes is, as every refusal of one says.
std::string scriptTooLong();

// Ends a line that a crash cut short, whatever the line holds (even in a
// comment): the line no longer counts. Appended as it stands, with a line
// end, it is the whole repair, so that however much of it is written the
// line never counts; a reader that knows no such mark refuses the line.
inline constexpr std::string_view CutMark = ";discard";
// A text may begin with it (a byte-order mark, as some editors write).
inline constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

struct ScriptError : std::runtime_error {
  ScriptError(int line, const std::string& message);
  int line;
};

// How much of the limits a script takes.
struct ScriptSize {
  std::size_t boundaries = 0;
  std::size_t steps = 0;
};
ScriptSize sizeOf(const InputScript& script);

// A script read in pieces as parseInputScript reads it whole: line numbers
// and limits run on from piece to piece, and only the pass boundaries read
// since the last take are held, a wait as its count, so a script of any
// length costs the memory of a piece and its longest line.
class ScriptReader final {
 public:
  // Reads the lines that text completes; a line may end in a later piece.
  // Throws ScriptError.
  void read(std::string_view text);
  // The text has ended. Its last line, the text after the last newline, is
  // read when it counts (parseInputScript reads it; a session drops it,
  // as it was cut short). Throws ScriptError.
  enum class LastLine { Counts, Dropped };
  void end(LastLine last);
  // The pass boundaries read and not yet taken, at most most of them.
  InputScript take(std::size_t most = MaxScriptBoundaries);
  // Forgets them, for a reader that only checks the text.
  void drop();

  ScriptSize size() const { return size_; }
  // The newlines read so far.
  int lines() const { return lines_; }
  // Whether text follows the last newline.
  bool lineOpen() const { return !open_.empty(); }
  // Whether that text is a discard: a repair cut short.
  bool discardOpen() const;

 private:
  void keepOpen(std::string_view text);
  void keepTail(std::string_view text);
  void lineEnded(std::string_view line, bool marked);
  void add(std::string_view line, int number);
  void addBoundaries(std::size_t count, int number);

  // A line of steps with the empty pass boundaries before it.
  struct Run {
    std::size_t waits = 0;
    std::vector<InputStep> steps;
  };
  std::vector<Run> runs_;
  std::size_t taken_ = 0;    // runs_ before this one are spent
  std::size_t waiting_ = 0;  // empty pass boundaries after the last run
  std::size_t untaken_ = 0;  // pass boundaries in runs_ and waiting_
  ScriptSize size_;
  int lines_ = 0;
  // A line is read only once the next one is known, which may discard it.
  std::string held_;
  bool holding_ = false;
  std::string open_;  // after the last newline, up to a '#'
  // The open line's last bytes, enough to see CutMark; one blank stands for
  // a run of blanks.
  std::string tail_;
};

// Throws ScriptError naming the first line it cannot read. Takes time in
// proportion to the length of the text.
InputScript parseInputScript(std::string_view text);

}  // namespace platform
