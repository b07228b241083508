/*
 * Remembers pinned procedure addresses in a process-wide set under a mutex, so repeated calls for
 * one procedure pin its library only once.
 */
#include "hostcall/module_pins.h"

#include <mutex>
#include <unordered_set>

#include "os/library.h"

namespace pavline {

bool KeepModuleLoaded(const void* procedure, std::string& error) noexcept {
  // Library-wide: the procedures whose modules are pinned already.
  static std::mutex lock;
  static std::unordered_set<const void*> pinned;
  try {
    const std::lock_guard<std::mutex> guard(lock);
    if (pinned.contains(procedure)) return true;
    // A failed pin is not recorded, so the next call with that procedure tries again.
    if (!os::PinLibraryContaining(procedure, error)) return false;
    pinned.insert(procedure);
    return true;
  } catch (const std::exception& failure) {
    error = failure.what();
    return false;
  }
}

}  // namespace pavline
