#include "host/dbconn/postgres_connection.h"

#include <libpq-fe.h>

#include <string>
#include <string_view>

#include "kit/decimal_text.h"

namespace host {
namespace {

// Type OIDs of the built-in types handed on as numbers (see pg_type.h).
constexpr Oid kBoolOid = 16;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kOidOid = 26;
constexpr Oid kFloat4Oid = 700;
constexpr Oid kFloat8Oid = 701;

std::string TrimmedMessage(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Server notices ("table does not exist, skipping") are not failures and are
// not the library's to print.
void IgnoreNotice(void*, const char*) {}

void AppendCell(pavline::TDBResult& out, Oid type, std::string_view text) {
  switch (type) {
    case kBoolOid:
      out.AppendInteger(text == "t" ? 1 : 0);
      return;
    case kInt2Oid:
    case kInt4Oid:
    case kInt8Oid:
    case kOidOid: {
      if (const auto value = pavline::ParseWhole<std::int64_t>(text)) {
        out.AppendInteger(*value);
        return;
      }
      break;  // an oid beyond the signed range stays text
    }
    case kFloat4Oid:
    case kFloat8Oid: {
      if (const auto value = pavline::ParseWhole<double>(text)) {
        out.AppendReal(*value);
        return;
      }
      break;
    }
    default:
      break;
  }
  out.AppendText(text);  // numeric, character and every other type as the server writes it
}

}  // namespace

void TPostgresConnection::TConnectionCloser::operator()(pg_conn* conn) const noexcept { PQfinish(conn); }

void TPostgresConnection::TResultClearer::operator()(pg_result* result) const noexcept { PQclear(result); }

bool TPostgresConnection::IsValidURI(const std::string& uri) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(uri.c_str(), &error);
  PQfreemem(error);
  if (!options) return false;
  PQconninfoFree(options);
  return true;
}

TPostgresConnection::TPostgresConnection(std::string uri) : uri_(std::move(uri)) {}

bool TPostgresConnection::Connected() const { return conn_ && PQstatus(conn_.get()) == CONNECTION_OK; }

void TPostgresConnection::Open() {
  if (conn_) return;
  std::unique_ptr<pg_conn, TConnectionCloser> conn(PQconnectdb(uri_.c_str()));
  if (!conn) throw pavline::EDatabaseError("PostgreSQL: out of memory opening a connection");
  if (PQstatus(conn.get()) != CONNECTION_OK) {
    throw pavline::EDatabaseError("PostgreSQL: cannot connect: " + TrimmedMessage(PQerrorMessage(conn.get())));
  }
  PQsetNoticeProcessor(conn.get(), IgnoreNotice, nullptr);
  if (PQsetClientEncoding(conn.get(), "UTF8") != 0) {
    throw pavline::EDatabaseError("PostgreSQL: cannot use UTF-8: " + TrimmedMessage(PQerrorMessage(conn.get())));
  }
  // Text values reach statements quoted by doubling single quotes, which is
  // sound only while a backslash in a string literal is a plain character.  A
  // server where that cannot be had is refused.
  const TResult set(PQexec(conn.get(), "SET standard_conforming_strings = on"));
  const char* setting = PQparameterStatus(conn.get(), "standard_conforming_strings");
  if (!set || PQresultStatus(set.get()) != PGRES_COMMAND_OK) {
    throw pavline::EDatabaseError("PostgreSQL: cannot set standard_conforming_strings on: " +
                                  TrimmedMessage(set ? PQresultErrorMessage(set.get()) : PQerrorMessage(conn.get())));
  }
  if (setting == nullptr || std::string_view(setting) != "on") {
    throw pavline::EDatabaseError(std::string("PostgreSQL: the server keeps standard_conforming_strings ") +
                                  (setting != nullptr ? setting : "unreported") + ", so quoting would not be sound");
  }
  conn_ = std::move(conn);
}

void TPostgresConnection::DropLostConnection() {
  conn_.reset();
  savepoints_.Clear();
}

void TPostgresConnection::EnsureOpen() {
  if (conn_ && PQstatus(conn_.get()) != CONNECTION_OK) DropLostConnection();
  Open();
}

TPostgresConnection::TResult TPostgresConnection::Run(std::string_view sql, bool singleStatement) {
  EnsureOpen();
  const std::string text(sql);
  // The extended protocol refuses more than one statement; the simple one runs
  // a whole script.
  TResult result(singleStatement ? PQexecParams(conn_.get(), text.c_str(), 0, nullptr, nullptr, nullptr,
                                                nullptr, 0)
                                 : PQexec(conn_.get(), text.c_str()));
  const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY) {
    const char* message = result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn_.get());
    throw pavline::EDatabaseError("PostgreSQL: " + TrimmedMessage(message) +
                                  "\nstatement: " + StatementExcerpt(sql));
  }
  return result;
}

void TPostgresConnection::Query(std::string_view sql, pavline::TDBResult& out) {
  TResult result = Run(sql, true);
  out.Clear();
  pg_result* r = result.get();
  const int columns = PQnfields(r);
  const int rows = PQntuples(r);
  std::vector<Oid> types(static_cast<std::size_t>(columns));
  for (int column = 0; column < columns; ++column) {
    out.AddColumn(PQfname(r, column));
    types[static_cast<std::size_t>(column)] = PQftype(r, column);
  }
  out.ReserveRows(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (PQgetisnull(r, row, column)) {
        out.AppendNull();
      } else {
        std::string_view text(PQgetvalue(r, row, column), static_cast<std::size_t>(PQgetlength(r, row, column)));
        AppendCell(out, types[static_cast<std::size_t>(column)], text);
      }
    }
  }
}

void TPostgresConnection::Execute(std::string_view sql) { Run(sql, false); }

void TPostgresConnection::ExecuteEach(std::span<const std::string> statements) {
  if (statements.empty()) return;
  EnsureOpen();
  pg_conn* conn = conn_.get();
  if (PQenterPipelineMode(conn) != 1)
    throw pavline::EDatabaseError("PostgreSQL: cannot send statements in a pipeline: " +
                                  TrimmedMessage(PQerrorMessage(conn)));
  // Every statement goes out without waiting for its answer (libpq buffers
  // the answers that arrive while it sends, so neither side stalls); one sync
  // ends them, and the answers are read in order.  After a failure the server
  // skips the rest up to the sync.
  std::size_t sent = 0;
  for (; sent < statements.size(); ++sent) {
    if (PQsendQueryParams(conn, statements[sent].c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) != 1) break;
  }
  std::string failure;
  if (sent < statements.size())
    failure = TrimmedMessage(PQerrorMessage(conn)) + "\nstatement: " + StatementExcerpt(statements[sent]);
  if (PQpipelineSync(conn) != 1) {
    const std::string message = TrimmedMessage(PQerrorMessage(conn));
    DropLostConnection();
    throw pavline::EDatabaseError("PostgreSQL: " + (failure.empty() ? message : failure));
  }
  // Each statement's answer is a result followed by a null; the sync's own
  // result comes last.
  std::size_t answered = 0;
  bool afterNull = false;
  for (;;) {
    const TResult result(PQgetResult(conn));
    if (!result) {
      // One null ends each statement's answer; a second in a row means no
      // more is coming, which only a broken connection does.
      if (PQstatus(conn) != CONNECTION_OK || afterNull) break;
      afterNull = true;
      continue;
    }
    afterNull = false;
    const ExecStatusType status = PQresultStatus(result.get());
    if (status == PGRES_PIPELINE_SYNC) break;
    const std::size_t index = answered++;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY ||
        status == PGRES_PIPELINE_ABORTED || !failure.empty())
      continue;
    failure = TrimmedMessage(PQresultErrorMessage(result.get())) + "\nstatement: " +
              StatementExcerpt(index < statements.size() ? statements[index] : std::string());
  }
  if (PQstatus(conn) != CONNECTION_OK || PQexitPipelineMode(conn) != 1) {
    const std::string message = TrimmedMessage(PQerrorMessage(conn));
    DropLostConnection();
    throw pavline::EDatabaseError("PostgreSQL: the connection failed in a pipeline: " + message);
  }
  if (!failure.empty()) throw pavline::EDatabaseError("PostgreSQL: " + failure);
}

void TPostgresConnection::RunCommand(const std::string& sql) { Run(sql, true); }

void TPostgresConnection::RunInTransaction(const std::string& sql) {
  if (!Connected()) {
    DropLostConnection();
    throw pavline::EDatabaseError("PostgreSQL: the connection was lost, and the server rolled its transaction back");
  }
  Run(sql, true);
}

void TPostgresConnection::Savepoint(std::string_view name) {
  const std::string checked(CheckedSavepointName(name));
  EnsureOpen();
  // A savepoint needs a transaction block; without the host's, open one.
  const bool ownsTransaction = PQtransactionStatus(conn_.get()) == PQTRANS_IDLE;
  if (ownsTransaction) RunCommand("BEGIN");
  try {
    RunCommand("SAVEPOINT " + checked);
  } catch (...) {
    if (ownsTransaction) PQclear(PQexec(conn_.get(), "ROLLBACK"));
    throw;
  }
  savepoints_.Push(checked, ownsTransaction);
}

void TPostgresConnection::ReleaseSavepoint(std::string_view name) {
  const std::string checked(CheckedSavepointName(name));
  RunInTransaction("RELEASE SAVEPOINT " + checked);
  if (savepoints_.Pop(checked)) RunInTransaction("COMMIT");
}

void TPostgresConnection::RollbackToSavepoint(std::string_view name) {
  const std::string checked(CheckedSavepointName(name));
  RunInTransaction("ROLLBACK TO SAVEPOINT " + checked);
  RunInTransaction("RELEASE SAVEPOINT " + checked);
  if (savepoints_.Pop(checked)) RunInTransaction("COMMIT");
}

void TPostgresConnection::LockUntilTransactionEnds(std::int32_t space, std::int32_t key) {
  EnsureOpen();
  if (PQtransactionStatus(conn_.get()) == PQTRANS_IDLE) {
    throw pavline::EDatabaseError("PostgreSQL: a lock for a unit of work needs an open transaction");
  }
  // A transaction-level advisory lock: released by the server when the
  // transaction ends, however it ends, the connection's loss included.
  RunInTransaction("select pg_advisory_xact_lock(" + std::to_string(space) + "," + std::to_string(key) + ")");
}

}  // namespace host
