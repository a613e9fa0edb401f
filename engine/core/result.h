// Result: the one shape of "this may fail". It holds either the value or the
// error that says why there is none, and it is [[nodiscard]], so a failed
// save or load cannot be dropped without a word. The error is a line that
// names the thing (a file, a node, a device) and what went wrong; a reader
// with more to say (the notation's line and column) brings its own error
// type, which converts to Error.
//
// The rule that goes with it: a function that returns a Result prints
// nothing. Its caller decides: pass the error on, or survive it by logging
// the line once (log_error / value_or_log) and going on with a safe value.
//
// Needs only the standard library.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

// Why something failed, as one line that names it.
class Error {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

template <typename T, typename E = Error>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<T, E>, "Result: the value and the error need different types");

 public:
  using value_type = T;
  using error_type = E;

  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}
  // An error of another reader, taken as ours (NotationError into Error, say).
  template <typename F, typename = std::enable_if_t<!std::is_same_v<F, E> && std::is_constructible_v<E, F>>>
  Result(const Result<T, F>& other)
      : v_(other.ok() ? Variant(std::in_place_index<0>, other.value())
                      : Variant(std::in_place_index<1>, E(other.error()))) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; asking a failed result for it is a programmer error.
  T& value() & {
    assert(ok() && "Result::value: the result holds an error");
    return std::get<0>(v_);
  }
  const T& value() const& {
    assert(ok() && "Result::value: the result holds an error");
    return std::get<0>(v_);
  }
  T&& value() && {
    assert(ok() && "Result::value: the result holds an error");
    return std::get<0>(std::move(v_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The value, or the fallback when there is none.
  T value_or(T fallback) const& { return ok() ? std::get<0>(v_) : std::move(fallback); }
  T value_or(T fallback) && { return ok() ? std::get<0>(std::move(v_)) : std::move(fallback); }

  // Why there is no value; asking a good result is a programmer error.
  const E& error() const {
    assert(!ok() && "Result::error: the result holds a value");
    return std::get<1>(v_);
  }

 private:
  using Variant = std::variant<T, E>;
  Variant v_;
};

// What may fail and gives nothing back: a save, a write.
template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  Result() = default;
  Result(E error) : error_(std::move(error)) {}
  template <typename F, typename = std::enable_if_t<!std::is_same_v<F, E> && std::is_constructible_v<E, F>>>
  Result(const Result<void, F>& other) {
    if (!other.ok())
      error_.emplace(other.error());
  }

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }

  const E& error() const {
    assert(!ok() && "Result::error: the result holds no error");
    return *error_;
  }

 private:
  std::optional<E> error_;
};

// A failed result with this message: `return fail("Cannot open " + name);`.
inline Error fail(std::string message) {
  return Error(std::move(message));
}

}  // namespace engine
