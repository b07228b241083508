#include "host/corvane/host_database.h"

#include "host/corvane/embedded_files.h"
#include "abi/zivivodovu.h"

namespace corvane {

Engine EngineOf(std::string_view connectionString) {
  return connectionString.starts_with("postgresql://") || connectionString.starts_with("postgres://")
             ? Engine::PostgreSQL
             : Engine::SQLite;
}

HostDatabase::HostDatabase(const std::string& connectionString)
    : connectionString_(connectionString), engine_(EngineOf(connectionString)) {
  if (ZIVIConfigureConnection(connectionString.c_str()) != 0)
    throw DatabaseError("cannot use the connection string \"" + connectionString + "\"");
}

HostDatabase::~HostDatabase() { ZIVIReleaseConnection(); }

pavline::IDBConnection& HostDatabase::Connection() const {
  auto* connection = static_cast<pavline::IDBConnection*>(GetBaseDBConnection());
  if (connection == nullptr) throw DatabaseError("the host has no database connection");
  return *connection;
}

void HostDatabase::CreateDemoSchema() const {
  const char* tables = engine_ == Engine::PostgreSQL ? "postgres.sql" : "sqlite.sql";
  for (const char* script : {tables, "demo.sql", "demo_module.sql"}) {
    try {
      Connection().Execute(EmbeddedFileText(script));
    } catch (const pavline::EDatabaseError& failure) {
      throw DatabaseError(std::string(script) + ": " + failure.what());
    }
  }
}

}  // namespace corvane
