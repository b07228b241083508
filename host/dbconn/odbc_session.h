// One open ODBC connection: the driver manager's environment and connection
// handles, the statement handle that every statement reuses, and what the
// engine must know of the database behind the driver.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "abi/dbresult.h"
#include "host/dbconn/odbc_handles.h"

namespace host {

// The databases whose own way of locking and typing the engine knows.
enum class TOdbcDbms { PostgreSQL, SQLite, Other };

class TOdbcSession {
 public:
  // Connects with `connectionString` (a DSN or DSN-less string for
  // SQLDriverConnectW), in autocommit mode.
  explicit TOdbcSession(std::string_view connectionString);
  ~TOdbcSession() = default;
  TOdbcSession(const TOdbcSession&) = delete;
  TOdbcSession& operator=(const TOdbcSession&) = delete;

  TOdbcDbms Dbms() const { return dbms_; }
  const std::string& DbmsName() const { return dbmsName_; }
  const std::string& DriverName() const { return driverName_; }

  // Whether the driver knows the connection is gone.
  bool Dead() const;

  // Opens a transaction and ends it.  ODBC's way is autocommit off, the
  // driver beginning the transaction before the next statement, and a call
  // that ends it.  SQLite's driver keeps no reliable account of a transaction
  // that a savepoint began or a failure ended, so there the statements
  // themselves say it, in autocommit mode, and SQLite keeps the account.  A
  // commit that fails may leave the transaction open (SQLite): end it with a
  // rollback.
  void BeginTransaction();
  void EndTransaction(bool commit);

  // Runs one statement; with `out`, replaces it by the statement's columns and
  // rows.
  void Run(std::string_view sql, pavline::TDBResult* out);

 private:
  std::string Info(SQLUSMALLINT what) const;
  void SetAutocommit(bool on);

  // Ends the link to the database before the connection handle is freed.
  struct TLink {
    SQLHDBC connection;
    explicit TLink(SQLHDBC dbc) : connection(dbc) {}
    ~TLink() { SQLDisconnect(connection); }
    TLink(const TLink&) = delete;
    TLink& operator=(const TLink&) = delete;
  };

  TOdbcHandle environment_;
  std::optional<TOdbcHandle> connection_;
  std::optional<TLink> link_;
  std::optional<TOdbcHandle> statement_;
  TOdbcDbms dbms_ = TOdbcDbms::Other;
  std::string dbmsName_;
  std::string driverName_;
};

}  // namespace host
