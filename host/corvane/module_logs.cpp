#include "host/corvane/module_logs.h"

#include <sstream>

#include "modules/demo/demo_module.h"

namespace corvane {

ModuleLogs::ModuleLogs(std::vector<std::pair<std::string, std::string>> modules) {
  for (auto& [appID, path] : modules) modules_[appID] = Entry{std::move(path), nullptr};
}

void ModuleLogs::PrintAndClear(std::ostream& out) {
  for (auto& [appID, entry] : modules_) {
    try {
      if (!entry.library) entry.library = std::make_unique<host::SharedLibrary>(entry.path);
    } catch (const host::LibraryError& failure) {
      out << "  module " << appID << ": " << failure.what() << '\n';
      continue;
    }
    auto read = reinterpret_cast<pvdemo::TCallLogProc>(entry.library->Find(pvdemo::kCallLogSymbol));
    auto clear = reinterpret_cast<pvdemo::TClearCallLogProc>(entry.library->Find(pvdemo::kClearCallLogSymbol));
    if (read == nullptr || clear == nullptr) {
      out << "  module " << appID << " keeps no call log\n";
      continue;
    }
    std::istringstream lines(read());
    clear();
    out << "  module " << appID << " calls:\n";
    bool any = false;
    for (std::string line; std::getline(lines, line);) {
      out << "    " << line << '\n';
      any = true;
    }
    if (!any) out << "    (none)\n";
  }
}

}  // namespace corvane
