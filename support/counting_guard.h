// Counts how deep a piece of code is inside some activity for as long as a
// scope lasts: a toolkit busy sending a notification, a handler running.  Code
// that must not tear down what the activity still uses asks the count, and
// defers its work until the count is back at zero.
#pragma once

#include <cassert>

namespace support {

class [[nodiscard]] TCountingGuard {
 public:
  explicit TCountingGuard(int& depth) noexcept : depth_(depth) { ++depth_; }
  TCountingGuard(const TCountingGuard&) = delete;
  TCountingGuard& operator=(const TCountingGuard&) = delete;
  ~TCountingGuard() {
    assert(depth_ > 0 && "a counting guard's count went below its own step");
    --depth_;
  }

 private:
  int& depth_;
};

}  // namespace support
