// Why an export or a GUI event of the library failed, told to the host.
//
// The library shows and logs nothing of its own.  A host that installed a
// diagnostics callback in the runtime (CVSetDiagnostics, abi/cvsharemem.h)
// hears one line for every export that answers -1 and every node event whose
// call into a module failed: the operation, and the first cause noted while it
// ran.  The innermost code knows most (the form ID that is not a number, the
// pointer that is not live, the missing binding row, the module's answer, the
// database's error text): inside the library it answers a TError carrying that
// cause, which its callers hand on unchanged; the boundary that receives it
// (an export, an event guard) notes it here.  While no callback is installed
// no line is composed.
//
// A notice is told apart from a failure by its severity: the call it concerns
// goes on and answers as the contract has it, but something happened on the
// way that leaves a host developer guessing otherwise (a module that no host
// supplies, a context-menu row left out).  Notices are reported at once.
#pragma once

#include <concepts>
#include <exception>
#include <string>
#include <string_view>

#include "support/expected.h"

namespace pavline {

// One export call or node event on this thread.  Scopes nest (a lazy fill
// inside an open): each keeps its own cause.
class TDiagnosticScope {
 public:
  // `operation` names the call in the report ("LoadPavline", "double-click").
  explicit TDiagnosticScope(const char* operation) noexcept;
  ~TDiagnosticScope();
  TDiagnosticScope(const TDiagnosticScope&) = delete;
  TDiagnosticScope& operator=(const TDiagnosticScope&) = delete;

  // Reports "<operation> <outcome>: <cause>" once, e.g.
  // "LoadPavline answered -1: no binding row for form 12".
  void ReportFailure(std::string_view outcome) noexcept;

 private:
  friend void NoteFailure(std::string_view cause) noexcept;
  friend bool DiagnosticsWanted() noexcept;
  friend bool NoticesWanted() noexcept;
  friend void Notice(std::string_view text) noexcept;

  const char* operation_;
  TDiagnosticScope* enclosing_ = nullptr;
  std::string cause_;
  bool active_ = false;
  bool reported_ = false;
};

// Whether a cause noted now would be reported: a scope is open on this thread
// and the host installed a callback.
bool DiagnosticsWanted() noexcept;

// Notes why the current operation fails, unless a cause is noted already.
void NoteFailure(std::string_view cause) noexcept;

// The same, composing the text only when it would be reported.
template <class Compose>
  requires std::invocable<Compose&>
void NoteFailure(Compose compose) noexcept {
  if (!DiagnosticsWanted()) return;
  try {
    NoteFailure(std::string_view(compose()));
  } catch (const std::exception&) {
    // A cause that cannot be composed is left out; the failure itself stands.
  }
}

// Whether a notice reported now would reach the host.
bool NoticesWanted() noexcept;

// Reports "<operation> notice: <text>" with the notice severity, at once.
void Notice(std::string_view text) noexcept;

// The same, composing the text only when it would be reported.
template <class Compose>
  requires std::invocable<Compose&>
void Notice(Compose compose) noexcept {
  if (!NoticesWanted()) return;
  try {
    Notice(std::string_view(compose()));
  } catch (const std::exception&) {
    // A notice that cannot be composed is left out.
  }
}

// Where a failure arrives at the boundary that reports it: notes its cause
// (unless one is noted already, as NoteFailure) and answers whether it was one.
bool NoteError(support::TError error) noexcept;

// Texts and pointers as causes quote them: "\"1x\"", "null", "0x55d0c3a0".
std::string Quoted(std::string_view text);
std::string QuotedOrNull(const char* text);
std::string PointerText(const void* pointer);

}  // namespace pavline
