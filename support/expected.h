// A failure carried as a value, after LLVM's Error and Expected<T>.
//
// TError is either success (a null pointer: free to make, move and test) or a
// failure that carries its cause, the text that tells a reader why.  A
// TExpected<T> is a T or the TError that kept it from being made.
//
// Both must be checked.  A success is checked by testing it; a failure only by
// being handed on (moved into another TError or TExpected, which then carries
// the duty), by taking its cause, or by being dropped on purpose with
// ConsumeError().  In builds with asserts enabled, one that goes unchecked
// asserts as it is destroyed, so a failure that a caller ignores shows up the
// first time a test walks that path instead of vanishing.
//
// The check flag exists only in those builds; the types never cross the
// library's C boundary, so the two layouts never meet.
#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#ifndef NDEBUG
#define PAVLINE_CHECK_ERRORS 1
#else
#define PAVLINE_CHECK_ERRORS 0
#endif

namespace support {

template <class T>
class TExpected;

class [[nodiscard]] TError {
 public:
  static TError Success() noexcept { return TError(); }
  // A failure for `cause`.
  explicit TError(std::string cause) : cause_(std::make_unique<std::string>(std::move(cause))) {}

  // The duty to check moves along with the failure.
  TError(TError&& other) noexcept : cause_(std::move(other.cause_)) { other.SetChecked(true); }
  // Overwriting a failure that nobody handled would lose it.
  TError& operator=(TError&& other) noexcept {
    AssertHandled();
    cause_ = std::move(other.cause_);
    SetChecked(false);
    other.SetChecked(true);
    return *this;
  }
  TError(const TError&) = delete;
  TError& operator=(const TError&) = delete;
  ~TError() { AssertChecked(); }

  // True for a failure.  Checks a success; a failure stays to be handled.
  explicit operator bool() const noexcept {
    SetChecked(cause_ == nullptr);
    return cause_ != nullptr;
  }

  // The failure's cause, empty for a success; either way the error is checked
  // and left a success.
  std::string TakeCause() noexcept {
    SetChecked(true);
    if (cause_ == nullptr) return {};
    std::string cause = std::move(*cause_);
    cause_.reset();
    return cause;
  }

 private:
  template <class T>
  friend class TExpected;

  TError() noexcept = default;
  bool IsFailure() const noexcept { return cause_ != nullptr; }

  void SetChecked([[maybe_unused]] bool checked) const noexcept {
#if PAVLINE_CHECK_ERRORS
    checked_ = checked;
#endif
  }
  void AssertChecked() const noexcept {
#if PAVLINE_CHECK_ERRORS
    assert(checked_ && "a TError was neither tested nor handled");
#endif
  }
  void AssertHandled() const noexcept {
#if PAVLINE_CHECK_ERRORS
    assert((checked_ || cause_ == nullptr) && "a TError was neither tested nor handled");
#endif
  }

  std::unique_ptr<std::string> cause_;
#if PAVLINE_CHECK_ERRORS
  mutable bool checked_ = false;  // testing a const error checks it too
#endif
};

// Drops an error on purpose: where a failure changes nothing for the caller.
inline void ConsumeError(TError error) noexcept { static_cast<void>(error.TakeCause()); }

// True for a failure, which is dropped: where only the outcome matters.
inline bool ErrorToBool(TError error) noexcept {
  const bool failed = static_cast<bool>(error);
  ConsumeError(std::move(error));
  return failed;
}

template <class T>
class [[nodiscard]] TExpected {
  static_assert(!std::is_reference_v<T> && !std::is_same_v<std::remove_cv_t<T>, TError>);

 public:
  TExpected(T value) noexcept(std::is_nothrow_move_constructible_v<T>)
      : content_(std::in_place_index<0>, std::move(value)) {}
  // Only a failure: a success has a value to carry instead.
  TExpected(TError error) noexcept : content_(std::in_place_index<1>, std::move(error)) {
    assert(std::get<1>(content_).IsFailure() && "a TExpected made from a success");
  }

  TExpected(TExpected&& other) noexcept(std::is_nothrow_move_constructible_v<T>)
      : content_(std::move(other.content_)) {
    other.SetChecked(true);
  }
  TExpected& operator=(TExpected&&) = delete;
  TExpected(const TExpected&) = delete;
  TExpected& operator=(const TExpected&) = delete;
  ~TExpected() {
#if PAVLINE_CHECK_ERRORS
    assert(checked_ && "a TExpected was neither tested nor handled");
#endif
  }

  // True when a value is held.  Checks a value; an error stays to be handled.
  explicit operator bool() const noexcept {
    SetChecked(content_.index() == 0);
    return content_.index() == 0;
  }

  // The value, once the test found one.
  T& operator*() noexcept {
    AssertValue();
    return std::get<0>(content_);
  }
  T* operator->() noexcept { return &**this; }

  // The failure, or a success when a value is held; either way this is checked.
  TError TakeError() noexcept {
    SetChecked(true);
    if (content_.index() == 0) return TError::Success();
    return std::move(std::get<1>(content_));
  }

 private:
  void SetChecked([[maybe_unused]] bool checked) const noexcept {
#if PAVLINE_CHECK_ERRORS
    checked_ = checked;
#endif
  }
  void AssertValue() const noexcept {
#if PAVLINE_CHECK_ERRORS
    assert(checked_ && content_.index() == 0 && "a TExpected's value taken without a test that found one");
#endif
  }

  std::variant<T, TError> content_;
#if PAVLINE_CHECK_ERRORS
  mutable bool checked_ = false;  // testing a const error checks it too
#endif
};

}  // namespace support
