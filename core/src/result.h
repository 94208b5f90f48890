// Result<T>: a value or a quarn::Error, the return type of every fallible core operation.
#pragma once
#include <utility>
#include <variant>

#include "error.h"

namespace quarn {

// Both constructors are implicit, so a function can return either a T or an Error directly. Check
// ok() first: value(), error(), -> and * throw std::bad_variant_access when the other alternative
// is held.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  // Moves the value out of an expiring Result, so a move-only T can be taken with
  // std::move(r).value().
  T&& value() && { return std::get<0>(std::move(v_)); }
  Error& error() & { return std::get<1>(v_); }
  const Error& error() const& { return std::get<1>(v_); }
  Error&& error() && { return std::get<1>(std::move(v_)); }
  T* operator->() { return &value(); }
  T& operator*() { return value(); }

 private:
  std::variant<T, Error> v_;
};

// Success-or-error for operations without a value.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : err_(std::move(error)), failed_(true) {}
  static Status Ok() { return Status(); }
  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // Meaningful only after a failure; on success it is a default-constructed Error, and nothing
  // throws.
  const Error& error() const& { return err_; }
  Error&& error() && { return std::move(err_); }

 private:
  Error err_{};
  bool failed_ = false;
};

}  // namespace quarn
