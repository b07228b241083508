// A save meets a failing disk.  Every file operation that saving a form's tree
// state asks of SQLite fails in turn: once, from then on, or as a disk that is
// full; under a rollback journal and under WAL.  Whatever fails, the save
// answers 0 only when the form's rows are the new set, a connection of its own
// then finds exactly the old rows or exactly the new ones (rolling back a
// journal the failure left hot), and the next save on a working disk stores
// the new set.
//
// The faults reach the engine through the process's default SQLite VFS, so
// this test is built only where the engine's SQLite is the process's shared
// library: on Windows SQLite is compiled into ZIVIVodOVU.dll, whose files a VFS
// registered here never sees.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "abi/connection.h"
#include "abi/zivivodovu.h"
#include "os/temporary_folder.h"
#include "tests/reliability/fault_injecting_vfs.h"
#include "tests/reliability/saving_host.h"
#include "tests/support/test_database.h"

namespace pvtest {
namespace {

constexpr int kFormID = 33;
// 6 x (1 + 99) = 600 rows: a save rewrites several pages of the table and of
// its index, so the journal, the database and the WAL see many writes.
constexpr int kRoots = 6;
constexpr int kChildrenPerRoot = 99;

// An engine that reaches an SQLite file through this process's SQLite library,
// and the connection string that points it at a file.  An engine doing so
// through another driver linked to the same library is one more entry.
struct EngineEntry {
  const char* name;
  std::string (*connectionString)(const std::string& file);
};
const EngineEntry kEngines[] = {
    {"SQLite", [](const std::string& file) { return "sqlite:" + file; }},
#if PVTEST_HAVE_ODBC_ENGINE
    // SQLite's ODBC driver runs the same shared SQLite library as the test.  It
    // syncs as the native engine does (SyncPragma=FULL): its own default,
    // NORMAL, syncs a WAL database only at checkpoints, and a save's syncs are
    // among the operations that fail here.
    {"SQLite_ODBC",
     [](const std::string& file) { return pvtest::TestDatabase::SQLiteOdbcString(file) + "SyncPragma=FULL;"; }},
#endif
};

// How the database reaches the disk: the file's journal mode, set before the
// engine opens it (the engine keeps SQLite's rollback journal; a host may have
// put its file in WAL), and a setting of the host's connection that changes
// when and how pages are written.
struct JournalEntry {
  const char* name;
  const char* fileMode;
  const char* connectionSetting;  // or null
  // Whether saving a set of the stored set's size grows a file: a full disk
  // fails only such writes.  A persistent journal keeps its size from save to
  // save, and a WAL that every commit checkpoints starts over at its beginning.
  bool savesGrowAFile;
};
const JournalEntry kJournals[] = {
    {"RollbackJournal", "delete", nullptr, true},
    // Committed by truncating the journal, or by zeroing its header.
    {"TruncatedJournal", "delete", "pragma journal_mode = truncate", true},
    {"PersistentJournal", "delete", "pragma journal_mode = persist", false},
    // A page cache smaller than a save: pages reach the database file before
    // the commit, so only the journal can undo them.
    {"RollbackJournalSpilling", "delete", "pragma cache_size = 2", true},
    {"Wal", "wal", nullptr, true},
    // Every commit copies the WAL back into the database file.
    {"WalCheckpointing", "wal", "pragma wal_autocheckpoint = 1", false},
};

struct FaultEntry {
  const char* name;
  FaultMode mode;
};
const FaultEntry kFaults[] = {
    {"FailOnce", FaultMode::Once}, {"FailFromThenOn", FaultMode::FromThenOn}, {"DiskFull", FaultMode::DiskFull}};

using FaultCase = std::tuple<EngineEntry, JournalEntry, FaultEntry>;

// Every engine, journal and fault, but a full disk only where a save meets it.
std::vector<FaultCase> AllCases() {
  std::vector<FaultCase> cases;
  for (const EngineEntry& engine : kEngines)
    for (const JournalEntry& journal : kJournals)
      for (const FaultEntry& fault : kFaults)
        if (fault.mode != FaultMode::DiskFull || journal.savesGrowAFile) cases.emplace_back(engine, journal, fault);
  return cases;
}

// How failure messages show a case.
void PrintTo(const EngineEntry& entry, std::ostream* out) { *out << entry.name; }
void PrintTo(const JournalEntry& entry, std::ostream* out) { *out << entry.name; }
void PrintTo(const FaultEntry& entry, std::ostream* out) { *out << entry.name; }

std::string CaseName(const ::testing::TestParamInfo<FaultCase>& info) {
  const auto& [engine, journal, fault] = info.param;
  return std::string(engine.name) + "_" + journal.name + "_" + fault.name;
}

// A connection of the test's own, straight to the file through the VFS the
// faults wrap: what it does is never counted or failed.  It waits for no lock,
// so a lock that a failed save left behind shows as an error.
class DirectConnection {
 public:
  DirectConnection(const std::string& file, const char* vfs) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    db_.reset(raw);
    if (rc != SQLITE_OK) Fail("open " + file);
  }

  void Exec(const std::string& sql) {
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
  }

  // The first column of every row, as text.
  std::vector<std::string> Column(const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) Fail(sql);
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    std::vector<std::string> values;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
      values.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
    if (rc != SQLITE_DONE) Fail(sql);
    return values;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("SQLite: " + std::string(db_ ? sqlite3_errmsg(db_.get()) : "out of memory") + " in: " + what);
  }

  std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db_{nullptr, &sqlite3_close_v2};
};

std::string SchemaText() {
  std::ifstream file(std::string(PAVLINE_SCHEMA_DIR) + "/sqlite.sql");
  if (!file) throw std::runtime_error("cannot read the SQLite schema");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The process's host connection for a test's span, closed before the disk goes.
class ConfiguredConnection {
 public:
  explicit ConfiguredConnection(const std::string& connectionString) {
    if (ZIVIConfigureConnection(connectionString.c_str()) != 0)
      throw std::runtime_error("cannot configure " + connectionString);
  }
  ~ConfiguredConnection() { ZIVIReleaseConnection(); }
  pavline::IDBConnection& Get() const { return *static_cast<pavline::IDBConnection*>(GetBaseDBConnection()); }
  ConfiguredConnection(const ConfiguredConnection&) = delete;
  ConfiguredConnection& operator=(const ConfiguredConnection&) = delete;
};

using Rows = std::vector<std::string>;

std::string Describe(const Rows& rows, const Rows& old, const Rows& wanted) {
  std::size_t fromOld = 0;
  std::size_t fromWanted = 0;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    fromOld += index < old.size() && rows[index] == old[index];
    fromWanted += index < wanted.size() && rows[index] == wanted[index];
  }
  return std::to_string(rows.size()) + " rows, " + std::to_string(fromOld) + " in place as in the old set, " +
         std::to_string(fromWanted) + " as in the new set (of " + std::to_string(wanted.size()) + ")";
}

class SaveFaultTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  Rows RowsOnDisk() {
    DirectConnection reader(file_, disk_.BaseName());
    return reader.Column("select NodeID || ':' || NodeState || ':' || NodeActive from CV_PVTreeState where frmID = " +
                         std::to_string(kFormID) + " order by NodeID, NodeState, NodeActive");
  }

  std::string CountsText() const {
    std::string text;
    for (std::size_t kind = 0; kind < kFileOperationCount; ++kind) {
      const auto operation = static_cast<FileOperation>(kind);
      if (disk_.Seen(operation) == 0) continue;
      if (!text.empty()) text += ", ";
      text += std::string(FileOperationName(operation)) + " " + std::to_string(disk_.Seen(operation));
    }
    return text;
  }

  // First: every connection through it is closed before it goes.
  FaultInjectingVfs disk_;
  os::TemporaryFolder folder_{"pavline_save_fault"};
  const std::string file_ = (folder_.path() / "host.db").string();
};

TEST_P(SaveFaultTest, AFailingDiskLeavesTheOldRowsOrTheNewAndTheNextSaveStoresTheNew) {
  const auto& [engine, journal, fault] = GetParam();
  {
    DirectConnection setup(file_, disk_.BaseName());
    setup.Exec(SchemaText());
    setup.Exec(BindingStatements(kFormID));
    ASSERT_EQ(setup.Column(std::string("pragma journal_mode = ") + journal.fileMode), Rows{journal.fileMode});
  }

  Rows stored;
  {
    const ConfiguredConnection connection(engine.connectionString(file_));
    if (journal.connectionSetting != nullptr) connection.Get().Execute(journal.connectionSetting);
    const std::string formID = std::to_string(kFormID);
    SavingHost host(kRoots, kChildrenPerRoot);
    ASSERT_EQ(host.Open(formID), 0);

    // Two sets the saves alternate between: the first root expanded and
    // selected, then collapsed and selected.
    host.ToggleRoot(0);
    ASSERT_EQ(host.Save(formID), 0);
    const Rows first = RowsOnDisk();
    ASSERT_EQ(first.size(), static_cast<std::size_t>(host.NodeCount()));

    // A clean save, counted: the operations N runs over.
    host.ToggleRoot(0);
    disk_.Arm({fault.mode, 0});
    ASSERT_EQ(host.Save(formID), 0);
    disk_.Disarm();
    const std::size_t operations = disk_.Counted();
    std::cout << "a clean save's file operations: " << CountsText() << "\n";
    ASSERT_GT(disk_.Seen(FileOperation::Write), 0u) << "the engine's SQLite does not open files through this process's default VFS";
    ASSERT_GT(disk_.Seen(FileOperation::Sync), 0u);
    const Rows second = RowsOnDisk();
    ASSERT_EQ(second.size(), first.size());
    ASSERT_NE(second, first);

    const Rows sets[] = {first, second};
    int storedSet = 1;
    std::size_t savesWithAFault = 0;
    // How the saves ended, by the first operation that failed: what they
    // answered and which rows another connection found.
    std::map<std::string, std::map<std::string, int>> outcomes;
    for (std::size_t failAt = 1; failAt <= operations; ++failAt) {
      SCOPED_TRACE("operation " + std::to_string(failAt) + " of " + std::to_string(operations) + " fails");
      const Rows& old = sets[storedSet];
      const Rows& wanted = sets[1 - storedSet];
      host.ToggleRoot(0);

      disk_.Arm({fault.mode, failAt});
      const std::int32_t answer = host.Save(formID);
      disk_.Disarm();
      const std::string failed = disk_.FirstFailed() ? FileOperationName(*disk_.FirstFailed()) : "nothing";
      SCOPED_TRACE("the first operation failed: " + failed + "; the save answered " + std::to_string(answer));
      if (disk_.Failed() > 0) ++savesWithAFault;
      // A save with as many operations as the counted one reaches operation N.
      if (fault.mode != FaultMode::DiskFull) {
        EXPECT_GT(disk_.Failed(), 0u);
      }

      EXPECT_TRUE(answer == 0 || answer == -1);
      Rows found;
      ASSERT_NO_THROW(found = RowsOnDisk()) << "another connection cannot read the form after the save";
      EXPECT_TRUE(found == old || found == wanted) << "a mix: " << Describe(found, old, wanted);
      if (answer == 0) {
        EXPECT_EQ(found, wanted) << "the save answered 0: " << Describe(found, old, wanted);
      }
      ++outcomes[failed]["answered " + std::to_string(answer) +
                         (found == wanted ? ", new rows" : found == old ? ", old rows" : ", a mix")];

      // The disk works again: the same host connection saves the new set.
      ASSERT_EQ(host.Save(formID), 0);
      ASSERT_EQ(RowsOnDisk(), wanted);
      storedSet = 1 - storedSet;
    }
    EXPECT_GT(savesWithAFault, 0u);
    for (const auto& [operation, counts] : outcomes) {
      std::cout << "first failed " << operation << ":";
      for (const auto& [outcome, count] : counts) std::cout << " " << count << " " << outcome << ";";
      std::cout << "\n";
    }
    stored = sets[storedSet];
  }
  // With the host connection closed, a new one finds the last save's rows.
  EXPECT_EQ(RowsOnDisk(), stored);
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaultTest, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace pvtest
