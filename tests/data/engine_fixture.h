// Runs a test once per database engine, each time on a fresh database with the
// five tables.  PostgreSQL runs only when the test command started a server.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/test_database.h"

namespace pvtest {

class EngineTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::PostgreSQL && !TestDatabase::PostgresUri()) {
      GTEST_SKIP() << "PAVLINE_PG_URI is not set (run under scripts/with-postgres.sh)";
    }
    database_ = std::make_unique<TestDatabase>(GetParam());
  }
  void TearDown() override { database_.reset(); }

  bool IsPostgres() const { return GetParam() == Engine::PostgreSQL; }
  TestDatabase& Database() { return *database_; }
  pavline::IDBConnection& Connection() { return database_->Connection(); }

 private:
  std::unique_ptr<TestDatabase> database_;
};

inline std::string EngineParamName(const ::testing::TestParamInfo<Engine>& info) {
  return EngineName(info.param);
}

}  // namespace pvtest

#define PVTEST_ALL_ENGINES(suite)                                                                     \
  INSTANTIATE_TEST_SUITE_P(Engines, suite,                                                          \
                           ::testing::Values(::pvtest::Engine::SQLite, ::pvtest::Engine::PostgreSQL), \
                           ::pvtest::EngineParamName)
