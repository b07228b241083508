// The server ends the saving host's connection in the middle of a save, or at
// its commit: the save answers failure, the form's earlier rows stay, and the
// next save through the same host connection opens a new one and succeeds.
#include <string>
#include <vector>

#include "tests/reliability/saving_host.h"
#include "tests/support/engine_test.h"

namespace pvtest {
namespace {

constexpr int kFormID = 32;

class ConnectionLossTest : public EngineTest {
 protected:
  // The form's rows as "NodeID:NodeState:NodeActive", in key order.  Read
  // through the host's connection, which opens a new session when it has none.
  std::vector<std::string> SavedRows() {
    pavline::TDBResult result;
    Connection().Query("select NodeID || ':' || NodeState || ':' || NodeActive from CV_PVTreeState where frmID = " +
                           std::to_string(kFormID) + " order by NodeID",
                       result);
    std::vector<std::string> rows;
    for (std::size_t row = 0; row < result.RowCount(); ++row) rows.emplace_back(result.Cell(row, 0).text);
    return rows;
  }

  // Saves once with the first root expanded; the rows the save left.
  std::vector<std::string> SaveTheEarlierState(SavingHost& host) {
    const std::string formID = std::to_string(kFormID);
    EXPECT_EQ(host.Open(formID), 0);
    host.ToggleRoot(0);
    EXPECT_EQ(host.Save(formID), 0);
    std::vector<std::string> earlier = SavedRows();
    EXPECT_EQ(earlier.size(), 15u);
    if (!earlier.empty()) {
      EXPECT_EQ(earlier.front(), "001:1:1");
    }
    return earlier;
  }

  // After a save that lost its connection: it failed without opening a new
  // connection behind the host's back, the earlier rows stayed, and the next
  // save through the same host connection opens a new one.
  void ExpectTheLossWasSurvived(SavingHost& host, const std::vector<std::string>& earlier) {
    const std::string formID = std::to_string(kFormID);
    EXPECT_FALSE(Connection().Connected());
    EXPECT_EQ(SavedRows(), earlier);
    Database().Exec("drop trigger end_connection on CV_PVTreeState");
    EXPECT_EQ(host.Save(formID), 0);
    EXPECT_TRUE(Connection().Connected());
    const std::vector<std::string> later = SavedRows();
    ASSERT_EQ(later.size(), 15u);
    EXPECT_EQ(later[0], "001:1:0");
    EXPECT_EQ(later[4], "002:1:1");  // in key order: 001, 001001, 001002, 001003, 002
  }

  // A trigger function that ends its own session once, the first time the
  // row it sees is the third root node (a sequence is not rolled back with
  // the save).
  void EndTheSessionAtTheThirdRoot() {
    Database().Exec("create sequence connection_ends");
    Database().Exec("create function end_connection() returns trigger language plpgsql as $$ begin "
                    "if new.NodeID = '003' and nextval('connection_ends') = 1 then "
                    "perform pg_terminate_backend(pg_backend_pid()); end if; return new; end $$");
  }
};

TEST_P(ConnectionLossTest, TheServerEndingTheConnectionMidSaveKeepsTheRowsAndTheNextSaveReconnects) {
  Database().Exec(BindingStatements(kFormID));
  SavingHost host(3, 4);  // 15 nodes; the third root node is the eleventh saved
  const std::vector<std::string> earlier = SaveTheEarlierState(host);

  EndTheSessionAtTheThirdRoot();
  Database().Exec("create trigger end_connection before insert on CV_PVTreeState for each row "
                  "execute function end_connection()");
  host.ToggleRoot(1);
  EXPECT_EQ(host.Save(std::to_string(kFormID)), -1);
  ExpectTheLossWasSurvived(host, earlier);
  EXPECT_EQ(Database().Scalar("select last_value from connection_ends"), "1");
}

// The session ends while the server commits the save (a deferred trigger
// runs at the commit): a commit the server never finished is no success.
TEST_P(ConnectionLossTest, TheServerEndingTheConnectionAtTheCommitFailsTheSave) {
  Database().Exec(BindingStatements(kFormID));
  SavingHost host(3, 4);
  const std::vector<std::string> earlier = SaveTheEarlierState(host);

  EndTheSessionAtTheThirdRoot();
  Database().Exec("create constraint trigger end_connection after insert on CV_PVTreeState "
                  "deferrable initially deferred for each row execute function end_connection()");
  host.ToggleRoot(1);
  EXPECT_EQ(host.Save(std::to_string(kFormID)), -1);
  ExpectTheLossWasSurvived(host, earlier);
  EXPECT_EQ(Database().Scalar("select last_value from connection_ends"), "1");
}

PVTEST_SERVER_ENGINES(ConnectionLossTest);

}  // namespace
}  // namespace pvtest
