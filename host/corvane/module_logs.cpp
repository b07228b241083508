/*
 * Keeps one entry per distinct module library, opens each library on first use and reads its call
 * log through the function the library exports for that. Poll tells the observer only the lines
 * past the entry's seen count, and it marks a module unavailable once its log cannot be read.
 * PrintAndClear also tells the observer of the new lines before it prints the whole log and clears
 * it, so neither path misses a line. After a clear the seen count goes back to zero.
 */
#include "host/corvane/module_logs.h"

#include <algorithm>
#include <sstream>

#include "modules/demo/demo_module.h"

namespace corvane {
namespace {

// A trailing newline adds no empty last line, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

ModuleLogs::ModuleLogs(std::vector<std::pair<std::string, std::string>> modules) {
  // One log a library: IDs that share one (DEMO and VERO) are told under the first.
  for (auto& [appID, path] : modules) {
    // Only paths already kept are compared, so the first ID in the input keeps the entry and a
    // later ID with the same path is dropped.
    const bool logged = std::any_of(modules_.begin(), modules_.end(),
                                    [&](const auto& known) { return known.second.path == path; });
    if (!logged) modules_[appID] = Entry{std::move(path), nullptr};
  }
}

// A library that cannot be opened gives null and fills failure. A library without the log symbol
// can also give null, and then failure stays empty.
const char* (*ModuleLogs::Reader(Entry& entry, std::string* failure))() {
  try {
    if (!entry.library) entry.library = std::make_unique<host::SharedLibrary>(entry.path);
  } catch (const host::LibraryError& error) {
    if (failure != nullptr) *failure = error.what();
    return nullptr;
  }
  return reinterpret_cast<pvdemo::TCallLogProc>(entry.library->Find(pvdemo::kCallLogSymbol));
}

void ModuleLogs::TellNewLines(const std::string& appID, Entry& entry, const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  // For example, with seen at 5 and a log now two lines long, seen drops to 0 and both lines are
  // told.
  if (lines.size() < entry.seen) entry.seen = 0;  // cleared by someone else meanwhile
  if (observer_)
    for (std::size_t i = entry.seen; i < lines.size(); ++i) observer_(appID, lines[i]);
  entry.seen = lines.size();
}

void ModuleLogs::Poll() {
  if (!observer_) return;
  for (auto& [appID, entry] : modules_) {
    if (entry.unavailable) continue;
    const auto read = Reader(entry, nullptr);
    if (read == nullptr) {
      // This is never reset, so such a module is skipped by every later poll.
      entry.unavailable = true;
      continue;
    }
    TellNewLines(appID, entry, read());
  }
}

void ModuleLogs::PrintAndClear(std::ostream& out) {
  for (auto& [appID, entry] : modules_) {
    std::string failure;
    const auto read = Reader(entry, &failure);
    if (!failure.empty()) {
      out << "  module " << appID << ": " << failure << '\n';
      continue;
    }
    // An empty failure means the library is open, so the null branch is only a guard.
    auto clear = entry.library != nullptr
                     ? reinterpret_cast<pvdemo::TClearCallLogProc>(entry.library->Find(pvdemo::kClearCallLogSymbol))
                     : nullptr;
    if (read == nullptr || clear == nullptr) {
      out << "  module " << appID << " keeps no call log\n";
      continue;
    }
    const std::string text = read();
    // New lines reach the observer before the clear erases them.
    TellNewLines(appID, entry, text);
    clear();
    entry.seen = 0;
    out << "  module " << appID << " calls:\n";
    const std::vector<std::string> lines = Lines(text);
    for (const std::string& line : lines) out << "    " << line << '\n';
    if (lines.empty()) out << "    (none)\n";
  }
}

}  // namespace corvane
