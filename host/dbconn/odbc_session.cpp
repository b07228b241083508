#include "host/dbconn/odbc_session.h"

#include <climits>
#include <cstdint>

#include "host/dbconn/odbc_result.h"
#include "host/dbconn/utf16_text.h"
#include "os/utf8_conversions.h"

namespace host {

TOdbcSession::TOdbcSession(std::string_view connectionString) : environment_(SQL_HANDLE_ENV, SQL_NULL_HANDLE) {
  std::u16string text = Utf8ToUtf16(connectionString);
  std::u16string completed(1024, u'\0');
  SQLSMALLINT completedLength = 0;
  {
    // The driver manager converts the wide calls for a driver that takes only
    // narrow ones with the character set in force when the connection handle
    // is made, and keeps it for the connection's life; SQLite's driver reads
    // narrow text as UTF-8, so UTF-8 it is, whatever the host's locale.
    const os::ThreadUtf8Conversions utf8;
    connection_.emplace(SQL_HANDLE_DBC, environment_.get());
  }
  CheckOdbc(SQLDriverConnectW(connection_->get(), nullptr, Wide(text), SQL_NTS, Wide(completed),
                              static_cast<SQLSMALLINT>(completed.size()), &completedLength, SQL_DRIVER_NOPROMPT),
            *connection_, "cannot connect");
  link_.emplace(connection_->get());

  dbmsName_ = Info(SQL_DBMS_NAME);
  driverName_ = Info(SQL_DRIVER_NAME);
  if (dbmsName_ == "PostgreSQL") {
    dbms_ = TOdbcDbms::PostgreSQL;
  } else if (dbmsName_ == "SQLite" || dbmsName_ == "SQLite3") {
    dbms_ = TOdbcDbms::SQLite;
  }

  statement_.emplace(SQL_HANDLE_STMT, connection_->get());
  // Statement texts reach the database as they are written: no driver
  // rewrites ODBC escape clauses in them.  A driver that does not take the
  // setting (SQLite's) has no escape processing to turn off.
  SQLSetStmtAttrW(statement_->get(), SQL_ATTR_NOSCAN,
                  reinterpret_cast<SQLPOINTER>(static_cast<std::intptr_t>(SQL_NOSCAN_ON)), 0);
}

std::string TOdbcSession::Info(SQLUSMALLINT what) const {
  std::u16string value(256, u'\0');
  SQLSMALLINT length = 0;
  CheckOdbc(SQLGetInfoW(connection_->get(), what, Wide(value), static_cast<SQLSMALLINT>(value.size() * 2), &length),
            *connection_, "cannot read the driver's information");
  value.resize(std::char_traits<char16_t>::length(value.c_str()));
  return Utf16ToUtf8(value);
}

bool TOdbcSession::Dead() const {
  SQLUINTEGER dead = SQL_CD_FALSE;
  const SQLRETURN result = SQLGetConnectAttrW(connection_->get(), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
  return SQL_SUCCEEDED(result) && dead == SQL_CD_TRUE;
}

void TOdbcSession::SetAutocommit(bool on) {
  const SQLULEN value = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
  CheckOdbc(SQLSetConnectAttrW(connection_->get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(value), 0),
            *connection_, on ? "cannot end the transaction's mode" : "cannot begin a transaction");
}

void TOdbcSession::BeginTransaction() {
  if (dbms_ == TOdbcDbms::SQLite) {
    Run("BEGIN", nullptr);
  } else {
    SetAutocommit(false);
  }
}

void TOdbcSession::EndTransaction(bool commit) {
  if (dbms_ == TOdbcDbms::SQLite) {
    if (commit) {
      Run("COMMIT", nullptr);
      return;
    }
    try {
      Run("ROLLBACK", nullptr);
    } catch (const EOdbcError&) {
      // A failure may have ended the transaction already: nothing is left to undo.
    }
    return;
  }
  CheckOdbc(SQLEndTran(SQL_HANDLE_DBC, connection_->get(), commit ? SQL_COMMIT : SQL_ROLLBACK), *connection_,
            commit ? "commit failed" : "rollback failed");
  SetAutocommit(true);
}

void TOdbcSession::Run(std::string_view sql, pavline::TDBResult* out) {
  const SQLHSTMT statement = statement_->get();
  SQLFreeStmt(statement, SQL_CLOSE);
  std::u16string text = Utf8ToUtf16(sql);
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) throw pavline::EDatabaseError("ODBC: statement too long");
  CheckOdbc(SQLExecDirectW(statement, Wide(text), static_cast<SQLINTEGER>(text.size())), *statement_,
            "the statement failed", sql);
  if (out != nullptr) TOdbcResultReader(*statement_, dbms_, sql).ReadInto(*out);
  SQLFreeStmt(statement, SQL_CLOSE);
}

}  // namespace host
