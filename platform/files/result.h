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
  int error = 0;  // the errno behind it; 0 when the system gave none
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
  const Failure& failure() const { return std::get<1>(held_); }

 private:
  std::variant<T, Failure> held_;
};

// Done, or the Failure that kept it from being done.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(true), failure_(std::move(failure)) {}

  explicit operator bool() const { return !failed_; }
  // REQUIRES: !*this.
  const std::string& reason() const { return failure_.reason; }
  const Failure& failure() const { return failure_; }

 private:
  bool failed_ = false;
  Failure failure_;
};

// The system's word for error, as a Failure.
inline Failure systemFailure(int error = errno) { return {std::strerror(error), error}; }

}  // namespace platform
