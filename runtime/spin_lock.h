// A lock for the registry's few-instruction critical sections: every component
// and tree node enters and leaves the registry, so the lock is taken for each
// one built or destroyed.  Uncontended it costs one atomic exchange and a plain
// store (a mutex costs two atomic operations); a waiter spins briefly, then
// yields its time slice so the holder can finish.
#pragma once

#include <atomic>
#include <thread>

namespace cvruntime {

class TSpinLock {
 public:
  void lock() noexcept {
    for (int spins = 0; locked_.exchange(true, std::memory_order_acquire); ++spins) {
      while (locked_.load(std::memory_order_relaxed)) {
        if (++spins > 64) std::this_thread::yield();
      }
    }
  }
  void unlock() noexcept { locked_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> locked_{false};
};

}  // namespace cvruntime
