/*
 * Keeps, per thread, the first cause noted inside the innermost active diagnostic scope and writes
 * it as one report line when that scope reports a failure. Scopes form a thread-local stack
 * through their enclosing pointers and must end in reverse order of creation. When diagnostics are
 * disabled a scope stays out of the stack, so every note made under it is dropped.
 */
#include "boundary/diagnostics.h"

#include <cstdio>
#include <exception>
#include <string>

#include "abi/cvsharemem.h"
#include "kit/address_text.h"

namespace pavline {
namespace {

thread_local TDiagnosticScope* t_currentScope = nullptr;

}  // namespace

TDiagnosticScope::TDiagnosticScope(const char* operation) noexcept : operation_(operation) {
  if (CVDiagnosticsEnabled() == 0) return;
  active_ = true;
  enclosing_ = t_currentScope;
  t_currentScope = this;
}

TDiagnosticScope::~TDiagnosticScope() {
  if (active_) t_currentScope = enclosing_;
}

void TDiagnosticScope::ReportFailure(std::string_view outcome) noexcept {
  if (!active_ || reported_) return;
  // A scope reports at most once.
  reported_ = true;
  try {
    std::string line(operation_);
    line.append(" ").append(outcome).append(": ");
    if (cause_.empty()) line.append("no cause was noted");
    // One line a report: a cause of several lines (a database message with
    // its statement) has its line breaks turned into "; ".
    for (std::size_t at = 0; at < cause_.size(); ++at) {
      // The CR of a CRLF pair is skipped so the pair gives one "; ": operation "LoadPavline",
      // outcome "answered -1" and cause "a\r\nb" give "LoadPavline answered -1: a; b".
      if (cause_[at] == '\r' && at + 1 < cause_.size() && cause_[at + 1] == '\n') continue;
      if (cause_[at] == '\n' || cause_[at] == '\r')
        line.append("; ");
      else
        line.push_back(cause_[at]);
    }
    CVReportDiagnostic(line.c_str());
  } catch (...) {
    // Without memory for the line the report is lost; the failure itself stands.
  }
}

// Only the first cause is kept: once one is noted, later notes are dropped.
bool DiagnosticsWanted() noexcept { return t_currentScope != nullptr && t_currentScope->cause_.empty(); }

void NoteFailure(std::string_view cause) noexcept {
  if (!DiagnosticsWanted()) return;
  try {
    t_currentScope->cause_.assign(cause);
  } catch (...) {
  }
}

void NoteCurrentException(std::string_view context) noexcept {
  if (!DiagnosticsWanted()) return;
  // A context of "open" with the message "x" gives "open: x"; an empty context leaves the message
  // bare.
  const auto withContext = [context](std::string_view what) {
    return context.empty() ? std::string(what) : std::string(context).append(": ").append(what);
  };
  try {
    // Rethrowing the exception in flight reads its message; outside a handler this bare throw ends
    // the program.
    throw;
  } catch (const std::exception& error) {
    NoteFailure([&] { return withContext(error.what()); });
  } catch (...) {
    NoteFailure([&] { return withContext("an exception that is no std::exception"); });
  }
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append("\"").append(text).append("\"");
  return quoted;
}

// Null gives an unquoted null, so it differs from the text "null", which comes back quoted.
std::string QuotedOrNull(const char* text) { return text == nullptr ? std::string("null") : Quoted(text); }

std::string PointerText(const void* pointer) {
  return pointer == nullptr ? std::string("null") : AddressText(pointer);
}

}  // namespace pavline
