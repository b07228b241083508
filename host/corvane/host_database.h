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

enum class Engine { SQLite, PostgreSQL };

// PostgreSQL for "postgresql://" and "postgres://", SQLite for everything else.
Engine EngineOf(std::string_view connectionString);

class HostDatabase {
 public:
  // Throws DatabaseError when the connection library refuses the string.
  explicit HostDatabase(const std::string& connectionString);
  // Closes and frees the connection.
  ~HostDatabase();
  HostDatabase(const HostDatabase&) = delete;
  HostDatabase& operator=(const HostDatabase&) = delete;

  pavline::IDBConnection& Connection() const;
  Engine engine() const { return engine_; }
  const std::string& ConnectionString() const { return connectionString_; }

  // Creates the five tables, the demo configuration and the demo module's
  // tables from the SQL built into the host.  Throws DatabaseError when a
  // statement fails (for instance when the tables exist already).
  void CreateDemoSchema() const;

 private:
  std::string connectionString_;
  Engine engine_;
};

}  // namespace corvane
