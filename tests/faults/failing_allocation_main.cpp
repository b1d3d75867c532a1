#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/startup.h"
#include "platform/host/headless_host.h"
#include "platform/runtime.h"
#include "platform/session/input_script.h"

// The editor on the headless host through a session that uses every kind
// of allocation the program makes, with the free store running out after
// DIAGRAM_ALLOCATIONS allocations. Without that variable every allocation
// succeeds and the count is printed, so that a test can try each one.
namespace {

constexpr const char* Session = R"(key alt+l
move 100 100
down left
move 200 150
up left
key alt+r
move 300 100
down left
move 400 200
up left
key alt+e
move 100 300
down left
move 200 400
up left
key alt+s
move 150 125
down left
up left
move 350 150
down left
up left
move 350 150
down left
move 360 170
up left
move 410 220
down left
move 430 240
up left
key esc
key esc
)";

bool armed = false;
long allowed = -1;  // negative: no limit
long made = 0;

}  // namespace

void* operator new(std::size_t size) {
  if (armed && allowed >= 0 && made >= allowed) throw std::bad_alloc();
  if (armed) ++made;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

int main() {
  platform::installTerminateHandler();
  if (const char* limit = std::getenv("DIAGRAM_ALLOCATIONS")) allowed = std::strtol(limit, nullptr, 10);
  platform::HeadlessOptions options;
  options.script = platform::parseInputScript(Session);
  platform::useHeadlessHost(std::move(options));
  armed = true;
  const int status = runDiagram();
  armed = false;
  std::printf("%ld\n", made);
  return status;
}
