// The tables' script (schema/sqlite.sql, schema/postgres.sql, installed with the
// SDK) runs on a database that already holds the tables: a host may run it at
// every start.  The rows stay as they were and the indexes stay in use.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/adoquery.h"
#include "tests/support/engine_test.h"

namespace {

class TablesScript : public pvtest::EngineQueryTest {
 protected:
  std::filesystem::path Script() const {
    return std::filesystem::path(PAVLINE_SCHEMA_DIR) / (IsPostgres() ? "postgres.sql" : "sqlite.sql");
  }
  int Rows(const std::string& table) {
    return Open("Select count(*) as n from " + table).FieldByName("n").AsInteger();
  }
};

TEST_P(TablesScript, RunsAgainOnADatabaseThatHoldsTheTablesAndKeepsTheirRows) {
  // The fixture ran the script once; the demo data fills every table but the state.
  pvtest::RunSchemaFile(Connection(), std::filesystem::path(PAVLINE_SCHEMA_DIR) / "demo.sql");
  Exec("Insert into CV_PVTreeState (frmID, NodeID, NodeState, NodeActive) values (11, '001', 1, 0)");
  const std::vector<std::string> tables{"CV_PVFuncList", "CV_PVFuncAssToType", "CV_PVNodeTypeInfo",
                                        "CV_PVUniformIntf", "CV_PVTreeState"};
  std::vector<int> before;
  for (const std::string& table : tables) {
    before.push_back(Rows(table));
    EXPECT_GT(before.back(), 0) << table;
  }
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_NO_THROW(pvtest::RunSchemaFile(Connection(), Script()));
    for (std::size_t index = 0; index < tables.size(); ++index) EXPECT_EQ(Rows(tables[index]), before[index]) << tables[index];
  }
  // One index of each indexed table is still there, once.
  const std::string indexes =
      IsPostgres() ? "Select count(*) as n from pg_indexes where schemaname = current_schema() and indexname like 'ix_cv_pv%'"
                   : "Select count(*) as n from sqlite_master where type = 'index' and name like 'IX_CV_PV%'";
  EXPECT_EQ(Open(indexes).FieldByName("n").AsInteger(), 5);
}

PVTEST_ALL_ENGINES(TablesScript);

}  // namespace
