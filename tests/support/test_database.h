// A real database for tests: a fresh SQLite file, or a fresh schema on the
// PostgreSQL server that the test command started (PAVLINE_PG_URI), with the
// five tables created from schema/ and configured as the host's connection,
// through the engine's own client library or through ODBC.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "abi/connection.h"

namespace pvtest {

// The host connection's engines: SQLite's and libpq's own, and ODBC to each
// database through its driver.
enum class Engine { SQLite, PostgreSQL, SQLiteOdbc, PostgreSQLOdbc };
// The database behind an engine, which decides the SQL a test writes.
enum class Dbms { SQLite, PostgreSQL };

constexpr Dbms DbmsOf(Engine engine) {
  return engine == Engine::PostgreSQL || engine == Engine::PostgreSQLOdbc ? Dbms::PostgreSQL : Dbms::SQLite;
}
constexpr bool ThroughOdbc(Engine engine) { return engine == Engine::SQLiteOdbc || engine == Engine::PostgreSQLOdbc; }

// The engines this build's connection library has: every suite that runs on
// all engines runs on these.
std::vector<Engine> BuiltEngines();
// Of those, the ones that reach `dbms`.
std::vector<Engine> BuiltEnginesOn(Dbms dbms);

const char* EngineName(Engine engine);
// How test names and failure messages show the engine.
inline void PrintTo(Engine engine, std::ostream* out) { *out << EngineName(engine); }

class TestDatabase {
 public:
  // The server tests' URI, or none when no server was started for this run.
  static std::optional<std::string> PostgresUri();
  // The parts of that URI, postgresql://USER@HOST:PORT/DATABASE.
  struct ServerAddress {
    std::string user, host, port, database;
  };
  static ServerAddress PostgresServer();
  // The same server as an ODBC connection string for psqlODBC ("odbc:..."),
  // with `settings` run at every connect when given.
  static std::string PostgresOdbcString(const std::string& settings = {});
  // An SQLite file as an ODBC connection string for the SQLite driver.
  static std::string SQLiteOdbcString(const std::string& path);
  // Whether a case on `engine` can run: PostgreSQL needs the server.  Without
  // one the case skips, unless the run insists on the server
  // (PAVLINE_REQUIRE_POSTGRES=1, as the test presets of the native and asan
  // legs set it): then this throws, and the case fails instead of passing
  // unnoticed as skipped.
  static bool EngineAvailable(Engine engine);

  // Whether the five tables are made, or the database is left empty for a
  // host that makes them itself.
  enum class Tables { Created, None };
  explicit TestDatabase(Engine engine, Tables tables = Tables::Created);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  Engine engine() const { return engine_; }
  bool OnPostgres() const { return DbmsOf(engine_) == Dbms::PostgreSQL; }
  // The host's connection (as GetBaseDBConnection answers it).
  pavline::IDBConnection& Connection() const;
  const std::string& ConnectionString() const { return connectionString_; }

  void Exec(const std::string& sql) const;
  // The single value of a one-row, one-column query, as text ("" for NULL).
  std::string Scalar(const std::string& sql) const;
  long long Count(const std::string& sql) const;

 private:
  Engine engine_;
  std::filesystem::path folder_;
  std::string schemaName_;
  // The server's own database, where the test's schema is made and dropped.
  std::string serverString_;
  std::string connectionString_;
};

// Runs `script` (statements separated by semicolons) on the connection.
void RunSchemaFile(pavline::IDBConnection& connection, const std::filesystem::path& script);

}  // namespace pvtest
