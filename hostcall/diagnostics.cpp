#include "hostcall/diagnostics.h"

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

namespace {

// One line a report: a text of several lines (a database message with its
// statement) has its line breaks turned into "; ".
void AppendOnOneLine(std::string& line, std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
    if (text[at] == '\n' || text[at] == '\r')
      line.append("; ");
    else
      line.push_back(text[at]);
  }
}

}  // namespace

void TDiagnosticScope::ReportFailure(std::string_view outcome) noexcept {
  if (!active_ || reported_) return;
  reported_ = true;
  try {
    std::string line(operation_);
    line.append(" ").append(outcome).append(": ");
    if (cause_.empty()) line.append("no cause was noted");
    AppendOnOneLine(line, cause_);
    CVReportDiagnosticAt(CV_DIAGNOSTIC_FAILURE, line.c_str());
  } catch (const std::exception&) {
    // Without memory for the line the report is lost; the failure itself stands.
  }
}

bool NoticesWanted() noexcept { return t_currentScope != nullptr; }

void Notice(std::string_view text) noexcept {
  if (!NoticesWanted()) return;
  try {
    std::string line(t_currentScope->operation_);
    line.append(" notice: ");
    AppendOnOneLine(line, text);
    CVReportDiagnosticAt(CV_DIAGNOSTIC_NOTICE, line.c_str());
  } catch (const std::exception&) {
    // Without memory for the line the notice is lost; nothing else changes.
  }
}

bool DiagnosticsWanted() noexcept { return t_currentScope != nullptr && t_currentScope->cause_.empty(); }

void NoteFailure(std::string_view cause) noexcept {
  if (!DiagnosticsWanted()) return;
  try {
    t_currentScope->cause_.assign(cause);
  } catch (const std::exception&) {
    // Without memory for the cause the report says none was noted; the failure itself stands.
  }
}

bool NoteError(support::TError error) noexcept {
  if (!error) return false;
  const std::string cause = error.TakeCause();
  NoteFailure(cause);
  return true;
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append("\"").append(text).append("\"");
  return quoted;
}

std::string QuotedOrNull(const char* text) { return text == nullptr ? std::string("null") : Quoted(text); }

std::string PointerText(const void* pointer) {
  return pointer == nullptr ? std::string("null") : AddressText(pointer);
}

}  // namespace pavline
