#include "host/dbconn/odbc_session.h"

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "host/dbconn/utf16_text.h"
#include "kit/decimal_text.h"
#include "os/utf8_conversions.h"

namespace host {
namespace {

// How a column's cells are read.  SQLite's driver types a column by its
// declared type, which need not be what a cell holds (an integer column may
// hold text, which read as a number comes back as NULL without an error), so
// there every cell is read as text and handed on as a number only when the
// text is one.
enum class TCellReader { Integer, Real, Text, IntegerOrText, RealOrText, BoolText };

bool IsIntegerType(SQLSMALLINT type) {
  return type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_BIGINT || type == SQL_TINYINT || type == SQL_BIT;
}

bool IsRealType(SQLSMALLINT type) { return type == SQL_REAL || type == SQL_FLOAT || type == SQL_DOUBLE; }

bool IsCharacterType(SQLSMALLINT type) {
  return type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_LONGVARCHAR || type == SQL_WCHAR ||
         type == SQL_WVARCHAR || type == SQL_WLONGVARCHAR;
}

SQLWCHAR* Wide(std::u16string& text) { return reinterpret_cast<SQLWCHAR*>(text.data()); }

}  // namespace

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

void TOdbcSession::EndTransaction(bool commit) {
  CheckOdbc(SQLEndTran(SQL_HANDLE_DBC, connection_->get(), commit ? SQL_COMMIT : SQL_ROLLBACK), *connection_,
            commit ? "commit failed" : "rollback failed");
}

void TOdbcSession::Run(std::string_view sql, pavline::TDBResult* out) {
  const SQLHSTMT statement = statement_->get();
  SQLFreeStmt(statement, SQL_CLOSE);
  std::u16string text = Utf8ToUtf16(sql);
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) throw pavline::EDatabaseError("ODBC: statement too long");
  CheckOdbc(SQLExecDirectW(statement, Wide(text), static_cast<SQLINTEGER>(text.size())), *statement_,
            "the statement failed", sql);
  if (out != nullptr) ReadResult(sql, *out);
  SQLFreeStmt(statement, SQL_CLOSE);
}

void TOdbcSession::ReadResult(std::string_view sql, pavline::TDBResult& out) {
  const SQLHSTMT statement = statement_->get();
  out.Clear();
  SQLSMALLINT columns = 0;
  CheckOdbc(SQLNumResultCols(statement, &columns), *statement_, "cannot read the result's columns", sql);

  std::vector<TCellReader> readers;
  readers.reserve(static_cast<std::size_t>(columns));
  std::u16string name;
  for (SQLUSMALLINT column = 1; column <= static_cast<SQLUSMALLINT>(columns); ++column) {
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    name.assign(256, u'\0');
    CheckOdbc(SQLDescribeColW(statement, column, Wide(name), static_cast<SQLSMALLINT>(name.size()), &nameLength,
                              &type, &size, &digits, &nullable),
              *statement_, "cannot read a column's name", sql);
    if (nameLength >= static_cast<SQLSMALLINT>(name.size())) {
      name.assign(static_cast<std::size_t>(nameLength) + 1, u'\0');
      CheckOdbc(SQLDescribeColW(statement, column, Wide(name), static_cast<SQLSMALLINT>(name.size()), &nameLength,
                                &type, &size, &digits, &nullable),
                *statement_, "cannot read a column's name", sql);
    }
    // Up to the terminator: SQLite's driver counts the length in UTF-8 bytes.
    name.resize(std::char_traits<char16_t>::length(name.c_str()));
    out.AddColumn(Utf16ToUtf8(name));

    TCellReader reader = TCellReader::Text;
    if (dbms_ == TOdbcDbms::SQLite) {
      if (IsIntegerType(type)) reader = TCellReader::IntegerOrText;
      if (IsRealType(type)) reader = TCellReader::RealOrText;
    } else if (IsIntegerType(type)) {
      reader = TCellReader::Integer;
    } else if (IsRealType(type)) {
      reader = TCellReader::Real;
    } else if (dbms_ == TOdbcDbms::PostgreSQL && IsCharacterType(type)) {
      // PostgreSQL's driver hands a boolean on as the text "1" or "0".
      std::array<SQLWCHAR, 16> typeName{};
      SQLSMALLINT typeNameLength = 0;
      if (SQL_SUCCEEDED(SQLColAttributeW(statement, column, SQL_DESC_TYPE_NAME, typeName.data(),
                                         static_cast<SQLSMALLINT>(sizeof typeName), &typeNameLength, nullptr)) &&
          Utf16ToUtf8(reinterpret_cast<const char16_t*>(typeName.data())) == "bool") {
        reader = TCellReader::BoolText;
      }
    }
    readers.push_back(reader);
  }

  std::u16string chunk(1024, u'\0');
  std::u16string text;
  // Reads a cell as text into `text`; answers false for NULL.
  const auto readText = [&](SQLUSMALLINT column) {
    text.clear();
    const SQLLEN chunkBytes = static_cast<SQLLEN>(chunk.size() * sizeof(char16_t));
    for (;;) {
      SQLLEN indicator = 0;
      const SQLRETURN result = SQLGetData(statement, column, SQL_C_WCHAR, Wide(chunk), chunkBytes, &indicator);
      if (result == SQL_NO_DATA) return true;  // the last piece came with the call before
      CheckOdbc(result, *statement_, "cannot read a value", sql);
      if (indicator == SQL_NULL_DATA) return false;
      const bool truncated = result == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator >= chunkBytes);
      text.append(chunk.data(), truncated ? chunk.size() - 1 : static_cast<std::size_t>(indicator) / sizeof(char16_t));
      if (!truncated) return true;
    }
  };

  for (;;) {
    const SQLRETURN fetched = SQLFetch(statement);
    if (fetched == SQL_NO_DATA) break;
    CheckOdbc(fetched, *statement_, "cannot fetch a row", sql);
    for (SQLUSMALLINT column = 1; column <= static_cast<SQLUSMALLINT>(columns); ++column) {
      SQLLEN indicator = 0;
      switch (readers[column - 1]) {
        case TCellReader::Integer: {
          SQLBIGINT value = 0;
          CheckOdbc(SQLGetData(statement, column, SQL_C_SBIGINT, &value, 0, &indicator), *statement_,
                    "cannot read a value", sql);
          if (indicator == SQL_NULL_DATA) {
            out.AppendNull();
          } else {
            out.AppendInteger(static_cast<std::int64_t>(value));
          }
          break;
        }
        case TCellReader::Real: {
          double value = 0;
          CheckOdbc(SQLGetData(statement, column, SQL_C_DOUBLE, &value, 0, &indicator), *statement_,
                    "cannot read a value", sql);
          if (indicator == SQL_NULL_DATA) {
            out.AppendNull();
          } else {
            out.AppendReal(value);
          }
          break;
        }
        case TCellReader::Text:
        case TCellReader::IntegerOrText:
        case TCellReader::RealOrText:
        case TCellReader::BoolText: {
          if (!readText(column)) {
            out.AppendNull();
            break;
          }
          const std::string utf8 = Utf16ToUtf8(text);
          const TCellReader reader = readers[column - 1];
          if (reader == TCellReader::BoolText && (utf8 == "1" || utf8 == "0")) {
            out.AppendInteger(utf8 == "1" ? 1 : 0);
          } else if (const auto whole = reader == TCellReader::IntegerOrText ? pavline::ParseWhole<std::int64_t>(utf8)
                                                                              : std::nullopt) {
            out.AppendInteger(*whole);
          } else if (const auto real = reader == TCellReader::RealOrText ? pavline::ParseWhole<double>(utf8)
                                                                         : std::nullopt) {
            out.AppendReal(*real);
          } else {
            out.AppendText(utf8);
          }
          break;
        }
      }
    }
  }
}

}  // namespace host
