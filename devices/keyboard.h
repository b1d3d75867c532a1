#pragma once

#include <cstdint>

// Where keys come from: one key code per key (key_codes.h).
class Keyboard {
 public:
  // Nonzero when a key is waiting. Never waits.
  virtual std::int16_t hasKey() = 0;
  // REQUIRES: hasKey() reported a key, or the call may wait for one.
  virtual std::int16_t readKey() = 0;

 protected:
  ~Keyboard() = default;
};
