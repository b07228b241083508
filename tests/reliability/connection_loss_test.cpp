// The server ends the saving host's connection in the middle of a save: the
// save answers failure, the form's earlier rows stay, and the next save
// through the same host connection opens a new one and succeeds.
#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/reliability/saving_host.h"
#include "tests/support/engine_test.h"

namespace pvtest {
namespace {

constexpr int kFormID = 32;

// A session of the test's own on the server, apart from the host's connection,
// so that looking at the rows never opens the host's connection again.
class ServerSession {
 public:
  explicit ServerSession(const std::string& uri) : conn_(PQconnectdb(uri.c_str()), &PQfinish) {}
  bool Ok() const { return PQstatus(conn_.get()) == CONNECTION_OK; }
  // The first column of every row, as text.
  std::vector<std::string> Column(const std::string& sql) const {
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn_.get(), sql.c_str()), &PQclear);
    std::vector<std::string> values;
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) return {"error: " + std::string(PQerrorMessage(conn_.get()))};
    for (int row = 0; row < PQntuples(result.get()); ++row) values.emplace_back(PQgetvalue(result.get(), row, 0));
    return values;
  }

 private:
  std::unique_ptr<PGconn, decltype(&PQfinish)> conn_;
};

using ConnectionLossTest = EngineTest;

TEST_P(ConnectionLossTest, TheServerEndingTheConnectionMidSaveKeepsTheRowsAndTheNextSaveReconnects) {
  Database().Exec(BindingStatements(kFormID));
  const ServerSession session(Database().ConnectionString());
  ASSERT_TRUE(session.Ok());
  const std::string savedRows = "select NodeID || ':' || NodeState || ':' || NodeActive from CV_PVTreeState "
                                "where frmID = " + std::to_string(kFormID) + " order by NodeID";
  SavingHost host(3, 4);  // 15 nodes; the third root node is the eleventh saved
  const std::string formID = std::to_string(kFormID);
  ASSERT_EQ(host.Open(formID), 0);
  host.ToggleRoot(0);
  ASSERT_EQ(host.Save(formID), 0);
  const std::vector<std::string> earlier = session.Column(savedRows);
  ASSERT_EQ(earlier.size(), 15u);
  EXPECT_EQ(earlier.front(), "001:1:1");

  // At the insert of the third root node, the first time only, the server ends
  // the session that inserts (a sequence is not rolled back with the save).
  Database().Exec("create sequence connection_ends");
  Database().Exec("create function end_connection() returns trigger language plpgsql as $$ begin "
                  "if new.NodeID = '003' and nextval('connection_ends') = 1 then "
                  "perform pg_terminate_backend(pg_backend_pid()); end if; return new; end $$");
  Database().Exec("create trigger end_connection before insert on CV_PVTreeState for each row "
                  "execute function end_connection()");
  host.ToggleRoot(1);
  EXPECT_EQ(host.Save(formID), -1);
  EXPECT_EQ(session.Column("select last_value from connection_ends"), std::vector<std::string>{"1"});
  EXPECT_EQ(session.Column(savedRows), earlier);
  // Undoing the save did not open a new connection behind the host's back.
  EXPECT_FALSE(Connection().Connected());

  // The next save through the same host connection opens a new one.
  EXPECT_EQ(host.Save(formID), 0);
  EXPECT_TRUE(Connection().Connected());
  const std::vector<std::string> later = session.Column(savedRows);
  ASSERT_EQ(later.size(), 15u);
  EXPECT_EQ(later[0], "001:1:0");
  EXPECT_EQ(later[4], "002:1:1");  // in key order: 001, 001001, 001002, 001003, 002
}

INSTANTIATE_TEST_SUITE_P(Server, ConnectionLossTest, ::testing::Values(Engine::PostgreSQL), EngineParamName);

}  // namespace
}  // namespace pvtest
