// Modules stay loaded once the library has called them.  What a module adds to
// a tree (nodes made by its own copy of the component layer, their records,
// handlers) runs that module's code until the tree is cleared, so a host that
// frees a module first must not unmap that code under the library: the module
// is pinned for as long as the process lives, before its first call.
#pragma once

#include <string>

namespace pavline {

// Pins the library that holds `procedure`, once per procedure.  False, with the
// OS's reason in `error`, when it cannot be pinned; the call may still go ahead.
bool KeepModuleLoaded(const void* procedure, std::string& error) noexcept;

}  // namespace pavline
