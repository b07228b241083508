/*
 * Owns ODBC handles and turns a failed ODBC call into an exception that carries the driver's
 * diagnostics. A TOdbcHandle allocates its handle under a parent and frees it when it is
 * destroyed. CheckOdbc lets success, success with information and no data pass. For any other
 * result it reads every diagnostic record from the handle, keeps the first record's SQLSTATE, and
 * throws an EOdbcError, whose LostConnection sorts that state into a lost link or a refused
 * statement.
 */
#include "host/dbconn/odbc_handles.h"

#include <array>
#include <cstdint>

#include "host/dbconn/host_connection.h"
#include "host/dbconn/utf16_text.h"

namespace host {

TOdbcHandle::TOdbcHandle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
  const SQLRETURN result = SQLAllocHandle(type, parent, &handle_);
  if (!SQL_SUCCEEDED(result)) {
    handle_ = SQL_NULL_HANDLE;
    throw pavline::EDatabaseError(type == SQL_HANDLE_ENV ? "ODBC: no driver manager environment"
                                                         : "ODBC: cannot allocate a handle");
  }
  // An environment takes no connection until it is told which ODBC it speaks.
  if (type == SQL_HANDLE_ENV &&
      !SQL_SUCCEEDED(SQLSetEnvAttr(handle_, SQL_ATTR_ODBC_VERSION,
                                   reinterpret_cast<SQLPOINTER>(static_cast<std::intptr_t>(SQL_OV_ODBC3)), 0))) {
    // A constructor that throws never reaches the destructor, so the environment must be freed
    // here by hand.
    SQLFreeHandle(type_, handle_);
    throw pavline::EDatabaseError("ODBC: the driver manager does not speak ODBC 3");
  }
}

TOdbcHandle::~TOdbcHandle() {
  if (handle_ != SQL_NULL_HANDLE) SQLFreeHandle(type_, handle_);
}

TOdbcDiagnostics ReadDiagnostics(const TOdbcHandle& handle) {
  TOdbcDiagnostics diagnostics;
  // Records are numbered from 1. The loop stops at the first number for which the driver has no
  // record, because SQL_NO_DATA fails SQL_SUCCEEDED.
  for (SQLSMALLINT record = 1;; ++record) {
    // Room for the five UTF-16 units of an SQLSTATE plus a terminator.
    std::array<SQLWCHAR, 6> state{};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // Ask for the length first: a driver's message may be long.
    std::u16string message(512, u'\0');
    SQLRETURN result = SQLGetDiagRecW(handle.type(), handle.get(), record, state.data(), &native,
                                      Wide(message),
                                      static_cast<SQLSMALLINT>(message.size()), &length);
    // A truncated message still reports its full length. The buffer is resized to that length plus
    // the terminator (700 units become 701) and the same record is asked for again.
    if (result == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
      message.assign(static_cast<std::size_t>(length) + 1, u'\0');
      result = SQLGetDiagRecW(handle.type(), handle.get(), record, state.data(), &native,
                              Wide(message),
                              static_cast<SQLSMALLINT>(message.size()), &length);
    }
    if (!SQL_SUCCEEDED(result)) break;
    // Up to the terminator: some drivers count the length in other units.
    message.resize(std::char_traits<char16_t>::length(message.c_str()));
    while (!message.empty() && (message.back() == u'\n' || message.back() == u' ')) message.pop_back();
    const std::string sqlState =
        Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(state.data()), 5));
    // Only the first record's SQLSTATE becomes the error's state, which is the one LostConnection
    // looks at.
    if (record == 1) diagnostics.state = sqlState;
    if (!diagnostics.text.empty()) diagnostics.text += "; ";
    diagnostics.text += "[" + sqlState + " native=" + std::to_string(native) + "] " + Utf16ToUtf8(message);
  }
  if (diagnostics.text.empty()) diagnostics.text = "the driver gave no diagnostic";
  return diagnostics;
}

bool EOdbcError::LostConnection() const {
  // 08xxx: connection exceptions; 57P01..57P03: PostgreSQL ending the session.
  return state_.rfind("08", 0) == 0 || state_ == "57P01" || state_ == "57P02" || state_ == "57P03";
}

void CheckOdbc(SQLRETURN result, const TOdbcHandle& handle, std::string_view what, std::string_view sql) {
  // SQL_NO_DATA is not treated as a failure here, so callers test for it themselves where it
  // matters, as ReadInto does for the end of the rows.
  if (SQL_SUCCEEDED(result) || result == SQL_NO_DATA) return;
  TOdbcDiagnostics diagnostics = ReadDiagnostics(handle);
  std::string message = "ODBC: " + std::string(what) + ": " + diagnostics.text;
  if (!sql.empty()) message += "\nstatement: " + StatementExcerpt(sql);
  throw EOdbcError(std::move(diagnostics.state), message);
}

}  // namespace host
