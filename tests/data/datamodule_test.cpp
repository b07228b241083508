// The data module and the library-wide reference to it.
#include "data/untDM_PVFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/adoquery.h"
#include "data/sqltext.h"
#include "abi/zivivodovu.h"
#include "tests/support/engine_test.h"
#include "tests/support/form_id.h"

namespace {

using pavline::EDatabaseError;
using pavline::TADOQuery;
using pavline::TDM_PVFrame;

// Runs once per engine on a fresh database configured as the host's connection.
class DataModuleWithConnection : public pvtest::EngineTest {};

// The module takes GetBaseDBConnection at construction, is owned by manager, and holds no
// components of its own.
TEST_P(DataModuleWithConnection, HoldsTheHostsConnectionFetchedAtCreation) {
  gui::TComponent manager(nullptr);
  auto* module = new TDM_PVFrame(&manager);
  EXPECT_EQ(module->BaseConnection(), &Connection());
  EXPECT_EQ(module->Owner(), &manager);
  EXPECT_EQ(module->ComponentCount(), 0);

  // A query attached to it runs statements on the host's database.
  auto* query = new TADOQuery(&manager);
  // Only the connection links query and module; nothing is added to the module.
  query->SetConnection(module->BaseConnection());
  query->SetSQL(pavline::TreeStateInsertSQL(pvtest::Form("12"), "001", true, false));
  query->ExecSQL();
  query->SetSQL(pavline::TreeStateQuerySQL(pvtest::Form("12")));
  query->Open();
  EXPECT_EQ(query->FieldByName("NodeState").AsInteger(), 1);

  // The connection is read once: a later change of the host's connection does
  // not reach a module that exists already.
  ASSERT_EQ(ZIVIConfigureConnection(Database().ConnectionString().c_str()), 0);
  EXPECT_NE(GetBaseDBConnection(), static_cast<void*>(module->BaseConnection()));
  EXPECT_EQ(TDM_PVFrame(nullptr).BaseConnection(), GetBaseDBConnection());
}

PVTEST_ALL_ENGINES(DataModuleWithConnection);

class DataModuleReference : public ::testing::Test {
 protected:
  // Clears the library-wide reference so it does not carry from one test into the next.
  void TearDown() override { pavline::SetDM_PVFrame(nullptr); }
};

TEST_F(DataModuleReference, NamesTheModuleUntilItIsDestroyed) {
  EXPECT_EQ(pavline::DM_PVFrame(), nullptr);
  {
    gui::TComponent manager(nullptr);
    auto* module = new TDM_PVFrame(&manager);
    module->SetName("DM_PVFrame");
    pavline::SetDM_PVFrame(module);
    EXPECT_EQ(pavline::DM_PVFrame(), module);
    // FindComponent matches the name with letter case ignored.
    EXPECT_EQ(manager.FindComponent("dm_pvframe"), module);
  }
  // Leaving the block destroys manager and the module it owns, and that destruction clears the
  // reference.
  EXPECT_EQ(pavline::DM_PVFrame(), nullptr);
}

TEST_F(DataModuleReference, AnotherModulesDestructionLeavesTheReference) {
  TDM_PVFrame kept(nullptr);
  pavline::SetDM_PVFrame(&kept);
  { TDM_PVFrame other(nullptr); }
  EXPECT_EQ(pavline::DM_PVFrame(), &kept);
}

// A host that gives no connection: the module is still created, and every
// statement fails when it is opened or executed.
TEST(DataModuleWithoutConnection, IsCreatedAndEveryStatementFails) {
  // Releasing first makes GetBaseDBConnection return null, so the module is built with no
  // connection.
  ZIVIReleaseConnection();
  ASSERT_EQ(GetBaseDBConnection(), nullptr);
  gui::TComponent manager(nullptr);
  auto* module = new TDM_PVFrame(&manager);
  EXPECT_EQ(module->BaseConnection(), nullptr);

  auto* query = new TADOQuery(&manager);
  query->SetConnection(module->BaseConnection());
  const std::string opened[] = {
      pavline::MenuQuerySQL("T"),     pavline::ExecuteQuerySQL("T"), pavline::NodeTypeQuerySQL("PV_VERO_GHSJFF"),
      pavline::AuditFuncQuerySQL("PV_VERO_GHSJFF"), pavline::BindingQuerySQL(pvtest::Form("11")), pavline::TreeStateQuerySQL(pvtest::Form("11"))};
  // Every query statement raises at Open and leaves the query inactive.
  for (const std::string& sql : opened) {
    query->Close();
    query->SetSQL(sql);
    EXPECT_THROW(query->Open(), EDatabaseError) << sql;
    EXPECT_FALSE(query->Active());
  }
  const std::string executed[] = {pavline::TreeStateDeleteSQL(pvtest::Form("11")),
                                  pavline::TreeStateInsertSQL(pvtest::Form("11"), "001", true, true)};
  // Statements that return no rows raise at ExecSQL instead.
  for (const std::string& sql : executed) {
    query->SetSQL(sql);
    EXPECT_THROW(query->ExecSQL(), EDatabaseError) << sql;
  }
}

}  // namespace
