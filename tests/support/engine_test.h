// Runs a test once per database engine, each time on a fresh database with the
// five tables.  PostgreSQL runs only when the test command started a server
// (and fails without one when the run requires it: TestDatabase::EngineAvailable).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/adoquery.h"
#include "gui/component.h"
#include "tests/support/test_database.h"

namespace pvtest {

class EngineTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (!TestDatabase::EngineAvailable(GetParam())) {
      GTEST_SKIP() << "PAVLINE_PG_URI is not set (run under scripts/with-postgres.sh)";
    }
    database_ = std::make_unique<TestDatabase>(GetParam());
  }
  void TearDown() override { database_.reset(); }

  bool IsPostgres() const { return DbmsOf(GetParam()) == Dbms::PostgreSQL; }
  TestDatabase& Database() { return *database_; }
  pavline::IDBConnection& Connection() { return database_->Connection(); }

 private:
  std::unique_ptr<TestDatabase> database_;
};

// A query of the library's kind on the fresh database, run the way the
// library's callers run one: closed and given its text before each statement.
class EngineQueryTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    query_ = new pavline::TADOQuery(&owner_);  // owned and freed by owner_
    query_->SetConnection(&Connection());
  }

  pavline::TADOQuery& Query() { return *query_; }
  pavline::TADOQuery& Open(const std::string& sql) {
    query_->OpenSQL(sql);
    return *query_;
  }
  void Exec(const std::string& sql) { query_->ExecSQL(sql); }

 private:
  gui::TComponent owner_{nullptr};
  pavline::TADOQuery* query_ = nullptr;
};

inline std::string EngineParamName(const ::testing::TestParamInfo<Engine>& info) {
  return EngineName(info.param);
}

}  // namespace pvtest

#define PVTEST_ALL_ENGINES(suite) \
  INSTANTIATE_TEST_SUITE_P(Engines, suite, ::testing::ValuesIn(::pvtest::BuiltEngines()), ::pvtest::EngineParamName)

// For a case only a PostgreSQL server can express, through every engine that
// reaches one; a build with no such engine runs none of them.
#define PVTEST_SERVER_ENGINES(suite)                                                                          \
  GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(suite);                                                       \
  INSTANTIATE_TEST_SUITE_P(Server, suite, ::testing::ValuesIn(::pvtest::BuiltEnginesOn(::pvtest::Dbms::PostgreSQL)), \
                           ::pvtest::EngineParamName)

// For a case only SQLite can express (its columns hold values of any type).
#define PVTEST_SQLITE_ONLY(suite)                                                                       \
  INSTANTIATE_TEST_SUITE_P(SQLiteOnly, suite, ::testing::ValuesIn(::pvtest::BuiltEnginesOn(::pvtest::Dbms::SQLite)), \
                           ::pvtest::EngineParamName)
