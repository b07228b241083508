/*
 * Checks the library's SQL text helpers without a database: QuotedStr's quoting, the exact text of
 * each statement composer, and TFormID::Parse. The statement cases pin spacing and letter case
 * character for character, so any edit to a composer's template fails here. Form IDs come through
 * pvtest::Form, and the cases show two uses of one ID: S5, S7 and S8 embed the digits as written,
 * while S6 embeds the parsed value, so "007" gives "= 007" in the delete but "= 7" in the restore.
 */
#include "data/sqltext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/form_id.h"

namespace {

TEST(QuotedStr, EnclosesInSingleQuotesAndDoublesInnerOnes) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  // The rule is to enclose the text and double each inner quote: "'" becomes four quotes and ""
  // becomes two. Double quotes and non-ASCII bytes pass through unchanged.
  const Case cases[] = {
      {"", "''"},
      {"abc", "'abc'"},
      {"O'Brien", "'O''Brien'"},
      {"'", "''''"},
      {"''", "''''''"},
      {"a'b'c", "'a''b''c'"},
      {"\"double\"", "'\"double\"'"},
      {"科目'余额", "'科目''余额'"},
  };
  // The input text labels the failure, so a broken case is named in the output.
  for (const Case& c : cases) EXPECT_EQ(pavline::QuotedStr(c.text), c.quoted) << c.text;
}

// The exact texts the host's database receives, spacing included.
TEST(StatementText, MatchesTheStatementTable) {
  using namespace pavline;
  struct Case {
    const char* label;
    // Each case holds a lambda so the composer runs only inside the loop below, against its own
    // expected text.
    std::function<std::string()> compose;
    std::string expected;
  };
  // The double spaces after "right join" and before "fctype" belong to the expected texts. S4
  // doubles quotes before adding '%' inside the literal, so "X'" yields 'X''%'.
  const Case cases[] = {
      {"S1 menu", [] { return MenuQuerySQL("DEMO_QUERY"); },
       "select a.*, b.* from CV_PVFuncAssToType as a right join  CV_PVFuncList as b on a.fcID = b.fcID "
       "where a.ntiTypeID ='DEMO_QUERY' and a.mmvisible <> 0 order by a.mmIndex"},
      {"S1 quote in type", [] { return MenuQuerySQL("A'B"); },
       "select a.*, b.* from CV_PVFuncAssToType as a right join  CV_PVFuncList as b on a.fcID = b.fcID "
       "where a.ntiTypeID ='A''B' and a.mmvisible <> 0 order by a.mmIndex"},
      {"S2 execute", [] { return ExecuteQuerySQL("DEMO_QUERY"); },
       "Select a.*, b.* from CV_PVFuncAssToType as a left join CV_PVFuncList as b on a.fcID = b.fcID "
       "where a.ntiTypeID = 'DEMO_QUERY' and a.IsExecute = -1"},
      {"S2 empty type", [] { return ExecuteQuerySQL(""); },
       "Select a.*, b.* from CV_PVFuncAssToType as a left join CV_PVFuncList as b on a.fcID = b.fcID "
       "where a.ntiTypeID = '' and a.IsExecute = -1"},
      {"S3 node type", [] { return NodeTypeQuerySQL("PV_VERO_GHSJFF"); },
       "Select * from CV_PVNodeTypeInfo where ntiTypeID = 'PV_VERO_GHSJFF'"},
      {"S4 audit functions", [] { return AuditFuncQuerySQL("PV_VERO_GHSJFF"); },
       "select * from CV_PVFuncList where fcValidated = -1 and  fctype like 'PV_VERO_GHSJFF%' order by fcIndex"},
      {"S4 quote in code", [] { return AuditFuncQuerySQL("X'"); },
       "select * from CV_PVFuncList where fcValidated = -1 and  fctype like 'X''%' order by fcIndex"},
      {"S5 binding", [] { return BindingQuerySQL(pvtest::Form("11")); },
       "Select a.*, b.* from CV_PVFuncList as a left join CV_PVUniformIntf as b on a.fcID = b.pvuiAppfcID "
       "where b.frmID = 11"},
      {"S5 form ID as given", [] { return BindingQuerySQL(pvtest::Form("007")); },
       "Select a.*, b.* from CV_PVFuncList as a left join CV_PVUniformIntf as b on a.fcID = b.pvuiAppfcID "
       "where b.frmID = 007"},
      {"S6 restore", [] { return TreeStateQuerySQL(pvtest::Form("12")); }, "select * from CV_PVTreeState where frmID= 12"},
      {"S6 the number, not the digits", [] { return TreeStateQuerySQL(pvtest::Form("007")); },
       "select * from CV_PVTreeState where frmID= 7"},
      {"S6 largest", [] { return TreeStateQuerySQL(pvtest::Form("2147483647")); },
       "select * from CV_PVTreeState where frmID= 2147483647"},
      {"S7 delete", [] { return TreeStateDeleteSQL(pvtest::Form("12")); }, "Delete from CV_PVTreeState where frmID =12"},
      {"S7 form ID as given", [] { return TreeStateDeleteSQL(pvtest::Form("007")); },
       "Delete from CV_PVTreeState where frmID =007"},
      {"S8 expanded", [] { return TreeStateInsertSQL(pvtest::Form("12"), "002003", true, false); },
       "Insert into CV_PVTreeState (frmID, NodeID, NodeState, NodeActive) Values(12,'002003',1,0)"},
      {"S8 selected", [] { return TreeStateInsertSQL(pvtest::Form("7"), "001", false, true); },
       "Insert into CV_PVTreeState (frmID, NodeID, NodeState, NodeActive) Values(7,'001',0,1)"},
      {"S8 quote in key", [] { return TreeStateInsertSQL(pvtest::Form("07"), "0'1", true, true); },
       "Insert into CV_PVTreeState (frmID, NodeID, NodeState, NodeActive) Values(07,'0''1',1,1)"},
  };
  // The label, not the long SQL, identifies which case differs.
  for (const Case& c : cases) EXPECT_EQ(c.compose(), c.expected) << c.label;
}

// A form ID is read once: the digits as the host wrote them, and their value.
TEST(FormID, KeepsTheHostsDigitsAndTheirValueAndRefusesEverythingElse) {
  struct Case {
    const char* text;
    bool valid;
    // Checked only for accepted inputs; refused rows carry 0 as filler.
    std::int32_t number;
  };
  // Only plain decimal digits within int32 are accepted. Signs, spaces on either side, the empty
  // string, hex, 2147483648 (one past the int32 maximum) and SQL fragments are all refused, while
  // leading zeros are kept.
  const Case cases[] = {
      {"12", true, 12},          {"007", true, 7},        {"0", true, 0},          {"2147483647", true, 2147483647},
      {"-7", false, 0},          {"+7", false, 0},        {"", false, 0},          {" 7", false, 0},
      {"7 ", false, 0},          {"2147483648", false, 0}, {"0x7", false, 0},       {"1 or 1=1", false, 0},
  };
  for (const Case& c : cases) {
    const auto formID = pavline::TFormID::Parse(c.text);
    // ASSERT stops at the first case whose acceptance differs, before the optional would be
    // dereferenced.
    ASSERT_EQ(formID.has_value(), c.valid) << c.text;
    // A refused input has no value, so its accessors are skipped.
    if (!formID) continue;
    // Text gives back the input exactly, leading zeros included, while Number gives its value.
    EXPECT_EQ(formID->Text(), c.text);
    EXPECT_EQ(formID->Number(), c.number) << c.text;
  }
}

}  // namespace
