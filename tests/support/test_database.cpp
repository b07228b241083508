/*
 * Sets up a throwaway database and points the host's connection at it for the duration of a test.
 * On SQLite it makes a fresh temporary folder holding host.db. On PostgreSQL it connects to the
 * server named by PAVLINE_PG_URI, creates a uniquely named schema there, and then reconfigures the
 * connection so its search path points at that schema. The schema script runs only after the last
 * Configure call, so its tables land in the new file or schema. The destructor undoes this in
 * reverse, and Exec, Scalar and Count all go through whatever connection is configured at the
 * time.
 */
#include "tests/support/test_database.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "abi/zivivodovu.h"
#include "os/process.h"
#include "os/temporary_folder.h"

namespace pvtest {
namespace {

// Shared by every TestDatabase in the process; fetch_add gives each call a distinct number, even
// when two threads call at once.
std::atomic<int> g_databaseSerial{0};

std::string UniqueSuffix() {
  // Process id plus serial, so schemas made by parallel test processes on one server never share a
  // name. For example, process 4321's third database gets "4321_2".
  return std::to_string(os::CurrentProcessId()) + "_" + std::to_string(g_databaseSerial.fetch_add(1));
}

pavline::IDBConnection& HostConnection() {
  // Answers whichever connection the last Configure call set up; null means none has been
  // configured.
  auto* connection = static_cast<pavline::IDBConnection*>(GetBaseDBConnection());
  if (connection == nullptr) throw std::runtime_error("no host connection configured");
  return *connection;
}

void Configure(const std::string& connectionString) {
  // Any nonzero answer from the ABI call counts as failure.
  if (ZIVIConfigureConnection(connectionString.c_str()) != 0)
    throw std::runtime_error("cannot configure " + connectionString);
}

std::string WithSearchPath(const std::string& uri, const std::string& schema) {
  const char separator = uri.find('?') == std::string::npos ? '?' : '&';
  return uri + separator + "options=-csearch_path%3D" + schema;
}

}  // namespace

std::vector<Engine> BuiltEngines() {
  // SQLite is always built; build flags add the others, and the two ODBC engines come together
  // under one flag.
  std::vector<Engine> engines{Engine::SQLite};
  if (PVTEST_HAVE_LIBPQ_ENGINE) engines.push_back(Engine::PostgreSQL);
  if (PVTEST_HAVE_ODBC_ENGINE) engines.insert(engines.end(), {Engine::SQLiteOdbc, Engine::PostgreSQLOdbc});
  return engines;
}

std::vector<Engine> BuiltEnginesOn(Dbms dbms) {
  std::vector<Engine> engines;
  // Keeps BuiltEngines' order and filters it by DbmsOf.
  for (Engine engine : BuiltEngines())
    if (DbmsOf(engine) == dbms) engines.push_back(engine);
  return engines;
}

const char* EngineName(Engine engine) {
  switch (engine) {
    case Engine::SQLite:
      return "SQLite";
    case Engine::PostgreSQL:
      return "PostgreSQL";
    case Engine::SQLiteOdbc:
      return "SQLite_ODBC";
    case Engine::PostgreSQLOdbc:
      return "PostgreSQL_ODBC";
  }
  // Reached only for a value outside the four enumerators.
  return "?";
}

std::optional<std::string> TestDatabase::PostgresUri() {
  const char* uri = std::getenv("PAVLINE_PG_URI");
  // An empty variable counts as unset.
  if (uri == nullptr || *uri == '\0') return std::nullopt;
  return std::string(uri);
}

TestDatabase::ServerAddress TestDatabase::PostgresServer() {
  const auto found = PostgresUri();
  if (!found) throw std::runtime_error("PAVLINE_PG_URI is not set");
  const std::string& uri = *found;
  const std::string scheme = "postgresql://";
  // The colon and slash are searched from '@' onward; when '@' is missing, all three searches give
  // npos and the check below throws.
  const std::size_t at = uri.find('@'), colon = uri.find(':', at), slash = uri.find('/', at);
  // rfind with position 0 tests only whether the URI starts with the scheme.
  if (uri.rfind(scheme, 0) != 0 || at == std::string::npos || colon == std::string::npos || slash == std::string::npos)
    throw std::runtime_error("PAVLINE_PG_URI is not postgresql://USER@HOST:PORT/DATABASE: " + uri);
  // With no '?' the database length stays npos, so substr takes the rest of the URI.
  const std::size_t end = uri.find('?', slash);
  return {uri.substr(scheme.size(), at - scheme.size()), uri.substr(at + 1, colon - at - 1),
          uri.substr(colon + 1, slash - colon - 1), uri.substr(slash + 1, end == std::string::npos ? end : end - slash - 1)};
}

std::string TestDatabase::PostgresOdbcString(const std::string& settings) {
  const ServerAddress server = PostgresServer();
  std::string text = "odbc:Driver={PostgreSQL Unicode};Server=" + server.host + ";Port=" + server.port +
                     ";Database=" + server.database + ";Uid=" + server.user + ";";
  if (!settings.empty()) text += "ConnSettings={" + settings + "};";
  return text;
}

std::string TestDatabase::SQLiteOdbcString(const std::string& path) {
  // The driver opens the file itself: under Wine it is a Linux library.
  return "odbc:Driver={SQLite3};Database=" + os::SystemPath(path).string() + ";";
}

bool TestDatabase::EngineAvailable(Engine engine) {
  // SQLite engines, and PostgreSQL engines when a URI is set, can always run.
  if (DbmsOf(engine) != Dbms::PostgreSQL || PostgresUri()) return true;
  const char* required = std::getenv("PAVLINE_REQUIRE_POSTGRES");
  // Only the exact value "1" makes a missing server an error.
  if (required != nullptr && std::string(required) == "1")
    throw std::runtime_error("PAVLINE_REQUIRE_POSTGRES=1 but PAVLINE_PG_URI names no server "
                             "(run under scripts/with-postgres.sh)");
  return false;
}

void RunSchemaFile(pavline::IDBConnection& connection, const std::filesystem::path& script) {
  std::ifstream file(script);
  if (!file) throw std::runtime_error("cannot read " + script.string());
  std::stringstream text;
  text << file.rdbuf();
  // The whole file goes in one Execute call, so the connection must accept several statements at
  // once.
  connection.Execute(text.str());
}

TestDatabase::TestDatabase(Engine engine, Tables tables) : engine_(engine) {
  const std::filesystem::path schemaDir = PAVLINE_SCHEMA_DIR;
  if (DbmsOf(engine) == Dbms::SQLite) {
    // A folder of its own, never one a crashed run left behind under a reused pid.
    folder_ = os::TemporaryFolder("pavline_test").Release();
    const std::string file = (folder_ / "host.db").string();
    connectionString_ = engine == Engine::SQLite ? "sqlite:" + file : SQLiteOdbcString(file);
    // Must come before RunSchemaFile, because HostConnection answers whatever was configured last.
    Configure(connectionString_);
    if (tables == Tables::Created) RunSchemaFile(HostConnection(), schemaDir / "sqlite.sql");
  } else {
    const auto uri = PostgresUri();
    if (!uri) throw std::runtime_error("PAVLINE_PG_URI is not set");
    schemaName_ = "pvtest_" + UniqueSuffix();
    serverString_ = engine == Engine::PostgreSQL ? *uri : PostgresOdbcString();
    // The schema has to exist before a connection whose search path names it, so this first
    // connects with the server's plain string.
    Configure(serverString_);
    HostConnection().Execute("create schema " + schemaName_);
    connectionString_ = engine == Engine::PostgreSQL ? WithSearchPath(*uri, schemaName_)
                                                     : PostgresOdbcString("set search_path to " + schemaName_);
    // From here on, HostConnection reaches the new schema, and the schema script creates its
    // tables there.
    Configure(connectionString_);
    if (tables == Tables::Created) RunSchemaFile(HostConnection(), schemaDir / "postgres.sql");
  }
}

TestDatabase::~TestDatabase() {
  try {
    // Switches back to the plain server string that created the schema, then drops it with
    // cascade, which removes its tables as well.
    if (OnPostgres()) {
      Configure(serverString_);
      HostConnection().Execute("drop schema " + schemaName_ + " cascade");
    }
  } catch (...) {
    // A server that went away takes the schema with it when the cluster stops.
  }
  // Runs whether or not the drop succeeded.
  ZIVIReleaseConnection();
  // The error_code overload keeps remove_all from throwing inside the destructor.
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

pavline::IDBConnection& TestDatabase::Connection() const { return HostConnection(); }

void TestDatabase::Exec(const std::string& sql) const { HostConnection().Execute(sql); }

std::string TestDatabase::Scalar(const std::string& sql) const {
  pavline::TDBResult result;
  HostConnection().Query(sql, result);
  // Zero rows counts as an error too, not as NULL.
  if (result.RowCount() != 1 || result.ColumnCount() != 1)
    throw std::runtime_error("not a single value: " + sql);
  const pavline::TDBValue value = result.Cell(0, 0);
  switch (value.kind) {
    case pavline::TDBValue::Kind::Null:
      // NULL and empty text both come back as "".
      return "";
    case pavline::TDBValue::Kind::Integer:
      return std::to_string(value.integer);
    case pavline::TDBValue::Kind::Real:
      // std::to_string keeps six decimals, so 2.5 becomes "2.500000".
      return std::to_string(value.real);
    case pavline::TDBValue::Kind::Text:
      return std::string(value.text);
  }
  return "";
}

// stoll throws when the value was NULL (""); a real "3.000000" parses as 3.
long long TestDatabase::Count(const std::string& sql) const { return std::stoll(Scalar(sql)); }

}  // namespace pvtest
