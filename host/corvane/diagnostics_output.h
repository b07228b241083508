// How corvane shows the library's diagnostics: every line on standard error,
// after what the session printed so far, as "corvane: diagnostics: " for a
// failure and "corvane: notice: " for a notice; and, while a window log is
// attached (corvane --gui), in that log as well.
#pragma once

#include <functional>
#include <string>

namespace corvane {

// Installs corvane's callback in the runtime, for failures and notices.
void InstallDiagnosticsOutput();

// While it exists, every diagnostic line also goes to `log` (the text as
// printed, without the line break).  The callback runs on the thread of the
// failing call: for corvane --gui the GUI thread.
class DiagnosticsLog {
 public:
  explicit DiagnosticsLog(std::function<void(const std::string&)> log);
  ~DiagnosticsLog();
  DiagnosticsLog(const DiagnosticsLog&) = delete;
  DiagnosticsLog& operator=(const DiagnosticsLog&) = delete;
};

}  // namespace corvane
