// Every statement text that the host's SQLite backend hands to the engine, as
// the engine consumed it, while a log is being kept.  A fuzz host that links
// statement_log.cpp and exports its symbols (ENABLE_EXPORTS) stands between the
// connection library and SQLite for sqlite3_prepare_v2: it keeps the text and
// passes the call on unchanged, so the database runs exactly what it runs
// without the log.
#pragma once

#include <string>
#include <vector>

namespace pvfuzz {

class StatementLog {
 public:
  // Starts a log; statements prepared before are not in it.
  StatementLog();
  ~StatementLog();
  StatementLog(const StatementLog&) = delete;
  StatementLog& operator=(const StatementLog&) = delete;

  const std::vector<std::string>& Statements() const;
};

}  // namespace pvfuzz
