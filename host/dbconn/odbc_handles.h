// Owners of ODBC handles, and what the driver says about a failure.
#pragma once

#include <string>
#include <string_view>

#include "abi/connection.h"
#include "host/dbconn/odbc_api.h"

namespace host {

// One environment, connection or statement handle, freed with its owner.
class TOdbcHandle {
 public:
  // Allocates a handle of `type` under `parent` (none for an environment).
  TOdbcHandle(SQLSMALLINT type, SQLHANDLE parent);
  ~TOdbcHandle();
  TOdbcHandle(const TOdbcHandle&) = delete;
  TOdbcHandle& operator=(const TOdbcHandle&) = delete;

  SQLSMALLINT type() const { return type_; }
  SQLHANDLE get() const { return handle_; }

 private:
  SQLSMALLINT type_;
  SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// Every diagnostic record of a call that failed: "[SQLSTATE native=N] message",
// joined with "; ".  `state` is the first record's SQLSTATE ("" when the
// driver gave none).
struct TOdbcDiagnostics {
  std::string state;
  std::string text;
};
TOdbcDiagnostics ReadDiagnostics(const TOdbcHandle& handle);

// The failure of an ODBC call, as the connection interface raises it.
class EOdbcError : public pavline::EDatabaseError {
 public:
  EOdbcError(std::string state, const std::string& message)
      : pavline::EDatabaseError(message), state_(std::move(state)) {}
  const std::string& state() const { return state_; }
  // The server or the link to it is gone (SQLSTATE class 08, or the server
  // ending the session), rather than the statement being refused.
  bool LostConnection() const;

 private:
  std::string state_;
};

// Raises the call's failure, worded "ODBC: <what>: <diagnostics>" with the
// statement appended when there is one.  A success with information passes.
void CheckOdbc(SQLRETURN result, const TOdbcHandle& handle, std::string_view what, std::string_view sql = {});

}  // namespace host
