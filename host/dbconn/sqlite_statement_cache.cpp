#include "host/dbconn/sqlite_statement_cache.h"

#include <sqlite3.h>

#include <algorithm>

namespace host {

void TSQLiteStatementFinalizer::operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }

TSQLiteStatement TSQLiteStatementCache::Take(std::string_view sql) {
  // A few dozen entries: a scan from the most recent one is as quick as a hash.
  const auto found = std::find_if(entries_.rbegin(), entries_.rend(), [&](const auto& entry) { return entry.first == sql; });
  if (found == entries_.rend()) return nullptr;
  TSQLiteStatement statement = std::move(found->second);
  entries_.erase(std::next(found).base());
  return statement;
}

void TSQLiteStatementCache::Give(std::string_view sql, TSQLiteStatement statement) {
  if (capacity_ == 0 || !statement) return;
  if (entries_.size() == capacity_) entries_.erase(entries_.begin());
  entries_.emplace_back(std::string(sql), std::move(statement));
}

}  // namespace host
