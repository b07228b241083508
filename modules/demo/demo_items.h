// The module's own demo tables in the host's database: the items of the three
// trees (DEMO_TreeItems, created by schema/demo_module.sql).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "abi/connection.h"

namespace pvdemo {

// One item as a fill reads it; the texts view the DemoItems it came from.
struct DemoItem {
  std::string_view itemID;
  std::string_view caption;
  std::string_view typeID;
  int imageIndex = 0;
  int param = 0;
  int execNo = 0;
  bool lazy = false;  // children are added only when the node first expands
};

// The items one fill adds: the children of one parent, and below each child
// that is not lazy its own children, and so on, grouped by parent, each group
// in display order.  Read parent by parent, so a result never holds more than
// one parent's rows, and kept compactly (the texts in one buffer, each type
// once): a tree of a million items is read before the tree is touched without
// holding much more than the tree itself will.
class DemoItems {
 public:
  // Reads the items of `kind` a fill below `parentID` ("" for the whole
  // tree) adds; a database failure throws EDatabaseError.
  static DemoItems Load(pavline::IDBConnection& connection, int kind, std::string_view parentID);

  // The children of `parentID`, empty when none were read.
  std::vector<DemoItem> ChildrenOf(std::string_view parentID) const;
  // Whether the item has children in the table, read or not (a lazy item's
  // are not read).
  bool HasChildren(std::string_view itemID) const { return parents_.contains(itemID); }
  std::size_t Count() const { return items_.size(); }

 private:
  struct TStoredItem {
    std::uint32_t text;  // the item ID, then the caption, in texts_
    std::uint32_t idLength;
    std::uint32_t captionLength;
    std::uint32_t type;  // in types_
    std::int32_t imageIndex;
    std::int32_t param;
    std::int32_t execNo;
    bool lazy;
  };
  struct TGroup {
    std::uint32_t first;
    std::uint32_t count;
  };

  // Appends the children of `parentID` as one group; answers where it starts.
  std::uint32_t ReadGroup(pavline::IDBConnection& connection, int kind, const std::string& parentID);
  std::uint32_t TypeNumber(std::string_view typeID);
  std::string_view ItemID(const TStoredItem& item) const;

  std::set<std::string, std::less<>> parents_;  // every parent ID of the kind
  std::map<std::string, TGroup, std::less<>> groups_;
  std::vector<TStoredItem> items_;
  std::string texts_;
  std::vector<std::string> types_;
};

// The name the host's function list gives the function (application ID,
// parameter), or none.
std::optional<std::string> FunctionName(pavline::IDBConnection& connection, std::string_view appID, int param);


}  // namespace pvdemo
