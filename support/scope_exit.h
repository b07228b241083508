// Runs a callable when the scope ends, unless released first: the undo step of
// a multi-step change that must leave no half-done state behind when a step
// throws.
#pragma once

#include <utility>

namespace support {

template <typename Callable>
class [[nodiscard]] TScopeExit {
 public:
  explicit TScopeExit(Callable callable) : callable_(std::move(callable)) {}
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;
  ~TScopeExit() {
    if (engaged_) callable_();
  }
  // The change went through: nothing to undo.
  void Release() noexcept { engaged_ = false; }

 private:
  Callable callable_;
  bool engaged_ = true;
};

}  // namespace support
