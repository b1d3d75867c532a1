#include "platform/host/headless_host.h"

#include <utility>

namespace platform {

HeadlessHost::HeadlessHost(HeadlessOptions options) : options_(std::move(options)) {
  mouseDriver_ = options_.mouseDriver;
}

bool HeadlessHost::openScreen(std::string& reason) {
  if (!options_.display) {
    reason = "no display";
    return false;
  }
  framebuffer_ = Framebuffer{};
  open_ = true;
  return true;
}

void HeadlessHost::closeScreen() {
  if (!open_) return;
  open_ = false;
  if (options_.onClose) options_.onClose(picture());
}

void HeadlessHost::beginPass() {
  ++passes_;
  if (next_ < options_.script.boundaries.size()) {
    apply(options_.script.boundaries[next_++]);
    quietPass_ = false;
    return;
  }
  if (!console_.empty()) {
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
  while (console_.empty() && next_ < options_.script.boundaries.size()) {
    apply(options_.script.boundaries[next_++]);
  }
  if (!console_.empty()) return;
  inputEnded();
  // Returning with nothing to read would leave getch nothing to give.
  if (console_.empty()) throw InputEnded{};
}

void HeadlessHost::schedule(const InputScript& script) {
  auto& boundaries = options_.script.boundaries;
  boundaries.insert(boundaries.end(), script.boundaries.begin(), script.boundaries.end());
  quietPass_ = false;
}

void HeadlessHost::apply(const std::vector<InputStep>& steps) {
  for (const InputStep& step : steps) {
    switch (step.kind) {
      case InputStep::Kind::Bytes:
        for (const std::uint8_t byte : step.bytes) console_.push(byte);
        break;
      case InputStep::Kind::Move:
        mouse_.placePointer(step.x, step.y);
        break;
      case InputStep::Kind::Press:
        mouse_.setButton(step.button, true);
        break;
      case InputStep::Kind::Release:
        mouse_.setButton(step.button, false);
        break;
    }
  }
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

}  // namespace platform
