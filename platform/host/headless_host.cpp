#include "platform/host/headless_host.h"

#include <utility>

namespace platform {

HeadlessHost::HeadlessHost(HeadlessOptions options)
    : options_(std::move(options)), player_(std::move(options_.script)) {
  mouseDriver_ = options_.mouseDriver;
}

HeadlessHost::HeadlessHost(HeadlessOptions options, ScriptPlayer player)
    : options_(std::move(options)), player_(std::move(player)) {
  mouseDriver_ = options_.mouseDriver;
}

Result<void> HeadlessHost::openScreen() {
  if (!options_.display) return Failure{"no display"};
  // Cleared in place: a fresh framebuffer would be made on the stack, which
  // is small in the page's export.
  framebuffer_.pixels.fill(0);
  framebuffer_.damage = Damage{Damage::Mode::Ignore};
  open_ = true;
  return {};
}

void HeadlessHost::closeScreen() {
  if (!open_) return;
  open_ = false;
  if (options_.onClose) options_.onClose(picture());
}

void HeadlessHost::beginPass() {
  ++passes_;
  if (player_.beginPass(machine_)) {
    quietPass_ = false;
    return;
  }
  if (!machine_.console.empty()) {
    quietPass_ = false;
    return;
  }
  // The input ends only after one whole pass saw nothing new, so the
  // program has had its chance to react to the last step.
  if (quietPass_) {
    inputEnded();
    return;
  }
  quietPass_ = true;
}

void HeadlessHost::waitForByte() {
  if (player_.untilByte(machine_)) return;
  inputEnded();
  // Returning with nothing to read would leave getch nothing to give.
  if (machine_.console.empty()) throw InputEnded{};
}

void HeadlessHost::schedule(const InputScript& script) {
  player_.append(script);
  quietPass_ = false;
}

void HeadlessHost::apply(const std::vector<InputStep>& steps) {
  for (const InputStep& step : steps) applyStep(step, machine_);
}

void HeadlessHost::inputEnded() {
  if (options_.onInputEnd) {
    options_.onInputEnd();
    return;
  }
  throw InputEnded{};
}

HeadlessHost& useHeadlessHost(HeadlessOptions options) {
  auto host = std::make_unique<HeadlessHost>(std::move(options));
  HeadlessHost& installed = *host;
  installHost(std::move(host));
  return installed;
}

HeadlessHost& useHeadlessHost(HeadlessOptions options, ScriptPlayer player) {
  auto host = std::make_unique<HeadlessHost>(std::move(options), std::move(player));
  HeadlessHost& installed = *host;
  installHost(std::move(host));
  return installed;
}

}  // namespace platform
