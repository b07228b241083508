// The embedded engine: one SQLite database file, through SQLite's C API.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/dbconn/host_connection.h"
#include "host/dbconn/savepoint_stack.h"
#include "host/dbconn/sqlite_statement_cache.h"

struct sqlite3;

namespace host {

class TSQLiteConnection final : public THostConnection {
 public:
  explicit TSQLiteConnection(std::string path);

  bool Connected() const override;
  void Open() override;
  void Query(std::string_view sql, pavline::TDBResult& out) override;
  void Execute(std::string_view sql) override;
  void ExecuteEach(std::span<const std::string> statements) override;
  void Savepoint(std::string_view name) override;
  void ReleaseSavepoint(std::string_view name) override;
  void RollbackToSavepoint(std::string_view name) override;
  void LockUntilTransactionEnds(std::int32_t space, std::int32_t key) override;

 private:
  struct TDatabaseCloser {
    void operator()(sqlite3* db) const noexcept;
  };
  using TStatement = TSQLiteStatement;
  sqlite3* OpenDatabase();
  // Compiles the first statement of `sql`; `rest` receives the text after it.
  // A text of only blanks and comments gives a null statement.
  TStatement Prepare(std::string_view sql, std::string_view& rest);
  // The compiled query for `sql`: the cached one, or a new one.
  TStatement QueryStatement(std::string_view sql);
  [[noreturn]] void Fail(std::string_view sql) const;
  bool InTransaction() const;

  std::string path_;
  std::unique_ptr<sqlite3, TDatabaseCloser> db_;
  // Destroyed before the database it was compiled on.
  TSQLiteStatementCache queries_;
  // A savepoint taken outside a transaction is the transaction: SQLite begins
  // it with the savepoint and commits it when the savepoint is released.
  TSavepointStack savepoints_;
};

}  // namespace host
