/*
 * Logs each mouse-driver request before the base Host handles it, and can make opening the screen
 * fail.
 */
#include "tests/support/recording_host.h"

#include <memory>

platform::Result<void> RecordingHost::openScreen() {
  if (!display) return platform::Failure{"no display"};
  return {};
}

void RecordingHost::mouseRequest(Registers& registers) {
  // Runs before the request is stored, so the size is the index it is about to take, 0 for the
  // first.
  if (beforeRequest) beforeRequest(machine_.mouse, requests.size());
  requests.emplace_back(registers.ax, registers.bx);
  Host::mouseRequest(registers);
}

RecordingHost& useRecordingHost() {
  auto host = std::make_unique<RecordingHost>();
  RecordingHost& made = *host;
  platform::installHost(std::move(host));
  return made;
}
