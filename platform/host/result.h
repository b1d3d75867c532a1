#pragma once

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <variant>

namespace platform {

// Why something the platform tried did not happen, in words fit for the
// user: the system's word for it ("Permission denied"), or what was refused.
struct Failure {
  std::string reason;
};

// A value, or the Failure that stands in its place.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : held_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : held_(std::in_place_index<1>, std::move(failure)) {}

  explicit operator bool() const { return held_.index() == 0; }
  // REQUIRES: *this holds a value.
  T& value() { return std::get<0>(held_); }
  const T& value() const { return std::get<0>(held_); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  // REQUIRES: !*this.
  const std::string& reason() const { return std::get<1>(held_).reason; }
  Failure failure() const { return std::get<1>(held_); }

 private:
  std::variant<T, Failure> held_;
};

// Done, or the Failure that kept it from being done.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(true), reason_(std::move(failure.reason)) {}

  explicit operator bool() const { return !failed_; }
  // REQUIRES: !*this.
  const std::string& reason() const { return reason_; }
  Failure failure() const { return {reason_}; }

 private:
  bool failed_ = false;
  std::string reason_;
};

// The system's word for errno, as a Failure.
inline Failure systemFailure() { return {std::strerror(errno)}; }

}  // namespace platform
