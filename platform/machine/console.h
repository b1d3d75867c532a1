#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>

namespace platform {

// The bytes typed but not yet read, oldest first.
class Console {
 public:
  void push(std::initializer_list<std::uint8_t> bytes) { waiting_.insert(waiting_.end(), bytes); }
  void push(std::uint8_t byte) { waiting_.push_back(byte); }
  bool empty() const { return waiting_.empty(); }
  // REQUIRES: !empty().
  std::uint8_t pop() {
    const std::uint8_t byte = waiting_.front();
    waiting_.pop_front();
    return byte;
  }
  void clear() { waiting_.clear(); }

 private:
  std::deque<std::uint8_t> waiting_;
};

}  // namespace platform
