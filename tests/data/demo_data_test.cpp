// The demo data set loads on both engines and gives every statement rows to
// work on, as the demo module and the host's demo expect.
#include <gtest/gtest.h>

#include <string>

#include "data/adoquery.h"
#include "data/sqltext.h"
#include "tests/support/engine_test.h"
#include "tests/support/form_id.h"

namespace {

using pavline::TADOQuery;

class DemoData : public pvtest::EngineQueryTest {
 protected:
  // GTEST_SKIP in the base SetUp returns only from that function, so IsSkipped must be checked
  // before the demo schema is loaded on a connection that was never made.
  void SetUp() override {
    EngineQueryTest::SetUp();
    if (IsSkipped()) return;
    pvtest::RunSchemaFile(Connection(), std::filesystem::path(PAVLINE_SCHEMA_DIR) / "demo.sql");
  }
};

TEST_P(DemoData, BindsTheThreeDemoFormsToTheDemoModule) {
  const struct {
    const char* form;
    int param;
  } forms[] = {{"11", 110}, {"12", 120}, {"13", 130}};
  for (const auto& f : forms) {
    auto& binding = Open(pavline::BindingQuerySQL(pvtest::Form(f.form)));
    ASSERT_EQ(binding.RecordCount(), 1) << f.form;
    EXPECT_EQ(binding.FieldByName("fcAppID").AsString(), "DEMO");
    EXPECT_EQ(binding.FieldByName("fcParam").AsInteger(), f.param);
  }
}

TEST_P(DemoData, GivesEveryDemoTypeAMenuAndMostAnExecuteFunction) {
  const struct {
    const char* type;
    bool hasExecute;
  } types[] = {{"DEMO_QUERY_GROUP", true}, {"DEMO_QUERY", true},         {"DEMO_SUBJECT", true},
               {"DEMO_SUBJECT_ITEM", true}, {"DEMO_AUDIT_GROUP", false}, {"PV_VERO_ASLSTEP", true},
               {"PV_VERO_GHSJFF01", true}};
  for (const auto& t : types) {
    SCOPED_TRACE(t.type);
    auto& menu = Open(pavline::MenuQuerySQL(t.type));
    int separators = 0, entries = 0, lastIndex = -1;
    for (; !menu.Eof(); menu.Next()) {
      const int index = menu.FieldByName("mmIndex").AsInteger();
      // Strictly rising mmIndex shows the menu query returns entries in menu order.
      EXPECT_GT(index, lastIndex);
      lastIndex = index;
      EXPECT_EQ(menu.FieldByName("fcAppID").AsString(), "DEMO");
      (menu.FieldByName("mmCaption").AsString() == "-" ? separators : entries)++;
    }
    EXPECT_GE(entries, 1);
    // PV_VERO_GHSJFF01 is exempt from the one-separator rule; every type needs at least one real
    // entry.
    if (std::string(t.type) != "PV_VERO_GHSJFF01") {
      EXPECT_EQ(separators, 1);
    }

    auto& execute = Open(pavline::ExecuteQuerySQL(t.type));
    // DEMO_AUDIT_GROUP alone has no execute function.
    EXPECT_EQ(execute.RecordCount(), t.hasExecute ? 1 : 0);
    if (t.hasExecute) {
      EXPECT_EQ(execute.FieldByName("fcAppID").AsString(), "DEMO");
    }
  }
}

TEST_P(DemoData, HidesTheHiddenEntries) {
  auto& hidden = Open("select mmCaption, ntiTypeID from CV_PVFuncAssToType where mmvisible = 0");
  ASSERT_GE(hidden.RecordCount(), 2);
  for (; !hidden.Eof(); hidden.Next()) {
    const std::string caption = hidden.FieldByName("mmCaption").AsString();
    const std::string type = hidden.FieldByName("ntiTypeID").AsString();
    // Open reuses the fixture's single query, so menu and hidden are one object and the hidden
    // list is lost here.
    auto& menu = Open(pavline::MenuQuerySQL(type));
    EXPECT_FALSE(menu.Locate("mmCaption", caption)) << type << ": " << caption;
    // The hidden list is read again and the current row found again by its caption, so Next
    // continues from where it was.
    Open("select mmCaption, ntiTypeID from CV_PVFuncAssToType where mmvisible = 0");
    ASSERT_TRUE(hidden.Locate("mmCaption", caption));
  }
}

TEST_P(DemoData, ListsTheValidatedAuditFunctionsUnderTheirTypeName) {
  EXPECT_EQ(Open(pavline::NodeTypeQuerySQL("PV_VERO_GHSJFF")).FieldByName("ntiTypeName").AsString(),
            "已验证审计方法");
  auto& functions = Open(pavline::AuditFuncQuerySQL("PV_VERO_GHSJFF"));
  std::string names;
  // Names are collected in the order the audit function query returns them.
  for (; !functions.Eof(); functions.Next()) names += functions.FieldByName("fcName").AsString() + ";";
  EXPECT_EQ(names, "存货监盘;函证程序;截止测试;");
}

// Instantiates DemoData for SQLite and PostgreSQL.
PVTEST_ALL_ENGINES(DemoData);

}  // namespace
