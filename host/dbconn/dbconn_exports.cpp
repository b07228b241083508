// The exports of libZIVIVodOVU.so: the process's one host connection.
#include <memory>

#include "host/dbconn/connection_string.h"
#include "host/dbconn/sqlite_connection.h"
#include "abi/zivivodovu.h"
#ifdef PAVLINE_HAVE_POSTGRES
#include "host/dbconn/postgres_connection.h"
#endif
#ifdef PAVLINE_HAVE_ODBC
#include "host/dbconn/odbc_connection.h"
#endif

namespace host {
namespace {

// The host's connection is process-wide by nature: every module that asks for
// it must get the same object.
std::unique_ptr<THostConnection>& ProcessConnection() {
  // Starts empty, so GetBaseDBConnection answers null until a configuration succeeds.
  static std::unique_ptr<THostConnection> connection;
  return connection;
}

std::unique_ptr<THostConnection> MakeConnection(const TConnectionSettings& settings) {
  switch (settings.engine) {
    case TDBEngine::SQLite:
      return std::make_unique<TSQLiteConnection>(settings.target);
    case TDBEngine::PostgreSQL:
#ifdef PAVLINE_HAVE_POSTGRES
      if (TPostgresConnection::IsValidURI(settings.target)) {
        return std::make_unique<TPostgresConnection>(settings.target);
      }
#endif
      // Also reached in builds without PostgreSQL support: the string parses, but no connection is
      // made.
      return nullptr;
    case TDBEngine::Odbc:
#ifdef PAVLINE_HAVE_ODBC
      if (auto attributes = ParseOdbcConnectionString(settings.target)) {
        return std::make_unique<TOdbcConnection>(settings.target, std::move(*attributes));
      }
#endif
      return nullptr;
  }
  // Reached only for a value outside the enum.
  return nullptr;
}

}  // namespace
}  // namespace host

extern "C" ZIVI_API void* GetBaseDBConnection(void) {
  // Ownership stays with the process slot; a later configure or release destroys the object behind
  // this pointer.
  pavline::IDBConnection* connection = host::ProcessConnection().get();
  return connection;
}

extern "C" ZIVI_API int ZIVIConfigureConnection(const char* connectionString) {
  if (!connectionString) return -1;
  try {
    auto settings = host::ParseConnectionString(connectionString);
    if (!settings) return -1;
    auto connection = host::MakeConnection(*settings);
    if (!connection) return -1;
    // Only a fully made connection replaces the old one, which is destroyed here; any failure
    // above leaves the previous connection in place.
    host::ProcessConnection() = std::move(connection);
    return 0;
  } catch (...) {  // nothing may cross the C boundary
    return -1;
  }
}

// Later GetBaseDBConnection calls answer null until a connection is configured again.
extern "C" ZIVI_API void ZIVIReleaseConnection(void) { host::ProcessConnection().reset(); }
