// The eight statements, composed by the library's own code, on both engines,
// with fixtures that tell a wrong composition or a wrong join apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/adoquery.h"
#include "data/sqltext.h"
#include "tests/support/config_rows.h"
#include "tests/support/engine_test.h"
#include "tests/support/form_id.h"

namespace {

using pavline::TADOQuery;
using pvtest::EngineTest;

class StatementTest : public pvtest::EngineQueryTest {
 protected:
  // One column of every row, joined with '|'.
  std::string Column(const std::string& sql, const char* column) {
    auto& query = Open(sql);
    std::string values;
    for (; !query.Eof(); query.Next()) {
      if (!values.empty()) values += '|';
      values += query.FieldByName(column).AsString();
    }
    return values;
  }

  void AddFunction(const std::string& id, const std::string& type, const std::string& name, int index,
                   int validated, const std::string& appID, int param) {
    pvtest::InsertFunction(Database(), {id, type, name, index, index + 10, validated, appID, param});
  }

  void Assign(const std::string& fcID, const std::string& type, const std::string& caption, int index, int visible,
              int isExecute) {
    pvtest::InsertAssignment(Database(), {fcID, type, caption, index, visible, index * 2, isExecute});
  }
};

// S1: only assignments with a matching function, separators included, visible
// ones only, in mmIndex order; other types' entries never.
TEST_P(StatementTest, MenuListsVisibleAssignmentsThatHaveAFunctionInMenuOrder) {
  AddFunction("F_OPEN", "M", "open", 1, 0, "APP_OPEN", 101);
  AddFunction("F_SEP", "M", "-", 2, 0, "APP_SEP", 0);
  AddFunction("F_HIDDEN", "M", "hidden", 3, 0, "APP_HIDDEN", 103);
  AddFunction("F_OTHER", "M", "other", 4, 0, "APP_OTHER", 104);
  AddFunction("F_UNUSED", "M", "unused", 5, 0, "APP_UNUSED", 105);
  Assign("F_OPEN", "T", "Open", 3, -1, -1);
  Assign("F_SEP", "T", "-", 2, -1, 0);
  Assign("F_HIDDEN", "T", "Hidden", 1, 0, 0);
  Assign("F_MISSING", "T", "No function", 0, -1, 0);
  Assign("F_MISSING", "T", "-", 6, -1, 0);  // not even as a separator
  Assign("F_SEP", "T", "-", 5, 1, 0);  // any value but 0 shows the entry
  Assign("F_OTHER", "T2", "Other type", 4, -1, 0);

  auto& menu = Open(pavline::MenuQuerySQL("T"));
  struct Entry {
    std::string caption, appID;
    int param, image;
  };
  const std::vector<Entry> expected = {
      {"-", "APP_SEP", 0, 4}, {"Open", "APP_OPEN", 101, 6}, {"-", "APP_SEP", 0, 10}};
  ASSERT_EQ(menu.RecordCount(), static_cast<int>(expected.size()));
  for (const Entry& entry : expected) {
    ASSERT_FALSE(menu.Eof());
    EXPECT_EQ(menu.FieldByName("mmCaption").AsString(), entry.caption);
    EXPECT_EQ(menu.FieldByName("fcAppID").AsString(), entry.appID);
    EXPECT_EQ(menu.FieldByName("fcParam").AsInteger(), entry.param);
    EXPECT_EQ(menu.FieldByName("mmImageIndex").AsInteger(), entry.image);
    menu.Next();
  }
  EXPECT_TRUE(menu.Eof());

  EXPECT_TRUE(Open(pavline::MenuQuerySQL("T3")).IsEmpty());
}

// S2: keeps an execute assignment whose function is missing, read as empty
// application and parameter 0; only the type's execute assignments.
TEST_P(StatementTest, ExecuteQueryKeepsAnAssignmentWithoutAFunction) {
  AddFunction("F_RUN", "M", "run", 1, 0, "APP_RUN", 201);
  Assign("F_GONE", "T_LOST", "Lost", 1, -1, -1);
  Assign("F_RUN", "T_LOST", "Not executed", 2, -1, 0);
  Assign("F_RUN", "T_OK", "Run", 1, 0, -1);  // hidden from the menu, still executed
  Assign("F_RUN", "T_OK", "Run too", 2, -1, 1);

  auto& lost = Open(pavline::ExecuteQuerySQL("T_LOST"));
  ASSERT_EQ(lost.RecordCount(), 1);
  EXPECT_EQ(lost.FieldByName("mmCaption").AsString(), "Lost");
  EXPECT_EQ(lost.FieldByName("fcAppID").AsString(), "");
  EXPECT_EQ(lost.FieldByName("fcParam").AsInteger(), 0);

  auto& ok = Open(pavline::ExecuteQuerySQL("T_OK"));
  ASSERT_EQ(ok.RecordCount(), 1);
  EXPECT_EQ(ok.FieldByName("fcAppID").AsString(), "APP_RUN");
  EXPECT_EQ(ok.FieldByName("fcParam").AsInteger(), 201);

  EXPECT_TRUE(Open(pavline::ExecuteQuerySQL("")).IsEmpty());
  EXPECT_EQ(Open(pavline::MenuQuerySQL("T_LOST")).FieldByName("mmCaption").AsString(), "Not executed");
}

TEST_P(StatementTest, NodeTypeQueryReadsTheTypeName) {
  Database().Exec("insert into CV_PVNodeTypeInfo (ntiTypeID, ntiTypeName) values "
                  "('PV_VERO_GHSJFF', '已验证审计方法'), ('PV_VERO_GHSJFFX', 'wrong')");
  EXPECT_EQ(Open(pavline::NodeTypeQuerySQL("PV_VERO_GHSJFF")).FieldByName("ntiTypeName").AsString(),
            "已验证审计方法");
  // An unknown type gives no row, read as an empty name.
  auto& unknown = Open(pavline::NodeTypeQuerySQL("NOPE"));
  EXPECT_TRUE(unknown.IsEmpty());
  EXPECT_EQ(unknown.FieldByName("ntiTypeName").AsString(), "");
}

// S4: validated functions whose type begins with the code, in fcIndex order.
// The underscores of the pattern match any character.  Letter case: SQLite's
// LIKE ignores the case of ASCII letters, PostgreSQL's LIKE does not.
TEST_P(StatementTest, AuditFunctionQueryListsValidatedFunctionsByPrefix) {
  AddFunction("A3", "PV_VERO_GHSJFF01", "third", 30, -1, "X", 0);
  AddFunction("A1", "PV_VERO_GHSJFF", "first", 10, -1, "X", 0);
  AddFunction("A2", "PVXVERO-GHSJFF02", "wildcards", 20, -1, "X", 0);
  AddFunction("A4", "pv_vero_ghsjff04", "lower case", 40, -1, "X", 0);
  AddFunction("N1", "PV_VERO_GHSJFF05", "not validated", 5, 0, "X", 0);
  AddFunction("N2", "PV_VERO_GHSJFF06", "validated is -1 only", 6, 1, "X", 0);
  AddFunction("N3", "XPV_VERO_GHSJFF07", "prefix only", 7, -1, "X", 0);
  AddFunction("N4", "PV_VERO_GHSJF", "too short", 8, -1, "X", 0);

  const std::string expected = IsPostgres() ? "A1|A2|A3" : "A1|A2|A3|A4";
  EXPECT_EQ(Column(pavline::AuditFuncQuerySQL("PV_VERO_GHSJFF"), "fcID"), expected);
  auto& rows = Open(pavline::AuditFuncQuerySQL("PV_VERO_GHSJFF"));
  EXPECT_EQ(rows.FieldByName("fcType").AsString(), "PV_VERO_GHSJFF");
  EXPECT_EQ(rows.FieldByName("fcName").AsString(), "first");
  EXPECT_EQ(rows.FieldByName("fcImageIndex").AsInteger(), 20);
}

// S5: only functions bound to the form.
TEST_P(StatementTest, BindingQueryReturnsOnlyFunctionsBoundToTheForm) {
  AddFunction("TREE_A", "DEMO_TREE", "a", 1, 0, "APP_A", 110);
  AddFunction("TREE_B", "DEMO_TREE", "b", 2, 0, "APP_B", 120);
  AddFunction("TREE_C", "DEMO_TREE", "c", 3, 0, "APP_C", 130);
  Database().Exec("insert into CV_PVUniformIntf (pvuiAppfcID, frmID) values ('TREE_B', 11), ('TREE_C', 12), "
                  "('TREE_GONE', 13)");
  auto& bound = Open(pavline::BindingQuerySQL(pvtest::Form("11")));
  ASSERT_EQ(bound.RecordCount(), 1);
  EXPECT_EQ(bound.FieldByName("fcAppID").AsString(), "APP_B");
  EXPECT_EQ(bound.FieldByName("fcParam").AsInteger(), 120);
  EXPECT_EQ(Column(pavline::BindingQuerySQL(pvtest::Form("012")), "fcAppID"), "APP_C");
  EXPECT_TRUE(Open(pavline::BindingQuerySQL(pvtest::Form("13"))).IsEmpty());  // bound to a function that does not exist
  EXPECT_TRUE(Open(pavline::BindingQuerySQL(pvtest::Form("99"))).IsEmpty());
}

// S6, S7, S8: save and restore of a form's tree state.
TEST_P(StatementTest, TreeStateIsWrittenReadAndReplacedPerForm) {
  Exec(pavline::TreeStateInsertSQL(pvtest::Form("13"), "001", true, false));
  Exec(pavline::TreeStateInsertSQL(pvtest::Form("12"), "001", false, false));
  Exec(pavline::TreeStateInsertSQL(pvtest::Form("12"), "002003", true, true));
  Exec(pavline::TreeStateInsertSQL(pvtest::Form("12"), "002", true, false));

  auto& state = Open(pavline::TreeStateQuerySQL(pvtest::Form("12")));
  EXPECT_EQ(state.RecordCount(), 3);
  ASSERT_TRUE(state.Locate("NodeID", "002003"));
  EXPECT_EQ(state.FieldByName("NodeState").AsInteger(), 1);
  EXPECT_TRUE(state.FieldByName("NodeActive").AsBoolean());
  ASSERT_TRUE(state.Locate("NodeID", "001"));
  EXPECT_EQ(state.FieldByName("NodeState").AsInteger(), 0);
  EXPECT_FALSE(state.FieldByName("NodeActive").AsBoolean());
  EXPECT_FALSE(state.Locate("NodeID", "003"));

  // The delete takes the form ID as given; 012 is form 12.  Other forms stay.
  Exec(pavline::TreeStateDeleteSQL(pvtest::Form("012")));
  EXPECT_TRUE(Open(pavline::TreeStateQuerySQL(pvtest::Form("12"))).IsEmpty());
  EXPECT_EQ(Column(pavline::TreeStateQuerySQL(pvtest::Form("13")), "NodeID"), "001");

  // A key with a quote is stored and found whole.
  Exec(pavline::TreeStateInsertSQL(pvtest::Form("12"), "0'1", false, true));
  EXPECT_TRUE(Open(pavline::TreeStateQuerySQL(pvtest::Form("12"))).Locate("NodeID", "0'1"));
}

// A type code with a single quote is sent with the quote doubled and finds its rows.
TEST_P(StatementTest, ATypeCodeWithAQuoteFindsItsRows) {
  const std::string type = "O'Brien''s";
  AddFunction("F_Q", "Q", "quoted", 1, 0, "APP_Q", 7);
  Assign("F_Q", type, "Quoted", 1, -1, -1);
  Assign("F_Q", "O", "Cut at the quote", 1, -1, -1);
  Database().Exec("insert into CV_PVNodeTypeInfo (ntiTypeID, ntiTypeName) values (" + pavline::QuotedStr(type) +
                  ", 'quoted type')");
  AddFunction("F_QA", type + "01", "audit", 1, -1, "APP_Q", 8);

  EXPECT_EQ(Column(pavline::MenuQuerySQL(type), "mmCaption"), "Quoted");
  EXPECT_EQ(Column(pavline::ExecuteQuerySQL(type), "fcParam"), "7");
  EXPECT_EQ(Column(pavline::NodeTypeQuerySQL(type), "ntiTypeName"), "quoted type");
  EXPECT_EQ(Column(pavline::AuditFuncQuerySQL(type), "fcID"), "F_QA");
}

PVTEST_ALL_ENGINES(StatementTest);

}  // namespace
