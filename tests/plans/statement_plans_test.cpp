// The engines' plans for the context menu's and the double-click's statements
// on 10,000 configuration rows (with the statistics a server keeps by itself):
// the double-click finds the type's assignments through the type code's index
// on both engines, and so does the menu on PostgreSQL; every assignment finds
// its function by the function's key.  SQLite 3.40 cannot take the menu's type
// code into its index (the type is filtered on the left side of a right
// join), so there its assignments are scanned: bench/frames measures that.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/sqltext.h"
#include "tests/support/engine_test.h"

namespace pvtest {
namespace {

constexpr int kRows = 10'000;
constexpr const char* kType = "T_500";

struct PlanCase {
  const char* statement;
  Dbms dbms;
  std::vector<std::string> mustShow;
  std::vector<std::string> mustNotShow;
};

std::string Composed(const char* statement) {
  return std::string(statement) == "menu" ? pavline::MenuQuerySQL(kType) : pavline::ExecuteQuerySQL(kType);
}

class StatementPlanTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    const std::string numbers =
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kRows) + ") ";
    Database().Exec(numbers +
                    "insert into CV_PVFuncList (fcID, fcAppID, fcParam) select 'F' || i, 'APP', i from n");
    Database().Exec(numbers +
                    "insert into CV_PVFuncAssToType (fcID, ntiTypeID, mmCaption, mmIndex, mmvisible, IsExecute) "
                    "select 'F' || i, 'T_' || (i / 10), 'entry', i % 10, -1, case when i % 10 = 0 then -1 else 0 end "
                    "from n");
    Database().Exec("analyze");
  }

  // The plan, one line a node, as the engine explains it.
  std::string Plan(const std::string& sql) {
    pavline::TDBResult result;
    Connection().Query((IsPostgres() ? "explain " : "explain query plan ") + sql, result);
    std::string plan;
    for (std::size_t row = 0; row < result.RowCount(); ++row)
      plan += std::string(result.Cell(row, result.ColumnCount() - 1).text) + "\n";
    return plan;
  }
};

TEST_P(StatementPlanTest, LookupsByNodeTypeUseTheIndexes) {
  const std::vector<PlanCase> cases = {
      {"menu", Dbms::PostgreSQL,
       {"Index Scan using ix_cv_pvfuncasstotype_ntitypeid on cv_pvfuncasstotype a",
        "Index Scan using cv_pvfunclist_pkey on cv_pvfunclist b"},
       {"Seq Scan"}},
      {"execute", Dbms::PostgreSQL,
       {"Index Scan using ix_cv_pvfuncasstotype_ntitypeid on cv_pvfuncasstotype a",
        "Index Scan using cv_pvfunclist_pkey on cv_pvfunclist b"},
       {"Seq Scan"}},
      {"menu", Dbms::SQLite, {"SEARCH b USING INDEX sqlite_autoindex_CV_PVFuncList_1 (fcID=?)"}, {}},
      {"execute", Dbms::SQLite,
       {"SEARCH a USING INDEX IX_CV_PVFuncAssToType_ntiTypeID (ntiTypeID=?)",
        "SEARCH b USING INDEX sqlite_autoindex_CV_PVFuncList_1 (fcID=?)"},
       {"SCAN"}},
  };
  for (const PlanCase& c : cases) {
    if (c.dbms != DbmsOf(GetParam())) continue;
    const std::string plan = Plan(Composed(c.statement));
    SCOPED_TRACE(std::string(c.statement) + " statement:\n" + plan);
    for (const std::string& part : c.mustShow) EXPECT_NE(plan.find(part), std::string::npos) << part;
    for (const std::string& part : c.mustNotShow) EXPECT_EQ(plan.find(part), std::string::npos) << part;
  }
}

PVTEST_ALL_ENGINES(StatementPlanTest);

}  // namespace
}  // namespace pvtest
