/*
 * Wraps the connection library's single configured connection. The constructor configures it, the
 * destructor releases it, Connection fetches it back through GetBaseDBConnection, and
 * CreateDemoSchema runs the built-in scripts chosen by engine.
 */
#include "host/corvane/host_database.h"

#include "host/corvane/embedded_files.h"
#include "abi/zivivodovu.h"

namespace corvane {

HostDatabase::HostDatabase(const std::string& connectionString) : connectionString_(connectionString) {
  if (ZIVIConfigureConnection(connectionString.c_str()) != 0)
    throw DatabaseError("cannot use the connection string \"" + connectionString +
                        "\": give a file path or sqlite:PATH (SQLite), postgresql://HOST:PORT/DATABASE "
                        "(PostgreSQL), or odbc: and an ODBC connection string (odbc:DSN=NAME, "
                        "odbc:Driver={...};KEY=VALUE;...)");
}

Engine HostDatabase::engine() const {
  const std::string_view text = connectionString_;
  if (text.starts_with("postgresql://") || text.starts_with("postgres://")) return Engine::PostgreSQL;
  // Anything other than the two PostgreSQL schemes or "odbc:" counts as SQLite, a bare file path
  // included.
  if (!text.starts_with("odbc:")) return Engine::SQLite;
  // Only SQLite knows this function.
  try {
    pavline::TDBResult version;
    // The result is discarded; success alone decides, and any EDatabaseError, whatever its cause,
    // answers PostgreSQL.
    Connection().Query("select sqlite_version()", version);
    return Engine::SQLite;
  } catch (const pavline::EDatabaseError&) {
    return Engine::PostgreSQL;
  }
}

HostDatabase::~HostDatabase() { ZIVIReleaseConnection(); }

pavline::IDBConnection& HostDatabase::Connection() const {
  auto* connection = static_cast<pavline::IDBConnection*>(GetBaseDBConnection());
  if (connection == nullptr) throw DatabaseError("the host has no database connection");
  return *connection;
}

void HostDatabase::CreateDemoSchema() const {
  const char* tables = engine() == Engine::PostgreSQL ? "postgres.sql" : "sqlite.sql";
  // Runs the scripts in this order and stops at the first failing one, naming it in the
  // DatabaseError; scripts already run stay applied.
  for (const char* script : {tables, "demo.sql", "demo_module.sql"}) {
    try {
      Connection().Execute(EmbeddedFileText(script));
    } catch (const pavline::EDatabaseError& failure) {
      throw DatabaseError(std::string(script) + ": " + failure.what());
    }
  }
}

}  // namespace corvane
