// Restoring and saving the expanded and selected state of a form's tree.
#include "data/sqltext.h"
#include "tests/manager/manager_fixture.h"

namespace pvtest {
namespace {

using TreeStateTest = ManagerTest;

// B and B2 are filled lazily by the module when they first expand.
const std::vector<NodePlan> kLazyTree{
    {"A", "T_A", {{"A1"}, {"A2"}}},
    {"B", "T_B", {{"B1"}, {"B2", "T_B", {{"B2a"}}, true}}, true},
    {"C", "T_C", {{"C1"}, {"C2"}, {"C3"}}},
};

struct SavedRow {
  std::string nodeID;
  int state;
  int active;
  bool operator==(const SavedRow&) const = default;
};

std::vector<SavedRow> SavedRows(const TestDatabase& db, int formID) {
  pavline::TDBResult result;
  db.Connection().Query("select NodeID, NodeState, NodeActive from CV_PVTreeState where frmID = " +
                            std::to_string(formID) + " order by NodeID",
                        result);
  std::vector<SavedRow> rows;
  for (size_t row = 0; row < result.RowCount(); ++row)
    rows.push_back({std::string(result.Cell(row, 0).text), static_cast<int>(result.Cell(row, 1).integer),
                    static_cast<int>(result.Cell(row, 2).integer)});
  return rows;
}

void SaveRow(const TestDatabase& db, int formID, const std::string& key, const std::string& state,
             const std::string& active) {
  db.Exec("insert into CV_PVTreeState (frmID, NodeID, NodeState, NodeActive) values (" + std::to_string(formID) +
          ", '" + key + "', " + state + ", " + active + ")");
}

class TreeStateWithTree : public TreeStateTest {
 protected:
  void SetUp() override {
    TreeStateTest::SetUp();
    if (IsSkipped()) return;
    BindForm(12);
    ModuleFills(kLazyTree);
  }
  gui::TTreeView& Tree() { return Frame("PVFrame_QueryTree12")->TvCommon(); }
};

TEST_P(TreeStateTest, OnlyStateOneExpandsAndRowlessNodesKeepTheirState) {
  BindForm(12);
  // The module leaves B and C expanded; A has a row of 1, B one of 2, C none.
  ModuleFills({{"A", "T_A", {{"A1"}}}, {"B", "T_B", {{"B1"}}, false, true}, {"C", "T_C", {{"C1"}}, false, true}});
  SaveRow(Database(), 12, "001", "1", "0");
  SaveRow(Database(), 12, "002", "2", "0");
  ASSERT_TRUE(Open(110, "12"));
  EXPECT_EQ(Outline(Frame("PVFrame_QueryTree12")->TvCommon()), "A+ A1 B B1 C+ C1");
}

TEST_P(TreeStateWithTree, LazilyFilledChildrenGetTheirOwnStateInTheSameWalk) {
  SaveRow(Database(), 12, "002", "1", "0");        // B: filled on expansion
  SaveRow(Database(), 12, "002002", "1", "0");     // B2: filled on expansion in turn
  SaveRow(Database(), 12, "001002002", "0", "1");  // B2a selected
  ASSERT_TRUE(Open(110, "12"));
  EXPECT_EQ(Outline(Tree()), "A A1 A2 B+ B1 B2+ B2a* C C1 C2 C3");
  // Each lazy expansion called the tree's module with the node's record.
  ASSERT_EQ(module_.calls.size(), 3u);
  EXPECT_EQ(module_.calls[1].text, "1");
  EXPECT_EQ(module_.calls[2].text, "1");
}

TEST_P(TreeStateWithTree, OfTwoActiveRowsTheLaterNodeIsSelected) {
  SaveRow(Database(), 12, "001", "0", "1");
  SaveRow(Database(), 12, "003", "0", "1");
  ASSERT_TRUE(Open(110, "12"));
  EXPECT_EQ(Tree().Selected(), NodeAt(Tree(), {"C"}));
}

TEST_P(TreeStateWithTree, OfTwoRowsForOneKeyTheFirstCounts) {
  SaveRow(Database(), 12, "001", "1", "0");
  SaveRow(Database(), 12, "003", "1", "0");
  SaveRow(Database(), 12, "001", "0", "1");
  ASSERT_TRUE(Open(110, "12"));
  EXPECT_EQ(Outline(Tree()), "A+ A1 A2 B <> C+ C1 C2 C3");
}

TEST_P(TreeStateWithTree, ReentrantModuleCallDuringTheRestoreDoesNotDisturbIt) {
  SaveRow(Database(), 12, "002", "1", "0");
  SaveRow(Database(), 12, "003", "1", "1");
  BindForm(14, "REC", 1, "F_OTHER");
  gui::TPanel* otherPanel = NewPanel("Other");
  auto fill = module_.onCall;
  bool reentered = false;
  module_.onCall = [&](const RecordedCall& call) {
    fill(call);
    if (call.text == "1" && !reentered) {
      reentered = true;  // the module opens and saves another tree from inside its lazy fill
      EXPECT_TRUE(Open(120, "14", otherPanel));
      EXPECT_TRUE(Save("14", otherPanel));
    }
  };
  ASSERT_TRUE(Open(110, "12"));
  EXPECT_TRUE(reentered);
  EXPECT_EQ(Outline(Tree()), "A A1 A2 B+ B1 B2 <> C+* C1 C2 C3");
}

// The restore walks the tree by position while a node stands there: the nodes
// that lazy fills add all get their state, and a fill that only removes its
// placeholder shortens the walk without failing it.
TEST_P(TreeStateTest, TheRestoreVisitsEveryNodeWhateverLazyFillsAddOrRemove) {
  struct Case {
    const char* name;
    std::vector<NodePlan> tree;
    const char* outline;
  };
  const Case cases[] = {
      {"a fill that pushes the last root past the nodes there were at the start",
       {{"A", "T_A", {{"A1"}}}, {"B", "T_B", {{"B1"}, {"B2"}, {"B3"}}, true}, {"C", "T_C", {{"C1"}}}},
       "A A1 B+ B1 B2 B3 C+* C1"},
      {"a fill that only removes its placeholder",
       {{"A", "T_A", {{"A1"}}}, {"B", "T_B", {}, true}, {"C", "T_C", {{"C1"}}}},
       "A A1 B C+* C1"},
  };
  int formID = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++formID;
    BindForm(formID, "REC", 77, "F_TREE" + std::to_string(formID));
    ModuleFills(c.tree);
    SaveRow(Database(), formID, "001", "0", "1");  // A selected first ...
    SaveRow(Database(), formID, "002", "1", "0");  // B filled by the restore
    SaveRow(Database(), formID, "003", "1", "1");  // ... then C, the later node
    const std::string formText = std::to_string(formID);
    ASSERT_TRUE(Open(110, formText.c_str(), NewPanel("P" + formText)));
    EXPECT_EQ(Outline(Frame("PVFrame_QueryTree" + formText)->TvCommon()), c.outline);
  }
}

TEST_P(TreeStateWithTree, ASavedNodeActiveOfZeroUnselectsTheSelectedNode) {
  auto fill = module_.onCall;
  module_.onCall = [fill](const RecordedCall& call) {
    fill(call);
    if (call.textIsNull) {  // the module leaves C selected after its fill
      auto* tree = gui::LiveAs<gui::TTreeView>(call.object);
      tree->SetSelected(NodeAt(*tree, {"C"}));
    }
  };
  SaveRow(Database(), 12, "003", "0", "0");
  ASSERT_TRUE(Open(110, "12"));
  EXPECT_EQ(Tree().Selected(), nullptr);
  EXPECT_EQ(Outline(Tree()), "A A1 A2 B <> C C1 C2 C3");
}

TEST_P(TreeStateTest, ARestoreQueryThatFailsFailsTheOpenOfAFilledTreeOnly) {
  BindForm(12);
  Database().Exec("drop table CV_PVTreeState");
  ASSERT_TRUE(Open(110, "12"));  // the module filled nothing: no node to look up
  ModuleFills({{"A"}});
  EXPECT_FALSE(Open(110, "12"));
  EXPECT_EQ(Outline(Frame("PVFrame_QueryTree12")->TvCommon()), "A");  // filled, then failed
}

TEST_P(TreeStateWithTree, SaveWritesOneRowPerNodeWithPositionalKeys) {
  ASSERT_TRUE(Open(110, "12"));
  NodeAt(Tree(), {"C"})->SetExpanded(true);
  NodeAt(Tree(), {"C", "C3"})->SetSelected(true);
  ASSERT_TRUE(Save("12"));
  // Sorted by key: A 001, A1 001001, B's placeholder 001002, C1 001003, B 002,
  // A2 002001, C2 002003, C 003 (expanded), C3 003003 (selected).
  EXPECT_EQ(SavedRows(Database(), 12), (std::vector<SavedRow>{{"001", 0, 0},
                                                        {"001001", 0, 0},
                                                        {"001002", 0, 0},
                                                        {"001003", 0, 0},
                                                        {"002", 0, 0},
                                                        {"002001", 0, 0},
                                                        {"002003", 0, 0},
                                                        {"003", 1, 0},
                                                        {"003003", 0, 1}}));
  // Saving again leaves the same rows.
  const auto first = SavedRows(Database(), 12);
  ASSERT_TRUE(Save("12"));
  EXPECT_EQ(SavedRows(Database(), 12), first);
}

TEST_P(TreeStateWithTree, RoundTripThroughANewPanel) {
  ASSERT_TRUE(Open(110, "12"));
  NodeAt(Tree(), {"B"})->SetExpanded(true);
  NodeAt(Tree(), {"B", "B2"})->SetExpanded(true);
  NodeAt(Tree(), {"B", "B2", "B2a"})->SetSelected(true);
  const std::string before = Outline(Tree());
  ASSERT_TRUE(Save("12"));
  ReleaseTree(Tree());
  delete panel_;  // the frame goes with its panel
  ASSERT_EQ(Frame("PVFrame_QueryTree12"), nullptr);

  gui::TPanel* reopened = NewPanel("Reopened");
  ASSERT_TRUE(Open(110, "12", reopened));
  EXPECT_EQ(Outline(Tree()), before);
  EXPECT_EQ(before, "A A1 A2 B+ B1 B2+ B2a* C C1 C2 C3");
}

TEST_P(TreeStateTest, EmptyTreeRestoresNothingAndSaveOnlyDeletes) {
  BindForm(12);
  SaveRow(Database(), 12, "001", "1", "1");
  ASSERT_TRUE(Open(110, "12"));
  ASSERT_TRUE(Save("12"));
  EXPECT_TRUE(SavedRows(Database(), 12).empty());
}

TEST_P(TreeStateTest, TheThousandthChildHasAFourDigitSegment) {
  BindForm(12);
  std::vector<NodePlan> children(1000);
  for (size_t index = 0; index < children.size(); ++index) children[index].caption = "N" + std::to_string(index + 1);
  ModuleFills({{"Root", "T_ROOT", children}});
  ASSERT_TRUE(Open(110, "12"));
  ASSERT_TRUE(Save("12"));
  EXPECT_EQ(Database().Count("select count(*) from CV_PVTreeState where frmID = 12 and NodeID = '1000001'"), 1);
  EXPECT_EQ(Database().Count("select count(*) from CV_PVTreeState where frmID = 12 and NodeID = '999001'"), 1);
  EXPECT_EQ(Database().Count("select count(*) from CV_PVTreeState where frmID = 12"), 1001);
}

TEST_P(TreeStateTest, SaveWithoutAFrameInThePanelFails) {
  EXPECT_FALSE(Save("12"));
  EXPECT_FALSE(Save("12", NewPanel("Empty")));
}

TEST_P(TreeStateWithTree, HostileFormIDTouchesNoRow) {
  ASSERT_TRUE(Open(110, "12"));
  ASSERT_TRUE(Save("12"));
  const auto rows = SavedRows(Database(), 12);
  for (const char* formID : std::initializer_list<const char*>{"12 or 1=1", "12;delete from CV_PVTreeState", "", "0x0C", nullptr})
    EXPECT_FALSE(Save(formID));
  EXPECT_EQ(SavedRows(Database(), 12), rows);
}

TEST_P(TreeStateWithTree, ASignedFormIDIsRefusedBeforeAnyStatement) {
  ASSERT_TRUE(Open(110, "12"));
  ASSERT_TRUE(Save("12"));
  const auto rows = SavedRows(Database(), 12);
  NodeAt(Tree(), {"C"})->SetExpanded(true);  // a save that ran would change the rows
  for (const char* formID : {"+12", "-12", "+0012"}) EXPECT_FALSE(Save(formID)) << formID;
  EXPECT_EQ(SavedRows(Database(), 12), rows);
}

// The last of several frames in the panel is the one saved.
TEST_P(TreeStateTest, SaveTakesTheLastFrameInThePanel) {
  BindForm(12, "REC", 1, "F_ONE");
  BindForm(14, "REC", 2, "F_TWO");
  module_.onCall = [](const RecordedCall& call) {
    auto* tree = gui::LiveAs<gui::TTreeView>(call.object);
    if (!call.textIsNull || tree == nullptr) return;
    if (call.value == 1)
      AddTree(*tree, nullptr, {{"A"}});
    else
      AddTree(*tree, nullptr, {{"X"}, {"Y", "T_Y", {{"Y1"}}}});
  };
  ASSERT_TRUE(Open(110, "12"));
  ASSERT_TRUE(Open(120, "14"));  // a second frame in the same panel
  ASSERT_EQ(panel_->ControlCount(), 2);
  ASSERT_TRUE(Save("12"));
  EXPECT_EQ(SavedRows(Database(), 12), (std::vector<SavedRow>{{"001", 0, 0}, {"001002", 0, 0}, {"002", 0, 0}}));
}

// A database that rejects one insert in the middle of the save.
void RejectInsertOf(const TestDatabase& db, const std::string& nodeID) {
  if (!db.OnPostgres()) {
    db.Exec("create trigger reject_one before insert on CV_PVTreeState when new.NodeID = '" + nodeID +
            "' begin select raise(abort, 'rejected'); end");
  } else {
    db.Exec("create function reject_one() returns trigger language plpgsql as $$ begin "
            "if new.NodeID = '" + nodeID + "' then raise exception 'rejected'; end if; return new; end $$");
    db.Exec("create trigger reject_one before insert on CV_PVTreeState for each row execute function reject_one()");
  }
}

TEST_P(TreeStateWithTree, FailureInTheMiddleOfASaveKeepsTheEarlierRows) {
  ASSERT_TRUE(Open(110, "12"));
  ASSERT_TRUE(Save("12"));
  const auto earlier = SavedRows(Database(), 12);
  ASSERT_EQ(earlier.size(), 9u);

  NodeAt(Tree(), {"A"})->SetExpanded(true);
  RejectInsertOf(Database(), "002");
  EXPECT_FALSE(Save("12"));
  EXPECT_EQ(SavedRows(Database(), 12), earlier);
  // The connection is still usable afterwards.
  Database().Exec("drop trigger reject_one" + std::string(!Database().OnPostgres() ? "" : " on CV_PVTreeState"));
  EXPECT_TRUE(Save("12"));
  EXPECT_EQ(SavedRows(Database(), 12)[0], (SavedRow{"001", 1, 0}));
}

// A save long enough that its inserts reach the database in several batches,
// rejected at the first insert, at the first of a later batch, inside a later
// batch and at the last: each time the old rows stay and the save fails, and
// the connection takes the next save.
TEST_P(TreeStateTest, FailureInAnyBatchOfALongSaveKeepsTheOldRows) {
  BindForm(12);
  std::vector<NodePlan> children(2500);
  for (size_t index = 0; index < children.size(); ++index) children[index].caption = "N" + std::to_string(index + 1);
  ModuleFills({{"Root", "T_ROOT", children}});
  ASSERT_TRUE(Open(110, "12"));
  ASSERT_TRUE(Save("12"));
  const auto earlier = SavedRows(Database(), 12);
  ASSERT_EQ(earlier.size(), 2501u);
  Frame("PVFrame_QueryTree12")->TvCommon().Items().GetFirstNode()->SetExpanded(true);

  const std::string dropTrigger =
      "drop trigger reject_one" + std::string(IsPostgres() ? " on CV_PVTreeState" : "");
  for (const char* rejected : {"001", "1000001", "2200001", "2500001"}) {
    RejectInsertOf(Database(), rejected);
    EXPECT_FALSE(Save("12")) << rejected;
    EXPECT_EQ(SavedRows(Database(), 12), earlier) << rejected;
    Database().Exec(dropTrigger);
    if (IsPostgres()) Database().Exec("drop function reject_one");
  }
  EXPECT_TRUE(Save("12"));
  EXPECT_EQ(SavedRows(Database(), 12)[0], (SavedRow{"001", 1, 0}));
  EXPECT_EQ(SavedRows(Database(), 12).size(), 2501u);
}

// The server runs every insert of a save as a statement of its own, with
// exactly the text the library composes, in the walk's order: the query the
// server was running at each row's insert holds that text whole, as the only
// statement (an engine that sends each alone) or as one between statements
// that end at a semicolon (an engine that sends them in batches).
class TreeStateOnPostgres : public TreeStateWithTree {};

// Whether `statement` stands whole in `query`: as all of it, or between the
// start or a line break and a line break before the next semicolon.
bool HoldsStatement(const std::string& query, const std::string& statement) {
  if (query == statement) return true;
  for (std::size_t at = query.find(statement); at != std::string::npos; at = query.find(statement, at + 1)) {
    const std::size_t end = at + statement.size();
    const bool startsAStatement = at == 0 || query[at - 1] == '\n';
    const bool endsAStatement = end == query.size() || query.compare(end, 2, "\n;") == 0;
    if (startsAStatement && endsAStatement) return true;
  }
  return false;
}

TEST_P(TreeStateOnPostgres, TheServerReceivesEachInsertTextExactly) {
  ASSERT_TRUE(Open(110, "12"));
  NodeAt(Tree(), {"C"})->SetExpanded(true);
  NodeAt(Tree(), {"C", "C2"})->SetSelected(true);
  Database().Exec("create table seen_statements (seq serial primary key, text text, nodeID varchar(50))");
  Database().Exec("create function note_statement() returns trigger language plpgsql as $$ begin "
                  "insert into seen_statements (text, nodeID) values (current_query(), new.NodeID); return new; end $$");
  Database().Exec("create trigger note_statement before insert on CV_PVTreeState for each row "
                  "execute function note_statement()");
  ASSERT_TRUE(Save("12"));

  pavline::TDBResult seen;
  Database().Connection().Query("select text, nodeID from seen_statements order by seq", seen);
  std::vector<std::string> expected;
  for (const char* key : {"001", "001001", "002001", "002", "001002", "003", "001003", "002003", "003003"})
    expected.push_back(pavline::TreeStateInsertSQL(*pavline::TFormID::Parse("12"), key, std::string(key) == "003", std::string(key) == "002003"));
  ASSERT_EQ(seen.RowCount(), expected.size());
  for (size_t row = 0; row < seen.RowCount(); ++row) {
    const std::string query(seen.Cell(row, 0).text);
    EXPECT_TRUE(HoldsStatement(query, expected[row])) << expected[row] << "\nin the query:\n" << query;
    // The row inserted is the one that text names, in the walk's order.
    EXPECT_NE(expected[row].find("'" + std::string(seen.Cell(row, 1).text) + "'"), std::string::npos) << expected[row];
  }
}

// A database that rejects the delete of a save.  The PostgreSQL trigger also
// counts every insert in a sequence, which no rollback takes back.
void RejectDeletes(const TestDatabase& db) {
  if (!db.OnPostgres()) {
    db.Exec("create trigger reject_delete before delete on CV_PVTreeState begin select raise(abort, 'rejected'); end");
  } else {
    db.Exec("create function reject_delete() returns trigger language plpgsql as $$ begin "
            "raise exception 'rejected'; end $$");
    db.Exec("create trigger reject_delete before delete on CV_PVTreeState for each statement "
            "execute function reject_delete()");
    db.Exec("create sequence inserts_tried");
    db.Exec("create function count_insert() returns trigger language plpgsql as $$ begin "
            "perform nextval('inserts_tried'); return new; end $$");
    db.Exec("create trigger count_insert before insert on CV_PVTreeState for each row execute function count_insert()");
  }
}

TEST_P(TreeStateWithTree, ADeleteThatFailsFailsTheSaveBeforeAnyInsert) {
  ASSERT_TRUE(Open(110, "12"));
  ASSERT_TRUE(Save("12"));
  const auto earlier = SavedRows(Database(), 12);
  NodeAt(Tree(), {"C"})->SetExpanded(true);
  RejectDeletes(Database());
  EXPECT_FALSE(Save("12"));
  EXPECT_EQ(SavedRows(Database(), 12), earlier);
  if (Database().OnPostgres()) {
    EXPECT_EQ(Database().Scalar("select last_value || ' ' || is_called from inserts_tried"), "1 false");
  }
}

TEST_P(TreeStateWithTree, SaveInsideAHostTransactionNestsInIt) {
  ASSERT_TRUE(Open(110, "12"));
  Database().Exec("begin");
  EXPECT_TRUE(Save("12"));
  Database().Exec("rollback");
  EXPECT_TRUE(SavedRows(Database(), 12).empty());
}

// PostgreSQL's typed columns cannot hold an unreadable saved value; SQLite's can.
class TreeStateOnSQLite : public TreeStateWithTree {};

TEST_P(TreeStateOnSQLite, UnreadableSavedValueFailsTheOpen) {
  SaveRow(Database(), 12, "001", "1", "0");
  SaveRow(Database(), 12, "003", "'often'", "0");
  // A frame there before the failed open stays, with what the open did to it.
  ModuleFills({});
  ASSERT_TRUE(Open(110, "12"));  // no node to look up
  ModuleFills(kLazyTree);
  EXPECT_FALSE(Open(110, "12"));
  // Nodes before the unreadable row were restored.
  EXPECT_EQ(Outline(Tree()), "A+ A1 A2 B <> C C1 C2 C3");
}

PVTEST_ALL_ENGINES(TreeStateTest);
PVTEST_ALL_ENGINES(TreeStateWithTree);
PVTEST_SQLITE_ONLY(TreeStateOnSQLite);
PVTEST_SERVER_ENGINES(TreeStateOnPostgres);

}  // namespace
}  // namespace pvtest
