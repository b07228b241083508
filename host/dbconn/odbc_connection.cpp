#include "host/dbconn/odbc_connection.h"

#include <algorithm>
#include <cctype>

#include "host/dbconn/odbc_session.h"
#include "host/dbconn/sql_script.h"

namespace host {
namespace {

// psqlODBC's protocol that leaves transactions to the server: the others wrap
// each statement in a hidden savepoint, so that a failed statement does not
// fail the unit of work, or in a transaction of its own.
constexpr std::string_view kPsqlOdbcProtocol = "7.4-0";

// Statements a batch holds at most, and the savepoint around each batch.
constexpr std::size_t kStatementsABatch = 256;
constexpr std::string_view kBatchSavepoint = "pavline_each_batch";

bool ContainsLetters(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
    bool same = true;
    for (std::size_t i = 0; same && i < part.size(); ++i)
      same = std::tolower(static_cast<unsigned char>(text[at + i])) == std::tolower(static_cast<unsigned char>(part[i]));
    if (same) return true;
  }
  return false;
}

std::string WithAttribute(const std::string& connectionString, std::string_view key, std::string_view value) {
  std::string text = connectionString;
  if (!text.empty() && text.back() != ';') text += ';';
  return text + std::string(key) + "=" + std::string(value);
}

}  // namespace

TOdbcConnection::TOdbcConnection(std::string connectionString, TOdbcAttributes attributes)
    : connectionString_(std::move(connectionString)), attributes_(std::move(attributes)) {}

TOdbcConnection::~TOdbcConnection() = default;

std::unique_ptr<TOdbcSession> TOdbcConnection::Connect() const {
  // A string that names the PostgreSQL driver gets its protocol before the
  // first connect; a DSN is known to lead there only once it is connected.
  const std::optional<std::string> protocol = FindOdbcAttribute(attributes_, "Protocol");
  const std::optional<std::string> driver = FindOdbcAttribute(attributes_, "Driver");
  const bool namesPostgres = driver && ContainsLetters(*driver, "PostgreSQL");
  const std::string withProtocol = WithAttribute(connectionString_, "Protocol", kPsqlOdbcProtocol);
  auto session = std::make_unique<TOdbcSession>(!protocol && namesPostgres ? withProtocol : connectionString_);
  if (ContainsLetters(session->DriverName(), "psqlodbc")) {
    if (protocol && *protocol != kPsqlOdbcProtocol) {
      throw pavline::EDatabaseError("ODBC: Protocol=" + *protocol +
                                    " makes the PostgreSQL driver hide failed statements from the unit of work; "
                                    "leave Protocol out or give Protocol=7.4-0");
    }
    if (!protocol && !namesPostgres) session = std::make_unique<TOdbcSession>(withProtocol);
  }

  if (session->Dbms() == TOdbcDbms::PostgreSQL) {
    // Text values reach statements quoted by doubling single quotes, which is
    // sound only while a backslash in a string literal is a plain character.
    session->Run("SET standard_conforming_strings = on", nullptr);
    pavline::TDBResult setting;
    session->Run("show standard_conforming_strings", &setting);
    if (setting.RowCount() != 1 || setting.ColumnCount() != 1 || setting.Cell(0, 0).text != "on") {
      throw pavline::EDatabaseError("ODBC: the server keeps standard_conforming_strings off, so quoting would not be sound");
    }
  }
  return session;
}

bool TOdbcConnection::Connected() const { return session_ && !session_->Dead(); }

void TOdbcConnection::Open() {
  if (!session_) session_ = Connect();
}

void TOdbcConnection::DropSession() { session_.reset(); }

void TOdbcConnection::FailLostTransaction() {
  throw pavline::EDatabaseError("ODBC: the connection was lost, and the database rolled its transaction back");
}

TOdbcSession& TOdbcConnection::SessionForStatement() {
  if (transactionLost_) FailLostTransaction();
  if (session_ && session_->Dead()) {
    DropSession();
    if (inTransaction_) {
      transactionLost_ = true;
      FailLostTransaction();
    }
  }
  Open();
  return *session_;
}

void TOdbcConnection::NoteFailure(const pavline::EDatabaseError& failure) {
  if (!session_) return;
  const auto* odbc = dynamic_cast<const EOdbcError*>(&failure);
  if (!session_->Dead() && !(odbc && odbc->LostConnection())) return;
  DropSession();
  if (inTransaction_) transactionLost_ = true;
}

void TOdbcConnection::BeginTransaction() {
  if (inTransaction_) throw pavline::EDatabaseError("ODBC: a transaction is open already");
  SessionForStatement().BeginTransaction();
  inTransaction_ = true;
}

void TOdbcConnection::EndTransaction(bool commit) {
  if (!inTransaction_) return;
  // Whatever happens below, the transaction is over.
  inTransaction_ = false;
  savepoints_.Clear();
  const bool lost = transactionLost_ || !session_ || session_->Dead();
  transactionLost_ = false;
  if (lost) {
    DropSession();
    if (commit) FailLostTransaction();
    return;  // the database rolled back when the connection went
  }
  try {
    session_->EndTransaction(commit);
  } catch (const pavline::EDatabaseError& failure) {
    NoteFailure(failure);
    transactionLost_ = false;
    // A commit that could not be made may leave the transaction open, for
    // every later savepoint to nest in and never commit: end it.
    if (session_) {
      try {
        session_->EndTransaction(false);
      } catch (const pavline::EDatabaseError&) {
        // The commit's failure is the one to report.
      }
    }
    throw;
  }
  // A driver may answer a commit on a connection that is already gone with
  // success, and the work is lost: only a connection still there afterwards
  // vouches for it.
  if (commit && session_->Dead()) {
    DropSession();
    throw pavline::EDatabaseError("ODBC: the connection was lost at the commit; the transaction is not known to be kept");
  }
}

void TOdbcConnection::RunStatement(std::string_view sql, pavline::TDBResult* out) {
  switch (ClassifyTransactionControl(sql)) {
    case TTransactionControl::Begin:
      if (out) out->Clear();
      BeginTransaction();
      return;
    case TTransactionControl::Commit:
      if (out) out->Clear();
      EndTransaction(true);
      return;
    case TTransactionControl::Rollback:
      if (out) out->Clear();
      EndTransaction(false);
      return;
    case TTransactionControl::None:
      break;
  }
  TOdbcSession& session = SessionForStatement();
  try {
    session.Run(sql, out);
  } catch (const pavline::EDatabaseError& failure) {
    NoteFailure(failure);
    throw;
  }
}

void TOdbcConnection::Query(std::string_view sql, pavline::TDBResult& out) {
  const std::vector<std::string_view> statements = SplitStatements(sql);
  if (statements.empty()) throw pavline::EDatabaseError("ODBC: no statement in: " + StatementExcerpt(sql));
  if (statements.size() > 1) throw pavline::EDatabaseError("ODBC: a query takes one statement: " + StatementExcerpt(sql));
  out.Clear();
  RunStatement(statements.front(), &out);
}

// Drivers differ in running a script in one call (SQLite's runs one statement
// a call), so a script goes statement by statement, and a failure names its
// statement.
void TOdbcConnection::Execute(std::string_view sql) {
  for (const std::string_view statement : SplitStatements(sql)) RunStatement(statement, nullptr);
}

// Inside a transaction on PostgreSQL, statements go in batches, each batch one
// call holding its statements' texts unchanged between a savepoint and its
// release, so that the server runs them without a round trip for each; a
// failed batch is rolled back to its savepoint and run again one statement a
// call, so that the failure names its statement.  Elsewhere (no transaction,
// whose batch the server would undo as a whole; a driver that runs one
// statement a call) each statement is a call of its own.
void TOdbcConnection::ExecuteEach(std::span<const std::string> statements) {
  if (statements.empty()) return;
  const bool batched = SessionForStatement().Dbms() == TOdbcDbms::PostgreSQL && inTransaction_;
  for (std::size_t first = 0; first < statements.size(); first += kStatementsABatch) {
    const auto batch = statements.subspan(first, std::min(kStatementsABatch, statements.size() - first));
    if (batched && std::all_of(batch.begin(), batch.end(), [](const std::string& s) { return IsOneCompleteStatement(s); })) {
      RunBatch(batch);
    } else {
      for (const std::string& statement : batch) RunStatement(statement, nullptr);
    }
  }
}

void TOdbcConnection::RunBatch(std::span<const std::string> batch) {
  // A line break before each semicolon ends a trailing line comment first.
  std::string script = "SAVEPOINT " + std::string(kBatchSavepoint);
  for (const std::string& statement : batch) script.append("\n;\n").append(statement);
  script.append("\n;\nRELEASE SAVEPOINT ").append(kBatchSavepoint);
  try {
    RunStatement(script, nullptr);
  } catch (const pavline::EDatabaseError& failure) {
    if (!session_ || transactionLost_) {
      // Nothing of the batch stays, and nothing can be asked again: the
      // failure names the batch's statements instead of its script.
      const std::string_view message = failure.what();
      throw pavline::EDatabaseError(std::string(message.substr(0, message.find("\nstatement: "))) +
                                    "\nstatement: one of " + std::to_string(batch.size()) + ", from " +
                                    StatementExcerpt(batch.front()) + "\nto " + StatementExcerpt(batch.back()));
    }
    RunStatement("ROLLBACK TO SAVEPOINT " + std::string(kBatchSavepoint), nullptr);
    RunStatement("RELEASE SAVEPOINT " + std::string(kBatchSavepoint), nullptr);
    for (const std::string& statement : batch) RunStatement(statement, nullptr);
    throw;  // the batch failed, though no statement of it did alone
  }
}

void TOdbcConnection::Savepoint(std::string_view name) {
  const std::string checked(CheckedSavepointName(name));
  SessionForStatement();
  const bool ownsTransaction = !inTransaction_;
  if (ownsTransaction) BeginTransaction();
  try {
    RunStatement("SAVEPOINT " + checked, nullptr);
  } catch (const pavline::EDatabaseError&) {
    if (ownsTransaction) {
      try {
        EndTransaction(false);
      } catch (const pavline::EDatabaseError&) {
        // The savepoint's own failure is the one to report.
      }
    }
    throw;
  }
  savepoints_.Push(checked, ownsTransaction);
}

void TOdbcConnection::ReleaseSavepoint(std::string_view name) {
  const std::string checked(CheckedSavepointName(name));
  RunUnitEnd(checked, {"RELEASE SAVEPOINT " + checked});
}

void TOdbcConnection::RollbackToSavepoint(std::string_view name) {
  const std::string checked(CheckedSavepointName(name));
  if (!savepoints_.OwnsTransaction(checked)) {
    RunUnitEnd(checked, {"ROLLBACK TO SAVEPOINT " + checked, "RELEASE SAVEPOINT " + checked});
    return;
  }
  // The savepoint's own transaction ends here, whatever failed on the way.
  // Rolling back to it and committing could fail on the disk or the link that
  // failed the work and leave the transaction open, for every later savepoint
  // to nest in and never commit; a rollback always ends it.
  savepoints_.Pop(checked);
  const bool lost = transactionLost_ || !session_;
  EndTransaction(false);
  if (lost) FailLostTransaction();
}

void TOdbcConnection::RunUnitEnd(const std::string& name, std::initializer_list<std::string> statements) {
  // The database undid the unit with the connection; nothing is left to run,
  // and a new connection would hold no savepoint to end.
  if (transactionLost_ || !session_) {
    if (savepoints_.Pop(name)) EndTransaction(false);
    FailLostTransaction();
  }
  try {
    for (const std::string& statement : statements) RunStatement(statement, nullptr);
  } catch (const pavline::EDatabaseError&) {
    // A unit that cannot end as asked leaves no transaction of its own open.
    if (savepoints_.Pop(name)) {
      try {
        EndTransaction(false);
      } catch (const pavline::EDatabaseError&) {
        // The first failure is the one to report.
      }
    }
    throw;
  }
  if (savepoints_.Pop(name)) EndTransaction(true);
}

void TOdbcConnection::LockUntilTransactionEnds(std::int32_t space, std::int32_t key) {
  TOdbcSession& session = SessionForStatement();
  if (!inTransaction_) throw pavline::EDatabaseError("ODBC: a lock for a unit of work needs an open transaction");
  switch (session.Dbms()) {
    case TOdbcDbms::PostgreSQL: {
      // A transaction-level advisory lock: released by the server when the
      // transaction ends, however it ends, the connection's loss included.
      pavline::TDBResult ignored;
      RunStatement("select pg_advisory_xact_lock(" + std::to_string(space) + "," + std::to_string(key) + ")", &ignored);
      return;
    }
    case TOdbcDbms::SQLite:
      // One connection at a time writes an SQLite database, from its
      // transaction's first write to its end: that write lock serialises
      // every unit of work already.
      return;
    case TOdbcDbms::Other:
      break;
  }
  throw pavline::EDatabaseError("ODBC: no lock for a unit of work is known for the database '" + session.DbmsName() +
                                "' (known: PostgreSQL, SQLite)");
}

}  // namespace host
