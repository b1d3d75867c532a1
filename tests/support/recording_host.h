#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/host.h"

// A mouse-driver request as the devices make it: the function in AX, and BX.
using MouseRequest = std::pair<std::uint16_t, std::uint16_t>;

// The requests of one pass of the polling loop: the position and buttons
// (3) for the left press, the left button's releases (6, BX 0), the position
// for the right press, the right button's releases (6, BX 1), the position
// for the motion.
inline const std::vector<MouseRequest> LoopPassRequests = {{3, 0}, {6, 0}, {3, 0}, {6, 1}, {3, 0}};

// A host with no input of its own that writes down every mouse-driver
// request, and lets a test act on the driver just before one is answered, as
// a user's hand can between any two of the loop's queries.
class RecordingHost final : public platform::Host {
 public:
  // Called with the driver and the request's place in requests.
  using BeforeRequest = std::function<void(platform::MouseDriver& driver, std::size_t index)>;

  platform::Result<void> openScreen() override;
  void closeScreen() override {}
  void beginPass() override { ++passes; }
  void waitForByte() override {}
  void mouseRequest(Registers& registers) override;

  bool display = true;  // false: graphics start-up fails
  std::vector<MouseRequest> requests;
  int passes = 0;
  BeforeRequest beforeRequest;
};

// Installs a new recording host and returns it (owned by the platform).
RecordingHost& useRecordingHost();
