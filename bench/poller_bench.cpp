#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_session.h"
#include "platform/host/headless_host.h"
#include "platform/session/input_script.h"

// Passes of the polling loop that find nothing new: one console status
// request and five mouse requests each, on the headless host, which never
// waits. The loop runs until an Esc at the end of the script.
namespace {

void PollingPass(benchmark::State& state) {
  const auto quietPasses = static_cast<int>(state.range(0));
  const platform::InputScript script =
      platform::parseInputScript("wait " + std::to_string(quietPasses) + "\nkey esc\n");
  double passes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    platform::HeadlessOptions options;
    options.script = script;
    platform::HeadlessHost& host = platform::useHeadlessHost(std::move(options));
    {
      BenchSession session;
      state.ResumeTiming();
      session.poller().run();
      state.PauseTiming();
    }
    passes += static_cast<double>(host.passes());
    state.ResumeTiming();
  }
  state.counters["pass"] =
      benchmark::Counter(passes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(PollingPass)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
