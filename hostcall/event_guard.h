// The one guard of code that a toolkit calls: a node event handler of the
// library (a context menu, a menu pick, a double-click, a lazy expansion) or a
// window procedure.  The toolkit that raised the event cannot take a failure,
// and a module called from the handler may raise anything, so everything ends
// here: the host hears "<operation> failed: <cause>" when it asked for
// diagnostics, and nothing otherwise.
#pragma once

#include <concepts>
#include <type_traits>

#include "hostcall/diagnostics.h"
#include "support/catch_all.h"
#include "support/expected.h"

namespace pavline {

// Runs `handler` in a diagnostic scope named `operation`.  A handler that
// answers a TError fails with its cause; one that raises fails with the
// exception's text.
template <class Handler>
  requires std::invocable<Handler&>
void GuardEvent(const char* operation, Handler handler) noexcept {
  TDiagnosticScope diagnostics(operation);
  const bool ended = support::CatchAll(
      [&] {
        if constexpr (std::is_same_v<std::invoke_result_t<Handler&>, support::TError>) {
          if (NoteError(handler())) diagnostics.ReportFailure("failed");
        } else {
          handler();
        }
      },
      [](std::string_view cause) { NoteFailure(cause); });
  if (!ended) diagnostics.ReportFailure("failed");
}

}  // namespace pavline
