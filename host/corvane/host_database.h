// The host's database connection, configured in the host's connection library
// (libZIVIVodOVU.so) for the life of the object; the library fetches it from
// there with GetBaseDBConnection.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "abi/connection.h"

namespace corvane {

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The database behind the connection, which decides the tables' script.
enum class Engine { SQLite, PostgreSQL };

class HostDatabase {
 public:
  // Throws DatabaseError, naming the forms it takes, when the connection
  // library refuses the string.
  explicit HostDatabase(const std::string& connectionString);
  // Closes and frees the connection.
  ~HostDatabase();
  HostDatabase(const HostDatabase&) = delete;
  HostDatabase& operator=(const HostDatabase&) = delete;

  pavline::IDBConnection& Connection() const;
  // From the string's scheme; behind "odbc:" the database is asked.
  Engine engine() const;
  const std::string& ConnectionString() const { return connectionString_; }

  // Creates the five tables, the demo configuration and the demo module's
  // tables from the SQL built into the host.  Throws DatabaseError when a
  // statement fails (for instance when the tables exist already).
  void CreateDemoSchema() const;

 private:
  std::string connectionString_;
};

}  // namespace corvane
