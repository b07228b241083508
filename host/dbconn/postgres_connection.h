// The shared server: a PostgreSQL database, through libpq.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/dbconn/host_connection.h"
#include "host/dbconn/savepoint_stack.h"

struct pg_conn;
struct pg_result;

namespace host {

class TPostgresConnection final : public THostConnection {
 public:
  // `uri` is a libpq connection URI; answers whether libpq can read it.
  static bool IsValidURI(const std::string& uri);

  explicit TPostgresConnection(std::string uri);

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
  struct TConnectionCloser {
    void operator()(pg_conn* conn) const noexcept;
  };
  struct TResultClearer {
    void operator()(pg_result* result) const noexcept;
  };
  using TResult = std::unique_ptr<pg_result, TResultClearer>;

  // Opens the connection, or opens it anew when the server connection was lost.
  void EnsureOpen();
  // Forgets a connection the server has ended, with its transaction and savepoints.
  void DropLostConnection();
  TResult Run(std::string_view sql, bool singleStatement);
  void RunCommand(const std::string& sql);
  // A statement that belongs to the open transaction: on a connection the
  // server has ended it fails, without opening a new connection, since the
  // transaction went with the old one.
  void RunInTransaction(const std::string& sql);

  std::string uri_;
  std::unique_ptr<pg_conn, TConnectionCloser> conn_;
  TSavepointStack savepoints_;
};

}  // namespace host
