// The database connection that the host hands to the library.
//
// The host owns the object behind this interface: it creates, configures and
// frees it, and the library only runs statements over it.  The interface is
// used across shared-library boundaries of one process (built by one compiler),
// so its types keep default visibility wherever they are compiled.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "abi/dbresult.h"
#include "abi/export.h"

namespace pavline {

// Every failure of a connection or a query: a rejected statement, a lost or
// unreachable server, a read that cannot be converted, a missing column.
class PV_SHARED_TYPE EDatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PV_SHARED_TYPE IDBConnection {
 public:
  virtual bool Connected() const = 0;

  // Opens the connection with the settings the host gave it; does nothing when
  // it is open already.
  virtual void Open() = 0;

  // Runs one statement that returns rows and replaces `out` by its columns (named
  // as the engine reports them) and every row.  Opens the connection first when
  // it is not open.
  virtual void Query(std::string_view sql, TDBResult& out) = 0;

  // Runs a statement, or a script of statements, that returns no rows.  Opens
  // the connection first when it is not open.
  virtual void Execute(std::string_view sql) = 0;

  // Atomic work: a savepoint nests inside a transaction the host may have open,
  // and starts one of its own when there is none.  Names are plain identifiers.
  virtual void Savepoint(std::string_view name) = 0;
  virtual void ReleaseSavepoint(std::string_view name) = 0;
  // Undoes the work since the savepoint and releases it.
  virtual void RollbackToSavepoint(std::string_view name) = 0;

  // Serialises one unit of work across every client of the database: holds an
  // exclusive lock on (`space`, `key`) from here to the end of the current
  // transaction, waiting while another client holds it.  Taken inside a
  // savepoint, before the unit's first statement; raises outside a transaction.
  // An engine that lets one client write at a time (SQLite) serialises every
  // writing transaction already: there the lock is its write lock, which the
  // transaction's first write takes.
  virtual void LockUntilTransactionEnds(std::int32_t space, std::int32_t key) = 0;

 protected:
  IDBConnection() = default;
  IDBConnection(const IDBConnection&) = default;
  IDBConnection& operator=(const IDBConnection&) = default;
  ~IDBConnection() = default;
};

}  // namespace pavline
