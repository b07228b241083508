// The platform's database interface: any database an ODBC driver reaches,
// through the driver manager (the system's on Windows, unixODBC elsewhere).
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "host/dbconn/host_connection.h"
#include "host/dbconn/savepoint_stack.h"
#include "host/dbconn/odbc_connection_string.h"

namespace host {

class TOdbcSession;

class TOdbcConnection final : public THostConnection {
 public:
  // `attributes` is the parsed form of `connectionString`.
  TOdbcConnection(std::string connectionString, TOdbcAttributes attributes);
  ~TOdbcConnection() override;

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
  std::unique_ptr<TOdbcSession> Connect() const;
  // The session a statement runs on: the open one, or a new one when there is
  // none and no transaction was lost with an earlier one.
  TOdbcSession& SessionForStatement();
  // Runs one statement, or hears it as the transaction call it stands for.
  void RunStatement(std::string_view sql, pavline::TDBResult* out);
  // Runs complete statements as one call inside the open transaction; a
  // failure names its statement.
  void RunBatch(std::span<const std::string> batch);
  // After a failed call: a connection the driver knows is gone is dropped,
  // and a transaction open on it is lost.
  void NoteFailure(const pavline::EDatabaseError& failure);
  void DropSession();
  void BeginTransaction();
  // Ends the open transaction.  A commit is trusted only from a connection
  // that is still there afterwards.
  void EndTransaction(bool commit);
  [[noreturn]] void FailLostTransaction();
  // Runs the statements that end the savepoint `name`, then ends the
  // transaction it owns: committed after them, rolled back when one fails.
  void RunUnitEnd(const std::string& name, std::initializer_list<std::string> statements);

  std::string connectionString_;
  TOdbcAttributes attributes_;
  std::unique_ptr<TOdbcSession> session_;
  bool inTransaction_ = false;
  // The connection went while a transaction was open: every statement fails
  // until the transaction's owner ends it.
  bool transactionLost_ = false;
  TSavepointStack savepoints_;
};

}  // namespace host
