// The call logs of the host's application modules, for those modules that
// keep one (the demo module does).
#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/corvane/pavline_library.h"

namespace corvane {

class ModuleLogs {
 public:
  // Application ID -> module library, as the host's module directory has them.
  explicit ModuleLogs(std::vector<std::pair<std::string, std::string>> modules);

  // Prints each module's calls since the last print and clears its log.
  void PrintAndClear(std::ostream& out);

 private:
  struct Entry {
    std::string path;
    std::unique_ptr<host::SharedLibrary> library;  // opened on first use
  };
  std::map<std::string, Entry> modules_;
};

}  // namespace corvane
