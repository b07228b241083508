// One call into the library at a time.  The exports and the node events the
// library handles (an expansion, a context menu, a menu pick, a double-click)
// share the data module, its queries and the manager, so each holds this
// lock for as long as it runs.  It is recursive: a module called from inside
// may call the library again on the same thread (a lazy fill during an
// expansion walk, a module that opens another tree from a menu pick).
#pragma once

#include <mutex>

namespace pavline {

[[nodiscard]] std::unique_lock<std::recursive_mutex> LockLibrary();

}  // namespace pavline
