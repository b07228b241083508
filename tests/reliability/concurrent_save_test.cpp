// Two host processes save the same 1,012-node form many times at once while
// this process watches the form's rows: at every moment they are exactly one
// save's complete set, and every save answers success.  On both engines.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "abi/dbresult.h"
#include "kit/node_key.h"
#include "os/child_process.h"
#include "tests/reliability/saving_host.h"
#include "tests/support/engine_test.h"

namespace pvtest {
namespace {

constexpr int kFormID = 31;
constexpr int kRoots = 4;
constexpr int kChildrenPerRoot = 252;  // 4 x (1 + 252) = 1,012 nodes
constexpr int kSavesPerHost = 20;

// A saver host in a process of its own, talked to through its standard input
// and output; killed if the test ends while it still runs.
using SaverProcess = os::ChildProcess;

// The keys of the tree every saver saves, sorted as the database sorts them.
std::vector<std::string> OneSavesKeys() {
  std::vector<std::string> keys;
  for (int root = 1; root <= kRoots; ++root) {
    const std::string rootSegment = pavline::FormatNodeIndex(std::to_string(root));
    keys.push_back(rootSegment);
    for (int child = 1; child <= kChildrenPerRoot; ++child)
      keys.push_back(pavline::FormatNodeIndex(std::to_string(child)) + rootSegment);
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

using ConcurrentSaveTest = EngineTest;

TEST_P(ConcurrentSaveTest, TwoHostProcessesSavingOneFormLeaveOneSavesRowsAtEveryMoment) {
  Database().Exec(BindingStatements(kFormID));
  const std::vector<std::string> arguments{PVTEST_SAVER_PATH, Database().ConnectionString(), std::to_string(kFormID),
                                           std::to_string(kSavesPerHost), std::to_string(kRoots),
                                           std::to_string(kChildrenPerRoot)};
  SaverProcess first(arguments);
  SaverProcess second(arguments);
  ASSERT_TRUE(first.Started() && second.Started());
  ASSERT_EQ(first.ReadLine(), "ready");
  ASSERT_EQ(second.ReadLine(), "ready");

  const long long oneSave = kRoots * (1 + kChildrenPerRoot);
  const std::string watch =
      "select count(*), count(distinct NodeID) from CV_PVTreeState where frmID = " + std::to_string(kFormID);
  int looks = 0;
  long long mostRows = 0;
  std::vector<std::string> wrongMoments;
  auto look = [&] {
    pavline::TDBResult result;
    try {
      Connection().Query(watch, result);
    } catch (const std::exception& error) {
      wrongMoments.push_back(std::string("the watch failed: ") + error.what());
      return;
    }
    ++looks;
    const long long rows = result.Cell(0, 0).integer;
    const long long keys = result.Cell(0, 1).integer;
    mostRows = std::max(mostRows, rows);
    if ((rows != 0 && rows != oneSave) || keys != rows)
      wrongMoments.push_back(std::to_string(rows) + " rows with " + std::to_string(keys) + " keys");
  };

  first.WriteLine("go");
  second.WriteLine("go");
  do {
    look();
  } while (first.Running() || second.Running());
  look();

  EXPECT_EQ(first.ReadLine(), "failed 0");
  EXPECT_EQ(second.ReadLine(), "failed 0");
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_EQ(second.Wait(), 0);
  EXPECT_GT(looks, 0);
  RecordProperty("watcherLooks", looks);
  EXPECT_EQ(mostRows, oneSave);
  EXPECT_TRUE(wrongMoments.empty()) << wrongMoments.size() << " wrong moments, the first: " << wrongMoments.front();

  pavline::TDBResult rows;
  Connection().Query("select NodeID from CV_PVTreeState where frmID = " + std::to_string(kFormID) + " order by NodeID",
                     rows);
  std::vector<std::string> keys;
  for (std::size_t row = 0; row < rows.RowCount(); ++row) keys.emplace_back(rows.Cell(row, 0).text);
  EXPECT_EQ(keys, OneSavesKeys());
}

PVTEST_ALL_ENGINES(ConcurrentSaveTest);

}  // namespace
}  // namespace pvtest
