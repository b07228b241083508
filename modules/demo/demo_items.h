// The module's own demo tables in the host's database: the items of the three
// trees (DEMO_TreeItems, created by schema/demo_module.sql).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "abi/connection.h"

namespace pvdemo {

struct DemoItem {
  std::string itemID;
  std::string parentID;  // empty at the top level
  std::string caption;
  std::string typeID;
  int imageIndex = 0;
  int param = 0;
  int execNo = 0;
  bool lazy = false;  // children are added only when the node first expands
};

// The items of one tree kind, grouped by parent, each group in display order.
class DemoItems {
 public:
  // Reads every item of `kind`; a database failure throws EDatabaseError.
  static DemoItems Load(pavline::IDBConnection& connection, int kind);

  // The children of `parentID` ("" for the top level), empty when it has none.
  const std::vector<DemoItem>& ChildrenOf(std::string_view parentID) const;
  std::size_t Count() const { return count_; }

 private:
  std::map<std::string, std::vector<DemoItem>, std::less<>> children_;
  std::size_t count_ = 0;
};

// The name the host's function list gives the function (application ID,
// parameter), or none.
std::optional<std::string> FunctionName(pavline::IDBConnection& connection, std::string_view appID, int param);


}  // namespace pvdemo
