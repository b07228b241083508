// The host's connection library, through its exports and the connection
// interface, on a real SQLite file and a real PostgreSQL server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "abi/connection.h"
#include "abi/zivivodovu.h"
#include "host/appif/shared_library.h"
#include "data/adoquery.h"
#include "data/sqltext.h"
#include "gui/component.h"
#include "kit/quoted_str.h"
#include "os/temporary_folder.h"
#include "tests/support/engine_test.h"

namespace {

using pavline::EDatabaseError;
using pavline::IDBConnection;
using pavline::TDBResult;
using pavline::TDBValue;
using pvtest::EngineTest;

IDBConnection* HostConnection() { return static_cast<IDBConnection*>(GetBaseDBConnection()); }

class ConnectionLibrary : public ::testing::Test {
 protected:
  void TearDown() override { ZIVIReleaseConnection(); }
};

TEST_F(ConnectionLibrary, ExportsItsFunctionsByName) {
  const host::SharedLibrary library(ZIVIVODOVU_PATH);
  EXPECT_EQ(library.Find("GetBaseDBConnection"), reinterpret_cast<void*>(&GetBaseDBConnection));
  EXPECT_NE(library.Find("ZIVIConfigureConnection"), nullptr);
  EXPECT_NE(library.Find("ZIVIReleaseConnection"), nullptr);
#if defined(__ELF__)
  // The error type is shared, so a module catches what a backend throws (a DLL
  // needs no export for that: type information is matched by name).
  EXPECT_NE(library.Find("_ZTIN7pavline14EDatabaseErrorE"), nullptr);
#endif
}

TEST_F(ConnectionLibrary, AcceptsTheConnectionStringForms) {
  std::vector<const char*> accepted = {
      "sqlite:/tmp/pavline_never_opened.db",
      "sqlite:///tmp/pavline_never_opened.db",
      "sqlite:relative.db",
      "/tmp/plain/path.db",
      "corvane.db",
      "C:\\data\\corvane.db",  // a Windows drive is no scheme
      "sqlite:C:/data/corvane.db",
  };
  if (PAVLINE_HAVE_ODBC_BACKEND) {
    accepted.insert(accepted.end(), {"odbc:DSN=corvane", "odbc:Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;",
                                     "odbc:Driver={SQLite3};Database=/tmp/x.db", "odbc: DSN = corvane ; Pwd={a;b}}c} ;"});
  }
  if (PAVLINE_HAVE_POSTGRES_BACKEND) {
    accepted.insert(accepted.end(), {"postgresql://127.0.0.1:5432/corvane?user=pavline", "postgres://localhost/corvane"});
  }
  for (const char* text : accepted) {
    EXPECT_EQ(ZIVIConfigureConnection(text), 0) << text;
    ASSERT_NE(HostConnection(), nullptr) << text;
    // Configuring does not open: the first statement does.
    EXPECT_FALSE(HostConnection()->Connected()) << text;
  }
}

TEST_F(ConnectionLibrary, RejectsBadStringsAndKeepsTheEarlierConnection) {
  ASSERT_EQ(ZIVIConfigureConnection("sqlite:/tmp/pavline_kept.db"), 0);
  IDBConnection* kept = HostConnection();
  const char* rejected[] = {
      nullptr, "", "sqlite:", "sqlite://", "mysql://localhost/db", "odbc://dsn",
      "postgresql://host:notaport/db?=", "postgresql://[::1/db",
      // A scheme the library does not speak is never taken for a file name.
      "mysql:host=x", "oracle:scott/tiger", "ado:Provider=SQLOLEDB",
      // Malformed ODBC strings: nothing, no "=", no key, an unclosed brace, text after a brace.
      "odbc:", "odbc: ; ;", "odbc:corvane", "odbc:=x", "odbc:Driver={PostgreSQL Unicode;Server=x",
      "odbc:Driver={SQLite3}x;Database=y",
  };
  for (const char* text : rejected) {
    EXPECT_EQ(ZIVIConfigureConnection(text), -1) << (text ? text : "(null)");
    EXPECT_EQ(HostConnection(), kept) << (text ? text : "(null)");
  }
}

TEST_F(ConnectionLibrary, ReleaseLeavesNoConnection) {
  ASSERT_EQ(ZIVIConfigureConnection("sqlite::memory:"), 0);
  ZIVIReleaseConnection();
  EXPECT_EQ(GetBaseDBConnection(), nullptr);
  ZIVIReleaseConnection();  // twice is harmless
  EXPECT_EQ(GetBaseDBConnection(), nullptr);
}

TEST_F(ConnectionLibrary, UnreachableDatabaseFailsAtTheFirstStatement) {
  std::vector<const char*> unreachable = {"sqlite:/nonexistent-folder/sub/host.db"};
  if (PAVLINE_HAVE_POSTGRES_BACKEND) unreachable.push_back("postgresql://pavline@127.0.0.1:1/none?connect_timeout=2");
  if (PAVLINE_HAVE_ODBC_BACKEND) {
    // A driver that is not installed, a DSN that names nothing, a server that is not there.
    unreachable.insert(unreachable.end(), {"odbc:Driver={No Such Driver};Database=x", "odbc:DSN=pavline_names_nothing",
                                           "odbc:Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=1;Database=none;"});
  }
  for (const char* text : unreachable) {
    ASSERT_EQ(ZIVIConfigureConnection(text), 0) << text;
    TDBResult result;
    try {
      HostConnection()->Query("select 1", result);
      ADD_FAILURE() << text << " answered a query";
    } catch (const EDatabaseError& failure) {
      // The driver manager's or the driver's own words reach the host.
      if (std::string_view(text).rfind("odbc:", 0) == 0) {
        EXPECT_NE(std::string(failure.what()).find("] "), std::string::npos) << failure.what();
      }
    }
    EXPECT_THROW(HostConnection()->Execute("select 1"), EDatabaseError) << text;
    EXPECT_THROW(HostConnection()->Open(), EDatabaseError) << text;
    EXPECT_FALSE(HostConnection()->Connected()) << text;
  }
}

// ---- Per engine ----------------------------------------------------------------

class HostConnectionTest : public EngineTest {};

TEST_P(HostConnectionTest, OpensItselfOnTheFirstStatement) {
  // A fresh connection object with the same settings, not yet opened.
  ASSERT_EQ(ZIVIConfigureConnection(Database().ConnectionString().c_str()), 0);
  IDBConnection& connection = *HostConnection();
  EXPECT_FALSE(connection.Connected());
  TDBResult result;
  connection.Query("select 1 as one", result);
  EXPECT_TRUE(connection.Connected());
  ASSERT_EQ(result.RowCount(), 1u);
  connection.Open();  // open already: nothing happens
  EXPECT_TRUE(connection.Connected());
}

TEST_P(HostConnectionTest, HandsOnTypedValuesAndColumnNamesAsTheEngineReportsThem) {
  TDBResult result;
  Connection().Query(
      "select 42 as IntCol, cast(2.5 as double precision) as RealCol, 'x''y' as TextCol, null as NullCol, 9000000000 as BigCol, "
      "'' as EmptyCol",
      result);
  ASSERT_EQ(result.ColumnCount(), 6u);
  ASSERT_EQ(result.RowCount(), 1u);
  // PostgreSQL folds unquoted names to lower case; SQLite keeps them.
  EXPECT_EQ(result.ColumnName(0), IsPostgres() ? "intcol" : "IntCol");
  EXPECT_EQ(result.ColumnName(5), IsPostgres() ? "emptycol" : "EmptyCol");

  EXPECT_EQ(result.Cell(0, 0).kind, TDBValue::Kind::Integer);
  EXPECT_EQ(result.Cell(0, 0).integer, 42);
  EXPECT_EQ(result.Cell(0, 1).kind, TDBValue::Kind::Real);
  EXPECT_DOUBLE_EQ(result.Cell(0, 1).real, 2.5);
  EXPECT_EQ(result.Cell(0, 2).kind, TDBValue::Kind::Text);
  EXPECT_EQ(result.Cell(0, 2).text, "x'y");
  EXPECT_EQ(result.Cell(0, 3).kind, TDBValue::Kind::Null);
  EXPECT_EQ(result.Cell(0, 4).kind, TDBValue::Kind::Integer);
  EXPECT_EQ(result.Cell(0, 4).integer, 9000000000LL);
  EXPECT_EQ(result.Cell(0, 5).kind, TDBValue::Kind::Text);
  EXPECT_EQ(result.Cell(0, 5).text, "");
}

TEST_P(HostConnectionTest, KeepsTextBytesIntact) {
  Connection().Execute("insert into CV_PVNodeTypeInfo (ntiTypeID, ntiTypeName) values ('T1', '会计科目 ''余额''')");
  TDBResult result;
  Connection().Query("select ntiTypeName from CV_PVNodeTypeInfo where ntiTypeID = 'T1'", result);
  ASSERT_EQ(result.RowCount(), 1u);
  EXPECT_EQ(result.Cell(0, 0).text, "会计科目 '余额'");
}

TEST_P(HostConnectionTest, RefillingAResultReplacesItsColumnsAndRows) {
  TDBResult result;
  Connection().Query("select 1 as a, 2 as b", result);
  Connection().Query("select 'z' as c", result);
  ASSERT_EQ(result.ColumnCount(), 1u);
  ASSERT_EQ(result.RowCount(), 1u);
  EXPECT_EQ(result.Cell(0, 0).text, "z");
}

TEST_P(HostConnectionTest, EveryFailureRaisesADatabaseError) {
  TDBResult result;
  const char* bad[] = {"select * from NoSuchTable", "selec 1", "insert into CV_PVTreeState (frmID) values ('x', 2)"};
  for (const char* sql : bad) {
    EXPECT_THROW(Connection().Query(sql, result), EDatabaseError) << sql;
    EXPECT_THROW(Connection().Execute(sql), EDatabaseError) << sql;
  }
  // A query takes one statement; a script of several is for Execute.
  EXPECT_THROW(Connection().Query("select 1; select 2", result), EDatabaseError);
  // The connection stays usable after failures.
  Connection().Query("select 3 as three", result);
  EXPECT_EQ(result.Cell(0, 0).integer, 3);
}

// The connection keeps compiled queries for their next use; a query asked
// again still answers for the table as it is at that moment, whoever changed
// it in between.
TEST_P(HostConnectionTest, AQueryAskedAgainAnswersForTheTableAsItIsNow) {
  const char* query = "select * from QueryAgain order by 1";
  TDBResult result;
  Database().Exec("create table QueryAgain (a integer)");
  Database().Exec("insert into QueryAgain (a) values (1)");
  Connection().Query(query, result);
  ASSERT_EQ(result.ColumnCount(), 1u);
  ASSERT_EQ(result.RowCount(), 1u);

  Database().Exec("alter table QueryAgain add column b varchar(10) default 'x'");
  Database().Exec("insert into QueryAgain (a, b) values (2, 'y')");
  Connection().Query(query, result);
  ASSERT_EQ(result.ColumnCount(), 2u);
  EXPECT_EQ(result.ColumnName(1), "b");
  ASSERT_EQ(result.RowCount(), 2u);
  EXPECT_EQ(result.Cell(0, 1).text, "x");
  EXPECT_EQ(result.Cell(1, 0).integer, 2);
  EXPECT_EQ(result.Cell(1, 1).text, "y");

  Database().Exec("drop table QueryAgain");
  EXPECT_THROW(Connection().Query(query, result), EDatabaseError);
  Database().Exec("create table QueryAgain (c varchar(10))");
  Database().Exec("insert into QueryAgain (c) values ('z')");
  Connection().Query(query, result);
  ASSERT_EQ(result.ColumnCount(), 1u);
  EXPECT_EQ(result.ColumnName(0), "c");
  ASSERT_EQ(result.RowCount(), 1u);
  EXPECT_EQ(result.Cell(0, 0).text, "z");
}

// More distinct queries than a connection keeps compiled, asked in turns:
// each answers its own rows, and one that fails while it runs fails again.
TEST_P(HostConnectionTest, ManyQueriesInTurnEachAnswerTheirOwnRows) {
  TDBResult result;
  for (int round = 0; round < 3; ++round) {
    for (int value = 0; value < 80; ++value) {
      Connection().Query("select " + std::to_string(value) + " as v", result);
      ASSERT_EQ(result.RowCount(), 1u) << value;
      ASSERT_EQ(result.Cell(0, 0).integer, value) << value;
    }
    EXPECT_THROW(Connection().Query("select abs(-9223372036854775807 - 1) as overflow", result), EDatabaseError);
  }
}

TEST_P(HostConnectionTest, ExecuteRunsAScript) {
  Connection().Execute(
      "insert into CV_PVTreeState (frmID, NodeID) values (1, 'a');\n"
      "-- a comment between statements\n"
      "insert into CV_PVTreeState (frmID, NodeID) values (1, 'b');  ");
  EXPECT_EQ(Database().Count("select count(*) from CV_PVTreeState where frmID = 1"), 2);
}

TEST_P(HostConnectionTest, SavepointOutsideATransactionCommitsOnRelease) {
  Connection().Savepoint("pv_save");
  Connection().Execute("insert into CV_PVTreeState (frmID, NodeID) values (1, 'kept')");
  Connection().ReleaseSavepoint("pv_save");
  // A new session sees only committed rows.
  ASSERT_EQ(ZIVIConfigureConnection(Database().ConnectionString().c_str()), 0);
  EXPECT_EQ(Database().Count("select count(*) from CV_PVTreeState where NodeID = 'kept'"), 1);
}

TEST_P(HostConnectionTest, RollbackToSavepointUndoesOnlyTheWorkSinceIt) {
  Connection().Execute("insert into CV_PVTreeState (frmID, NodeID) values (1, 'before')");
  Connection().Savepoint("pv_save");
  Connection().Execute("delete from CV_PVTreeState");
  Connection().Execute("insert into CV_PVTreeState (frmID, NodeID) values (1, 'inside')");
  Connection().RollbackToSavepoint("pv_save");
  // Released as well: a release of the same name now fails.
  EXPECT_THROW(Connection().ReleaseSavepoint("pv_save"), EDatabaseError);
  ASSERT_EQ(ZIVIConfigureConnection(Database().ConnectionString().c_str()), 0);
  EXPECT_EQ(Database().Scalar("select NodeID from CV_PVTreeState"), "before");
}

TEST_P(HostConnectionTest, SavepointsNestInsideTheHostsTransaction) {
  Connection().Execute("BEGIN");
  Connection().Execute("insert into CV_PVTreeState (frmID, NodeID) values (1, 'host')");
  Connection().Savepoint("outer_sp");
  Connection().Execute("insert into CV_PVTreeState (frmID, NodeID) values (1, 'outer')");
  Connection().Savepoint("inner_sp");
  Connection().Execute("insert into CV_PVTreeState (frmID, NodeID) values (1, 'inner')");
  Connection().RollbackToSavepoint("inner_sp");
  Connection().ReleaseSavepoint("outer_sp");
  // Releasing our savepoint commits nothing of the host's transaction...
  Connection().Execute("ROLLBACK");
  EXPECT_EQ(Database().Count("select count(*) from CV_PVTreeState"), 0);

  // ...and the host's commit keeps what the savepoints kept.
  Connection().Execute("BEGIN");
  Connection().Savepoint("outer_sp");
  Connection().Execute("insert into CV_PVTreeState (frmID, NodeID) values (1, 'outer')");
  Connection().Savepoint("inner_sp");
  Connection().Execute("insert into CV_PVTreeState (frmID, NodeID) values (1, 'inner')");
  Connection().RollbackToSavepoint("inner_sp");
  Connection().ReleaseSavepoint("outer_sp");
  Connection().Execute("COMMIT");
  EXPECT_EQ(Database().Scalar("select NodeID from CV_PVTreeState"), "outer");
}

TEST_P(HostConnectionTest, AFailedStatementInsideASavepointIsRecoverable) {
  Connection().Savepoint("pv_save");
  Connection().Execute("insert into CV_PVTreeState (frmID, NodeID) values (1, 'lost')");
  EXPECT_THROW(Connection().Execute("insert into NoSuchTable values (1)"), EDatabaseError);
  Connection().RollbackToSavepoint("pv_save");
  // No transaction is left open: the next work commits by itself.
  Connection().Execute("insert into CV_PVTreeState (frmID, NodeID) values (1, 'after')");
  ASSERT_EQ(ZIVIConfigureConnection(Database().ConnectionString().c_str()), 0);
  EXPECT_EQ(Database().Scalar("select NodeID from CV_PVTreeState"), "after");
}

TEST_P(HostConnectionTest, SavepointNamesMustBePlainIdentifiers) {
  const char* bad[] = {"", "1abc", "a b", "x; drop table CV_PVTreeState", "a-b", "\"q\""};
  for (const char* name : bad) {
    EXPECT_THROW(Connection().Savepoint(name), EDatabaseError) << name;
    EXPECT_THROW(Connection().ReleaseSavepoint(name), EDatabaseError) << name;
    EXPECT_THROW(Connection().RollbackToSavepoint(name), EDatabaseError) << name;
  }
  EXPECT_EQ(Database().Count("select count(*) from CV_PVTreeState"), 0);
}

TEST_P(HostConnectionTest, ALockForAUnitOfWorkLastsToTheEndOfItsTransaction) {
  EXPECT_THROW(Connection().LockUntilTransactionEnds(7, 12), EDatabaseError);  // no transaction
  Connection().Savepoint("pv_save");
  Connection().LockUntilTransactionEnds(7, 12);
  Connection().Execute("insert into CV_PVTreeState (frmID, NodeID) values (12, 'locked')");
  const std::string heldByThisSession =
      "select count(*) from pg_locks where locktype = 'advisory' and classid = 7 and objid = 12 and objsubid = 2 "
      "and granted and pid = pg_backend_pid()";
  if (IsPostgres()) {
    EXPECT_EQ(Database().Count(heldByThisSession), 1);
  }
  Connection().ReleaseSavepoint("pv_save");
  if (IsPostgres()) {
    EXPECT_EQ(Database().Count(heldByThisSession), 0);
  }
  EXPECT_EQ(Database().Count("select count(*) from CV_PVTreeState where NodeID = 'locked'"), 1);
}

// Many statements in one unit, the 400th rejected: the failure names that
// statement, whichever way the engine sends them, and the rollback keeps
// nothing of the unit.
TEST_P(HostConnectionTest, ExecuteEachNamesTheStatementThatFailed) {
  std::vector<std::string> statements;
  for (int index = 0; index < 600; ++index)
    statements.push_back("insert into CV_PVTreeState (frmID, NodeID) values (" +
                         std::string(index == 399 ? "'not a number'" : "1") + ", 'n" + std::to_string(index) + "')");
  if (!IsPostgres()) statements[399] = "insert into NoSuchTable (a) values ('n399')";
  Connection().Savepoint("pv_save");
  try {
    Connection().ExecuteEach(statements);
    ADD_FAILURE() << "the rejected statement passed";
  } catch (const EDatabaseError& failure) {
    const std::string message = failure.what();
    EXPECT_NE(message.find("statement: " + statements[399]), std::string::npos) << message;
  }
  Connection().RollbackToSavepoint("pv_save");
  EXPECT_EQ(Database().Count("select count(*) from CV_PVTreeState"), 0);
}

// A statement that leaves a comment open never swallows the statements after
// it: it fails by itself (PostgreSQL), or ends there (SQLite), and the next
// one runs.
TEST_P(HostConnectionTest, ExecuteEachRunsNoStatementInsideAnotherOnesOpenComment) {
  const std::vector<std::string> statements = {
      "insert into CV_PVTreeState (frmID, NodeID) values (1, 'a') /* left open",
      "insert into CV_PVTreeState (frmID, NodeID) values (1, 'b')",
  };
  Connection().Savepoint("pv_save");
  try {
    Connection().ExecuteEach(statements);
    EXPECT_EQ(Database().Count("select count(*) from CV_PVTreeState where NodeID = 'b'"), 1);
  } catch (const EDatabaseError& failure) {
    EXPECT_NE(std::string(failure.what()).find("statement: " + statements[0]), std::string::npos) << failure.what();
  }
  Connection().RollbackToSavepoint("pv_save");
  // A line comment at a statement's end ends with it.
  Connection().Savepoint("pv_save");
  Connection().ExecuteEach(std::vector<std::string>{
      "insert into CV_PVTreeState (frmID, NodeID) values (1, 'c') -- the first",
      "insert into CV_PVTreeState (frmID, NodeID) values (1, 'd')"});
  Connection().ReleaseSavepoint("pv_save");
  EXPECT_EQ(Database().Scalar("select count(*) || ':' || min(NodeID) || max(NodeID) from CV_PVTreeState"), "2:cd");
}

PVTEST_ALL_ENGINES(HostConnectionTest);

// PostgreSQL only: how the server's settings and its end of the connection
// meet the library's way of writing statements.
class PostgresConnectionTest : public EngineTest {};

TEST_P(PostgresConnectionTest, BackslashesStayPlainCharactersWhateverTheServersDefault) {
  // A session whose default treats a backslash in a string as an escape.
  const std::string backslashesEscape =
      GetParam() == pvtest::Engine::PostgreSQL
          ? Database().ConnectionString() + "%20-cstandard_conforming_strings%3Doff"
          : Database().ConnectionString() + "pqopt={options=-cstandard_conforming_strings=off};";
  ASSERT_EQ(ZIVIConfigureConnection(backslashesEscape.c_str()), 0);
  EXPECT_EQ(Database().Scalar("select reset_val from pg_settings where name = 'standard_conforming_strings'"), "off");
  EXPECT_EQ(Database().Scalar("show standard_conforming_strings"), "on");
  // Rows under the type code a\'b and under codes a misread quote would reach.
  const std::string type = "a\\'b";
  Database().Exec("insert into CV_PVFuncList (fcID, fcAppID, fcParam) values ('F', 'APP', 1)");
  for (const std::string& code : {type, std::string("a\\"), std::string("a'b"), std::string("b")})
    Database().Exec("insert into CV_PVFuncAssToType (fcID, ntiTypeID, mmCaption, mmIndex) values ('F', " +
                    pavline::QuotedStr(code) + ", " + pavline::QuotedStr("menu of " + code) + ", 1)");
  gui::TComponent owner(nullptr);
  auto* query = new pavline::TADOQuery(&owner);
  query->SetConnection(&Connection());
  query->OpenSQL(pavline::MenuQuerySQL(type));
  ASSERT_EQ(query->RecordCount(), 1);
  EXPECT_EQ(query->FieldByName("mmCaption").AsString(), "menu of " + type);
  EXPECT_EQ(query->FieldByName("ntiTypeID").AsString(), type);
}

// A failed statement fails the unit of work it is in: the server refuses the
// unit's next statement until the unit is rolled back, and nothing of the
// unit stays.  (A driver that wraps each statement in a savepoint of its own
// would let the next statement pass.)
TEST_P(PostgresConnectionTest, AFailedStatementFailsItsUnitOfWork) {
  Connection().Savepoint("pv_save");
  Connection().Execute("insert into CV_PVTreeState (frmID, NodeID) values (1, 'before')");
  EXPECT_THROW(Connection().Execute("insert into NoSuchTable values (1)"), EDatabaseError);
  try {
    Connection().Execute("insert into CV_PVTreeState (frmID, NodeID) values (1, 'after')");
    ADD_FAILURE() << "a statement after a failed one ran inside the same unit";
  } catch (const EDatabaseError& failure) {
    EXPECT_NE(std::string(failure.what()).find("current transaction is aborted"), std::string::npos) << failure.what();
  }
  Connection().RollbackToSavepoint("pv_save");
  EXPECT_EQ(Database().Count("select count(*) from CV_PVTreeState"), 0);
}

PVTEST_SERVER_ENGINES(PostgresConnectionTest);

// The PostgreSQL driver's protocols that hide failed statements are refused.
TEST(OdbcPostgresConnection, RefusesAProtocolThatHidesFailedStatements) {
  if (!PAVLINE_HAVE_ODBC_BACKEND || !pvtest::TestDatabase::EngineAvailable(pvtest::Engine::PostgreSQLOdbc))
    GTEST_SKIP() << "no ODBC backend or no server";
  for (const char* protocol : {"7.4-1", "7.4-2"}) {
    ASSERT_EQ(ZIVIConfigureConnection((pvtest::TestDatabase::PostgresOdbcString() + "Protocol=" + protocol).c_str()), 0);
    TDBResult result;
    try {
      HostConnection()->Query("select 1", result);
      ADD_FAILURE() << protocol << " was taken";
    } catch (const EDatabaseError& failure) {
      EXPECT_NE(std::string(failure.what()).find("Protocol=" + std::string(protocol)), std::string::npos) << failure.what();
    }
  }
  ASSERT_EQ(ZIVIConfigureConnection((pvtest::TestDatabase::PostgresOdbcString() + "Protocol=7.4-0").c_str()), 0);
  TDBResult result;
  HostConnection()->Query("select 1 as one", result);
  EXPECT_EQ(result.Cell(0, 0).integer, 1);
  ZIVIReleaseConnection();
}

#ifndef _WIN32
// A data source name, registered in the user's file of the driver manager
// (unixODBC reads it from $ODBCINI), reaches the server as a DSN-less string
// does, and gets the driver's protocol that keeps failures in the unit too.
// (Under Wine the driver manager reads the Linux environment, which a Windows
// program does not set.)
TEST(OdbcPostgresConnection, ADataSourceNameReachesTheServerWithFailuresInTheUnit) {
  if (!PAVLINE_HAVE_ODBC_BACKEND || !pvtest::TestDatabase::EngineAvailable(pvtest::Engine::PostgreSQLOdbc))
    GTEST_SKIP() << "no ODBC backend or no server";
  const os::TemporaryFolder folder("pavline_dsn");
  const pvtest::TestDatabase::ServerAddress server = pvtest::TestDatabase::PostgresServer();
  {
    std::ofstream ini(folder.path() / "odbc.ini");
    ini << "[pavline_test_dsn]\nDriver=PostgreSQL Unicode\nServername=" << server.host << "\nPort=" << server.port
        << "\nDatabase=" << server.database << "\nUsername=" << server.user << "\n";
  }
  const char* earlier = std::getenv("ODBCINI");
  const std::string kept = earlier ? earlier : "";
  setenv("ODBCINI", (folder.path() / "odbc.ini").c_str(), 1);
  ASSERT_EQ(ZIVIConfigureConnection("odbc:DSN=pavline_test_dsn"), 0);
  IDBConnection& connection = *HostConnection();
  TDBResult result;
  connection.Query("select current_database() as name", result);
  EXPECT_EQ(result.Cell(0, 0).text, server.database);
  connection.Savepoint("pv_save");
  EXPECT_THROW(connection.Execute("select * from NoSuchTable"), EDatabaseError);
  EXPECT_THROW(connection.Query("select 1", result), EDatabaseError);  // the unit failed with it
  connection.RollbackToSavepoint("pv_save");
  connection.Query("select 2 as two", result);
  EXPECT_EQ(result.Cell(0, 0).integer, 2);
  ZIVIReleaseConnection();
  if (earlier) {
    setenv("ODBCINI", kept.c_str(), 1);
  } else {
    unsetenv("ODBCINI");
  }
}
#endif

}  // namespace
