#include "host/corvane/diagnostics_output.h"

#include <iostream>
#include <utility>

#include "abi/cvsharemem.h"

namespace corvane {
namespace {

// The runtime's callback carries no context of its own: the attached log is
// the one piece of state it reaches.
std::function<void(const std::string&)>& AttachedLog() {
  static std::function<void(const std::string&)> log;
  return log;
}

void ShowDiagnostic(int severity, const char* line) {
  const std::string text =
      std::string(severity == CV_DIAGNOSTIC_NOTICE ? "corvane: notice: " : "corvane: diagnostics: ") + line;
  std::cout.flush();
  std::cerr << text << '\n';
  if (const auto& log = AttachedLog()) log(text);
}

}  // namespace

void InstallDiagnosticsOutput() { CVSetSeverityDiagnostics(&ShowDiagnostic); }

DiagnosticsLog::DiagnosticsLog(std::function<void(const std::string&)> log) { AttachedLog() = std::move(log); }

DiagnosticsLog::~DiagnosticsLog() { AttachedLog() = nullptr; }

}  // namespace corvane
