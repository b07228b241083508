#include "host/dbconn/sqlite_connection.h"

#include <sqlite3.h>

#include <climits>
#include <iterator>

namespace host {
namespace {

// How long a statement waits for another client of the same file to finish.
constexpr int kBusyTimeoutMs = 5000;
// Enough for every query a form's trees and menus ask.
constexpr std::size_t kCachedQueries = 32;

bool IsBlank(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != ';') return false;
  }
  return true;
}

}  // namespace

void TSQLiteConnection::TDatabaseCloser::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }

TSQLiteConnection::TSQLiteConnection(std::string path) : path_(std::move(path)), queries_(kCachedQueries) {}

bool TSQLiteConnection::Connected() const { return db_ != nullptr; }

void TSQLiteConnection::Open() {
  if (!db_) db_.reset(OpenDatabase());
}

sqlite3* TSQLiteConnection::OpenDatabase() {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::unique_ptr<sqlite3, TDatabaseCloser> db(raw);
  if (rc != SQLITE_OK) {
    std::string reason = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc);
    throw pavline::EDatabaseError("SQLite: cannot open '" + path_ + "': " + reason);
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  return db.release();
}

TSQLiteConnection::TStatement TSQLiteConnection::Prepare(std::string_view sql, std::string_view& rest) {
  if (sql.size() > static_cast<std::size_t>(INT_MAX)) {
    throw pavline::EDatabaseError("SQLite: statement too long");
  }
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &raw, &tail);
  TStatement statement(raw);
  if (rc != SQLITE_OK) Fail(sql);
  rest = tail ? sql.substr(static_cast<std::size_t>(tail - sql.data())) : std::string_view{};
  return statement;
}

void TSQLiteConnection::Fail(std::string_view sql) const {
  throw pavline::EDatabaseError(std::string("SQLite: ") + sqlite3_errmsg(db_.get()) +
                                "\nstatement: " + StatementExcerpt(sql));
}

TSQLiteConnection::TStatement TSQLiteConnection::QueryStatement(std::string_view sql) {
  if (TStatement cached = queries_.Take(sql)) return cached;
  std::string_view rest;
  TStatement statement = Prepare(sql, rest);
  if (!statement) throw pavline::EDatabaseError("SQLite: no statement in: " + StatementExcerpt(sql));
  if (!IsBlank(rest)) {
    throw pavline::EDatabaseError("SQLite: a query takes one statement: " + StatementExcerpt(sql));
  }
  return statement;
}

void TSQLiteConnection::Query(std::string_view sql, pavline::TDBResult& out) {
  Open();
  out.Clear();

  TStatement statement = QueryStatement(sql);
  sqlite3_stmt* s = statement.get();
  // The columns are read after the first step: a cached statement compiled
  // before the schema changed is compiled again by that step.
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(sql);
  const int columns = sqlite3_column_count(s);
  for (int column = 0; column < columns; ++column) {
    const char* name = sqlite3_column_name(s, column);
    if (!name) throw pavline::EDatabaseError("SQLite: out of memory reading column names");
    out.AddColumn(name);
  }

  for (; rc == SQLITE_ROW; rc = sqlite3_step(s)) {
    for (int column = 0; column < columns; ++column) {
      switch (sqlite3_column_type(s, column)) {
        case SQLITE_INTEGER:
          out.AppendInteger(sqlite3_column_int64(s, column));
          break;
        case SQLITE_FLOAT:
          out.AppendReal(sqlite3_column_double(s, column));
          break;
        case SQLITE_NULL:
          out.AppendNull();
          break;
        default: {  // text, and blobs handed on as their bytes
          const void* bytes = sqlite3_column_blob(s, column);
          const int size = sqlite3_column_bytes(s, column);
          out.AppendText(std::string_view(static_cast<const char*>(bytes), static_cast<std::size_t>(size)));
          break;
        }
      }
    }
  }
  if (rc != SQLITE_DONE) {
    out.Clear();
    Fail(sql);
  }
  sqlite3_reset(s);
  queries_.Give(sql, std::move(statement));
}

void TSQLiteConnection::Execute(std::string_view sql) {
  Open();
  std::string_view remaining = sql;
  while (!IsBlank(remaining)) {
    std::string_view rest;
    TStatement statement = Prepare(remaining, rest);
    if (statement) {
      int rc;
      while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
      }
      if (rc != SQLITE_DONE) Fail(remaining);
    }
    if (rest.size() == remaining.size()) break;  // nothing consumed: only a trailing comment
    remaining = rest;
  }
}

// The engine runs in the host's process: there is no answer to wait for.
void TSQLiteConnection::ExecuteEach(std::span<const std::string> statements) {
  for (const std::string& sql : statements) Execute(sql);
}

bool TSQLiteConnection::InTransaction() const { return db_ && sqlite3_get_autocommit(db_.get()) == 0; }

void TSQLiteConnection::Savepoint(std::string_view name) {
  const std::string checked(CheckedSavepointName(name));
  Open();
  const bool ownsTransaction = !InTransaction();
  Execute("SAVEPOINT " + checked);
  savepoints_.Push(checked, ownsTransaction);
}

// A release that fails leaves the savepoint to the caller's rollback: SQLite
// may still hold the transaction open (a commit that could not write).
void TSQLiteConnection::ReleaseSavepoint(std::string_view name) {
  const std::string checked(CheckedSavepointName(name));
  Execute("RELEASE SAVEPOINT " + checked);
  savepoints_.Pop(checked);
}

void TSQLiteConnection::RollbackToSavepoint(std::string_view name) {
  const std::string checked(CheckedSavepointName(name));
  if (!savepoints_.Pop(checked)) {
    Execute("ROLLBACK TO SAVEPOINT " + checked);
    Execute("RELEASE SAVEPOINT " + checked);
    return;
  }
  // The savepoint's own transaction ends here, whatever failed on the way.
  // Rolling back to it and releasing it would commit, and a commit can fail on
  // the disk that failed the work (a journal that cannot be opened fails only
  // the statement, not the transaction): the transaction would stay open, and
  // every later savepoint would nest in it and never commit.  A rollback always
  // ends the transaction; a failure may have ended it already.
  if (InTransaction()) Execute("ROLLBACK");
}

void TSQLiteConnection::LockUntilTransactionEnds(std::int32_t /*space*/, std::int32_t /*key*/) {
  Open();
  // One connection at a time writes an SQLite database, from its transaction's
  // first write to the transaction's end; other writers wait for it (the busy
  // timeout), so that write lock serialises every unit of work already.
  if (sqlite3_get_autocommit(db_.get()) != 0) {
    throw pavline::EDatabaseError("SQLite: a lock for a unit of work needs an open transaction");
  }
}

}  // namespace host
