// Query objects over the host's connection, on both engines.
#include "data/adoquery.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/engine_test.h"

namespace {

using pavline::EDatabaseError;
using pavline::TADOQuery;
using pvtest::EngineTest;

using QueryTest = pvtest::EngineQueryTest;

// What a read gives, or nothing when it must raise.
struct ConversionCase {
  // asInteger or asBoolean left empty means that read must raise EDatabaseError.
  const char* expression;
  std::string asString;
  std::optional<std::int32_t> asInteger;
  std::optional<bool> asBoolean;
};

// Rules the table pins down: null reads as "", 0 and false; numbers beyond 32 bits raise for
// AsInteger but read as true; text gives an integer only when it is a sign and digits with no
// spaces or fraction ('+5' gives 5, ' 42' raises); text gives a boolean only for true or false in
// any letter case, so '1', 'yes' and '' raise.
TEST_P(QueryTest, ReadsFollowTheConversionRules) {
  const ConversionCase cases[] = {
      {"null", "", 0, false},
      {"0", "0", 0, false},
      {"7", "7", 7, true},
      {"-1", "-1", -1, true},
      {"2147483647", "2147483647", 2147483647, true},
      {"-2147483648", "-2147483648", INT32_MIN, true},
      {"3000000000", "3000000000", std::nullopt, true},
      {"true", "1", 1, true},   // a boolean column (SQLite has no type of its own: 1)
      {"false", "0", 0, false},
      {"'42'", "42", 42, std::nullopt},
      {"'-17'", "-17", -17, std::nullopt},
      {"'+5'", "+5", 5, std::nullopt},
      {"' 42'", " 42", std::nullopt, std::nullopt},
      {"'42 '", "42 ", std::nullopt, std::nullopt},
      {"'4.5'", "4.5", std::nullopt, std::nullopt},
      {"'2147483648'", "2147483648", std::nullopt, std::nullopt},
      {"'abc'", "abc", std::nullopt, std::nullopt},
      {"''", "", std::nullopt, std::nullopt},
      {"'true'", "true", std::nullopt, true},
      {"'FALSE'", "FALSE", std::nullopt, false},
      {"'yes'", "yes", std::nullopt, std::nullopt},
      {"'1'", "1", 1, std::nullopt},
      {"'中文'", "中文", std::nullopt, std::nullopt},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.expression);
    // Each pass reopens the fixture's query with a new one-column statement, replacing the
    // previous result.
    auto field = Open(std::string("select ") + c.expression + " as v").FieldByName("v");
    EXPECT_EQ(field.AsString(), c.asString);
    if (c.asInteger) {
      EXPECT_EQ(field.AsInteger(), *c.asInteger);
    } else {
      EXPECT_THROW(field.AsInteger(), EDatabaseError);
    }
    if (c.asBoolean) {
      EXPECT_EQ(field.AsBoolean(), *c.asBoolean);
    } else {
      EXPECT_THROW(field.AsBoolean(), EDatabaseError);
    }
  }
}

// A whole real such as 2.0 reads as the integer 2; 2.5 has text but neither an integer nor a
// boolean, so a nonzero real is not read as true.
TEST_P(QueryTest, RealValuesReadAsIntegersOnlyWhenWhole) {
  // Real columns (a decimal literal is of type numeric in PostgreSQL, read as text).
  auto& query = Open("select cast(2 as double precision) as w, cast(2.5 as double precision) as f");
  EXPECT_EQ(query.FieldByName("w").AsInteger(), 2);
  EXPECT_EQ(query.FieldByName("f").AsString(), "2.5");
  EXPECT_THROW(query.FieldByName("f").AsInteger(), EDatabaseError);
  EXPECT_THROW(query.FieldByName("f").AsBoolean(), EDatabaseError);
}

TEST_P(QueryTest, WalksEveryRowOnceFromTheFirst) {
  Database().Exec(
      "insert into CV_PVTreeState (frmID, NodeID, NodeState) values (1, '001', 1), (1, '002', 0), (1, '003', 1)");
  auto& query = Open("select NodeID from CV_PVTreeState order by NodeID");
  EXPECT_EQ(query.RecordCount(), 3);
  EXPECT_FALSE(query.IsEmpty());
  std::string walked;
  // The lower-case name finds NodeID, since FieldByName ignores letter case.
  for (; !query.Eof(); query.Next()) walked += query.FieldByName("nodeid").AsString() + ",";
  EXPECT_EQ(walked, "001,002,003,");
  // Past the end the last row stays current, as in a classic data set.
  query.Next();
  EXPECT_TRUE(query.Eof());
  EXPECT_EQ(query.FieldByName("NodeID").AsString(), "003");
  // First goes back to the first row and clears Eof.
  query.First();
  EXPECT_FALSE(query.Eof());
  EXPECT_EQ(query.FieldByName("NodeID").AsString(), "001");
}

// With no rows there is no current row, yet columns of the result still read as null values, and
// an unknown column still raises.
TEST_P(QueryTest, AnEmptyResultReadsAsNull) {
  auto& query = Open("select NodeID, NodeState, NodeActive from CV_PVTreeState");
  EXPECT_TRUE(query.IsEmpty());
  EXPECT_TRUE(query.Eof());
  EXPECT_EQ(query.RecordCount(), 0);
  EXPECT_EQ(query.FieldByName("NodeID").AsString(), "");
  EXPECT_EQ(query.FieldByName("NodeState").AsInteger(), 0);
  EXPECT_FALSE(query.FieldByName("NodeActive").AsBoolean());
  EXPECT_THROW(query.FieldByName("NoSuchColumn"), EDatabaseError);
}

// With two fcID columns, FCID resolves to the first, a.fcID; FieldName gives the name as the
// engine reports it, which PostgreSQL folds to lower case.
TEST_P(QueryTest, ColumnNamesMatchWithLetterCaseIgnoredAndTheFirstWins) {
  Database().Exec("insert into CV_PVFuncList (fcID, fcAppID) values ('F1', 'APP')");
  Database().Exec("insert into CV_PVFuncAssToType (fcID, ntiTypeID) values ('F1', 'T')");
  // Both tables carry fcID; the first is the assignment's.
  auto& query = Open("select a.*, b.* from CV_PVFuncAssToType as a left join CV_PVFuncList as b on a.fcID = b.fcID");
  EXPECT_EQ(query.FieldByName("FCID").AsString(), "F1");
  EXPECT_EQ(query.FieldByName("fcappid").AsString(), "APP");
  EXPECT_EQ(query.FieldByName("fcAppID").FieldName(), IsPostgres() ? "fcappid" : "fcAppID");

  auto& twice = Open("select 1 as dup, 2 as DUP");
  // dup and DUP are the same name once case is ignored, so the first, holding 1, is read.
  EXPECT_EQ(twice.FieldByName("Dup").AsInteger(), 1);
}

TEST_P(QueryTest, AMissingColumnRaises) {
  auto& query = Open("select 1 as a");
  EXPECT_THROW(query.FieldByName("b"), EDatabaseError);
  EXPECT_THROW(query.FieldByName(""), EDatabaseError);
  // No trimming: "a " does not find column a.
  EXPECT_THROW(query.FieldByName("a "), EDatabaseError);
  // An unknown column makes Locate raise rather than return false.
  EXPECT_THROW(query.Locate("b", "1"), EDatabaseError);
}

// Ordered by NodeState the rows are 002(0), 001(1), 001001(2), abc(3), 001(9), so each search
// starts from the 001 row of state 1; the cell's text must equal the value exactly, integer
// columns by their decimal text, so "9" finds the second 001 row and "09" finds nothing.
TEST_P(QueryTest, LocateFindsTheFirstRowWithTheWholeValue) {
  Database().Exec(
      "insert into CV_PVTreeState (frmID, NodeID, NodeState, NodeActive) values "
      "(5, '001', 1, 0), (5, '001001', 2, 0), (5, '002', 0, 1), (5, '001', 9, 9), (5, 'abc', 3, 0)");
  auto& query = Open("select * from CV_PVTreeState where frmID= 5 order by NodeState");
  struct Case {
    const char* column;
    const char* value;
    std::optional<std::int32_t> nodeState;  // the row found, or none
  };
  const Case cases[] = {
      {"NodeID", "001", 1},         // the first of two equal values
      {"NodeID", "001001", 2},
      {"NodeID", "00", std::nullopt},  // no partial match...
      {"NodeID", "01", std::nullopt},
      {"NodeID", "001 ", std::nullopt},
      {"NodeID", "ABC", std::nullopt},  // ...and letter case counts
      {"NodeID", "abc", 3},
      {"nodeid", "002", 0},           // the column name is case-blind
      {"NodeActive", "1", 0},         // an integer column by its decimal text
      {"NodeState", "9", 9},
      {"NodeState", "09", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + "=" + c.value);
    query.First();
    query.Next();  // start off the first row, so a miss shows it keeps the position
    const std::string before = query.FieldByName("NodeID").AsString();
    // Locate returns whether a row was found and moves to it only on success.
    EXPECT_EQ(query.Locate(c.column, c.value), c.nodeState.has_value());
    if (c.nodeState) {
      EXPECT_EQ(query.FieldByName("NodeState").AsInteger(), *c.nodeState);
      EXPECT_FALSE(query.Eof());
    } else {
      EXPECT_EQ(query.FieldByName("NodeID").AsString(), before);
    }
  }
}

TEST_P(QueryTest, LocateNeverMatchesNullAndSeesEachNewResult) {
  Database().Exec("insert into CV_PVTreeState (frmID, NodeID, NodeState) values (1, 'a', null)");
  auto& query = Open("select NodeID, NodeState from CV_PVTreeState");
  // A null cell reads as "" through AsString but never matches "" in Locate.
  EXPECT_FALSE(query.Locate("NodeState", ""));
  EXPECT_FALSE(query.Locate("NodeID", "b"));

  // A later result of the same query must not be searched with the old lookup.
  Database().Exec("insert into CV_PVTreeState (frmID, NodeID, NodeState) values (1, 'b', 1)");
  // Open reuses the fixture's query, so query now holds the new descending result, with b first.
  Open("select NodeID, NodeState from CV_PVTreeState order by NodeID desc");
  EXPECT_TRUE(query.Locate("NodeID", "b"));
  EXPECT_EQ(query.FieldByName("NodeState").AsInteger(), 1);
  EXPECT_TRUE(query.Locate("NodeID", "a"));
  EXPECT_EQ(query.FieldByName("NodeState").AsString(), "");
}

TEST_P(QueryTest, EmptyResultLocatesNothing) {
  auto& query = Open("select NodeID from CV_PVTreeState");
  EXPECT_FALSE(query.Locate("NodeID", ""));
  // A search on an empty result leaves Eof true.
  EXPECT_TRUE(query.Eof());
}

// A field obtained while open raises once the query is closed, so it does not keep its own copy of
// the value.
TEST_P(QueryTest, AClosedQueryRaisesOnEveryRead) {
  Database().Exec("insert into CV_PVTreeState (frmID, NodeID) values (1, 'a')");
  auto& query = Open("select NodeID from CV_PVTreeState");
  auto kept = query.FieldByName("NodeID");
  EXPECT_EQ(kept.AsString(), "a");
  query.Close();
  EXPECT_FALSE(query.Active());
  EXPECT_THROW(query.Eof(), EDatabaseError);
  EXPECT_THROW(query.IsEmpty(), EDatabaseError);
  EXPECT_THROW(query.First(), EDatabaseError);
  EXPECT_THROW(query.Next(), EDatabaseError);
  EXPECT_THROW(query.RecordCount(), EDatabaseError);
  EXPECT_THROW(query.FieldByName("NodeID"), EDatabaseError);
  EXPECT_THROW(query.Locate("NodeID", "a"), EDatabaseError);
  EXPECT_THROW(kept.AsString(), EDatabaseError);
  query.Close();  // closing twice is harmless
}

// The field for the third column must raise once the query is reopened with a single column,
// rather than read past the new result.
TEST_P(QueryTest, AFieldKeptFromAnEarlierResultCannotReachPastTheNewOne) {
  auto& query = Open("select 1 as a, 2 as b, 3 as c");
  auto third = query.FieldByName("c");
  Open("select 1 as a");
  EXPECT_THROW(third.AsInteger(), EDatabaseError);
}

// SetSQL closes an open query; Open on a query already open does not run the statement again.
TEST_P(QueryTest, ChangingTheTextClosesTheQuery) {
  auto& query = Open("select 1 as a");
  query.SetSQL("select 2 as a");
  EXPECT_FALSE(query.Active());
  EXPECT_EQ(query.SQL(), "select 2 as a");
  query.Open();
  EXPECT_EQ(query.FieldByName("a").AsInteger(), 2);
  query.Open();  // open already: the rows stay
  EXPECT_EQ(query.RecordCount(), 1);
}

// A failed Open or ExecSQL leaves the query closed.
TEST_P(QueryTest, ARejectedStatementRaisesAndLeavesTheQueryClosed) {
  Query().SetSQL("select * from NoSuchTable");
  EXPECT_THROW(Query().Open(), EDatabaseError);
  EXPECT_FALSE(Query().Active());
  Query().SetSQL("delete from NoSuchTable");
  EXPECT_THROW(Query().ExecSQL(), EDatabaseError);
  EXPECT_FALSE(Query().Active());
}

// Open needs a statement that returns rows; a delete raises even though it would run.
TEST_P(QueryTest, OpeningAStatementWithoutRowsRaises) {
  Database().Exec("insert into CV_PVTreeState (frmID, NodeID) values (1, 'a')");
  Query().SetSQL("delete from CV_PVTreeState where frmID = 2");
  EXPECT_THROW(Query().Open(), EDatabaseError);
  EXPECT_FALSE(Query().Active());
}

// ExecSQL closes a query that was open and runs the statement on the connection.
TEST_P(QueryTest, ExecSQLRunsAStatementAndLeavesTheQueryClosed) {
  auto& query = Open("select 1 as a");
  query.SetSQL("insert into CV_PVTreeState (frmID, NodeID, NodeState, NodeActive) values (3, 'x', 1, 1)");
  query.ExecSQL();
  EXPECT_FALSE(query.Active());
  EXPECT_EQ(Database().Count("select count(*) from CV_PVTreeState where frmID = 3"), 1);
}

// A null connection is accepted and read back as null; only Open and ExecSQL raise.
TEST_P(QueryTest, WithoutAConnectionOpenAndExecSQLRaise) {
  Query().SetConnection(nullptr);
  Query().SetSQL("select 1 as a");
  EXPECT_THROW(Query().Open(), EDatabaseError);
  EXPECT_FALSE(Query().Active());
  EXPECT_THROW(Query().ExecSQL(), EDatabaseError);
  EXPECT_EQ(Query().Connection(), nullptr);
}

// The sum 5000 * 5001 / 2 = 12502500 shows each frmID was read exactly once; key4321 must be found
// with frmID 4321 and NodeState 4321 % 3 = 1.
TEST_P(QueryTest, ReadsManyRows) {
  // Enough rows to grow every buffer several times over.
  Database().Exec(
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 5000) "
      "insert into CV_PVTreeState (frmID, NodeID, NodeState, NodeActive) select i, 'key' || i, i % 3, i % 2 from n");
  auto& query = Open("select frmID, NodeID, NodeState from CV_PVTreeState order by frmID");
  ASSERT_EQ(query.RecordCount(), 5000);
  std::int64_t sum = 0;
  for (; !query.Eof(); query.Next()) sum += query.FieldByName("frmID").AsInteger();
  EXPECT_EQ(sum, 5000LL * 5001 / 2);
  ASSERT_TRUE(query.Locate("NodeID", "key4321"));
  EXPECT_EQ(query.FieldByName("frmID").AsInteger(), 4321);
  EXPECT_EQ(query.FieldByName("NodeState").AsInteger(), 4321 % 3);
}

// Instantiates every QueryTest for SQLite and PostgreSQL.
PVTEST_ALL_ENGINES(QueryTest);

}  // namespace
