// The call logs of the host's application modules, for those modules that
// keep one (the demo module does).
#pragma once

#include <functional>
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
  // Told each call line once, as it appears: "DEMO", "#3 expand -> 1 | ...".
  using Observer = std::function<void(const std::string& appID, const std::string& line)>;

  // Application ID -> module library, as the host's module directory has them;
  // a library that several IDs name keeps one log, under the first of them.
  explicit ModuleLogs(std::vector<std::pair<std::string, std::string>> modules);

  // Prints each module's calls since the last print and clears its log.
  void PrintAndClear(std::ostream& out);

  // Watching: Poll tells the observer of the lines logged since it last
  // looked (a print looks first, so no line escapes it).
  void Watch(Observer observer) { observer_ = std::move(observer); }
  void Poll();

 private:
  struct Entry {
    std::string path;
    std::unique_ptr<host::SharedLibrary> library;  // opened on first use
    std::size_t seen = 0;      // lines of the current log the observer was told
    bool unavailable = false;  // cannot be loaded, or keeps no log: not polled again
  };
  // The module's log reader, opening the library when needed; null when it has none.
  static const char* (*Reader(Entry& entry, std::string* failure))();
  void TellNewLines(const std::string& appID, Entry& entry, const std::string& text);

  std::map<std::string, Entry> modules_;
  Observer observer_;
};

}  // namespace corvane
