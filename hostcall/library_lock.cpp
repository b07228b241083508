#include "hostcall/library_lock.h"

namespace pavline {

std::unique_lock<std::recursive_mutex> LockLibrary() {
  // A library-wide variable: every thread of the process that enters the library meets here.
  static std::recursive_mutex lock;
  return std::unique_lock<std::recursive_mutex>(lock);
}

}  // namespace pavline
