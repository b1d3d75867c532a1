#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "app/drawing_svg.h"
#include "bench/bench_session.h"
#include "platform/files/base64.h"
#include "platform/files/output_file.h"
#include "platform/files/picture_session.h"
#include "platform/files/png_file.h"
#include "platform/host/headless_host.h"

// A drawing taken out of the program: its SVG, its PNG at a scale, and the
// session they carry, for the 1,000 elements of the benches' grid.
namespace {

constexpr int Elements = BenchSession::MaxGridElements;

// Bytes counted and dropped: the cost is the encoding's, not the disk's.
class CountingFile final : public platform::OutputFile {
 public:
  bool write(const void* /*data*/, std::size_t size) override {
    bytes += size;
    return true;
  }
  bool commit() override { return true; }
  const platform::Failure& failure() const override { return none_; }

  std::size_t bytes = 0;

 private:
  platform::Failure none_;
};

// The input that draws the grid, as the page's session or a script holds it.
std::string gridScript() {
  static const char* const tools[] = {"l", "r", "e"};
  std::string script;
  for (int i = 0; i < Elements; ++i) {
    const Point from = BenchSession::elementFrom(i);
    const Point to = BenchSession::elementTo(i);
    script += std::string("key alt+") + tools[i % 3] + "\nmove " + std::to_string(from.x) + " " +
              std::to_string(from.y) + "\ndown left\nmove " + std::to_string(to.x) + " " +
              std::to_string(to.y) + "\nup left\n";
  }
  return script;
}

void CompressSession(benchmark::State& state) {
  const std::string script = gridScript();
  std::size_t size = 0;
  for (auto _ : state) size = platform::compressedSession(script)->size();
  state.counters["script_bytes"] = static_cast<double>(script.size());
  state.counters["compressed_bytes"] = static_cast<double>(size);
}

BENCHMARK(CompressSession)->Unit(benchmark::kMillisecond);

void SvgOfDrawing(benchmark::State& state) {
  platform::useHeadlessHost();
  BenchSession session;
  session.drawGrid(Elements);
  const std::string carried = platform::base64(*platform::compressedSession(gridScript()));
  std::size_t size = 0;
  for (auto _ : state) size = drawingSvg(session.editor().document(), carried).size();
  state.counters["svg_bytes"] = static_cast<double>(size);
}

BENCHMARK(SvgOfDrawing)->Unit(benchmark::kMillisecond);

void PngOfScreen(benchmark::State& state) {
  platform::useHeadlessHost();
  BenchSession session;
  session.drawGrid(Elements);
  const platform::PngForm form{static_cast<int>(state.range(0)), *platform::compressedSession(gridScript())};
  std::size_t size = 0;
  for (auto _ : state) {
    CountingFile file;
    if (!platform::savePng(platform::currentHost().framebuffer(), file, form))
      state.SkipWithError("not saved");
    size = file.bytes;
  }
  state.counters["png_bytes"] = static_cast<double>(size);
}

BENCHMARK(PngOfScreen)->ArgName("scale")->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
