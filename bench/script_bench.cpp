#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/session/input_script.h"

// Parsing a 10 MB input script of each kind of line, and one line of each
// long kind at 1 and 10 MB, so that a parse which is not linear in its text
// shows (as MB/s falling with the size).
namespace {

constexpr std::size_t ScriptBytes = 10'000'000;

// Whole lines, repeated up to size.
std::string linesOf(const std::string& line, std::size_t size) {
  std::string text;
  text.reserve(size + line.size());
  while (text.size() + line.size() <= size) text += line;
  return text;
}

// One line of size bytes: head, the piece repeated, tail.
std::string oneLine(const std::string& head, const std::string& piece, const std::string& tail,
                    std::size_t size) {
  std::string text = head;
  text.reserve(size);
  while (text.size() + piece.size() + tail.size() <= size) text += piece;
  return text + tail;
}

void Parse(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    const platform::InputScript script = platform::parseInputScript(text);
    benchmark::DoNotOptimize(script.boundaries.data());
  }
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(text.size()) * 1e-6 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["lines"] = static_cast<double>(std::count(text.begin(), text.end(), '\n') + 1);
}

void ScriptLines(benchmark::State& state, const std::string& line) {
  Parse(state, linesOf(line, ScriptBytes));
}

void ScriptLongLine(benchmark::State& state, const char* head, const char* piece, const char* tail) {
  Parse(state, oneLine(head, piece, tail, static_cast<std::size_t>(state.range(0))));
}

BENCHMARK_CAPTURE(ScriptLines, key, std::string("key a\n"));
BENCHMARK_CAPTURE(ScriptLines, key_with_modifiers, std::string("key ctrl+shift+f5\n"));
BENCHMARK_CAPTURE(ScriptLines, text, std::string("text Hello, world\n"));
BENCHMARK_CAPTURE(ScriptLines, bytes, std::string("bytes 0 0x3B 27\n"));
BENCHMARK_CAPTURE(ScriptLines, move, std::string("move 320 240\n"));
BENCHMARK_CAPTURE(ScriptLines, down, std::string("down left\n"));
BENCHMARK_CAPTURE(ScriptLines, up, std::string("up right\n"));
BENCHMARK_CAPTURE(ScriptLines, wait, std::string("wait\n"));
BENCHMARK_CAPTURE(ScriptLines, steps, std::string("move 10 20; down left; up left\n"));
BENCHMARK_CAPTURE(ScriptLines, comment, std::string("# a comment line\n"));
BENCHMARK_CAPTURE(ScriptLongLine, modifiers, "key ", "shift+", "a")->Arg(1'000'000)->Arg(ScriptBytes);
BENCHMARK_CAPTURE(ScriptLongLine, text, "text ", "ab", "c")->Arg(1'000'000)->Arg(ScriptBytes);
BENCHMARK_CAPTURE(ScriptLongLine, bytes, "bytes", " 0x41", "")->Arg(1'000'000)->Arg(ScriptBytes);
BENCHMARK_CAPTURE(ScriptLongLine, steps, "", "move 1 2; ", "up left")->Arg(1'000'000)->Arg(ScriptBytes);

}  // namespace
