// The compiled queries of one SQLite connection, kept for the next time the
// same text comes: a host asks the same few queries over and over (the saved
// state of a form, the menus of a node type), and compiling one costs more
// than running it on a small table.  Bounded: the least recently used one
// goes when a new one comes to a full cache.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3_stmt;

namespace host {

struct TSQLiteStatementFinalizer {
  void operator()(sqlite3_stmt* statement) const noexcept;
};
using TSQLiteStatement = std::unique_ptr<sqlite3_stmt, TSQLiteStatementFinalizer>;

class TSQLiteStatementCache {
 public:
  explicit TSQLiteStatementCache(std::size_t capacity) : capacity_(capacity) {}

  // The statement compiled from exactly `sql`, taken out of the cache while
  // it runs; null when there is none.
  TSQLiteStatement Take(std::string_view sql);
  // Keeps a statement that ran to its end and was reset.
  void Give(std::string_view sql, TSQLiteStatement statement);

 private:
  std::size_t capacity_;
  // Least recently given first.
  std::vector<std::pair<std::string, TSQLiteStatement>> entries_;
};

}  // namespace host
