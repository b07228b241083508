/*
 * Reads the tree items of one kind from DEMO_TreeItems into a compact DemoItems. Load first
 * collects every parent ID of the kind. It then reads the children parent by parent, following
 * non-lazy children downward with a stack of pending parents. ReadGroup appends each group to one
 * item vector, packs IDs and captions into one text buffer and stores each type ID once through
 * TypeNumber. ChildrenOf later turns a group back into views on those buffers. FunctionName looks
 * up a function's display name in the host's function list.
 */
#include "modules/demo/demo_items.h"

#include <algorithm>
#include <limits>
#include <string>

#include "kit/db_values.h"
#include "kit/quoted_str.h"

namespace pvdemo {
namespace {

// Offsets and counts are kept as 32-bit values. Anything larger throws EDatabaseError, so the
// caller treats it as a database failure.
std::uint32_t Narrow(std::size_t value) {
  if (value > std::numeric_limits<std::uint32_t>::max()) throw pavline::EDatabaseError("DEMO_TreeItems: too many items");
  return static_cast<std::uint32_t>(value);
}

}  // namespace

DemoItems DemoItems::Load(pavline::IDBConnection& connection, int kind, std::string_view parentID) {
  DemoItems items;
  pavline::TDBResult parents;
  // The set of all parent IDs lets HasChildren answer without another query, also for lazy items
  // whose children are never read.
  connection.Query("select distinct parentID from DEMO_TreeItems where kind = " + std::to_string(kind), parents);
  for (std::size_t row = 0; row < parents.RowCount(); ++row)
    items.parents_.insert(pavline::ValueAsString(parents.Cell(row, 0)));

  // Groups are read in the order they are found; a parent is read once, even
  // when the table makes an item its own ancestor.
  std::vector<std::string> pending{std::string(parentID)};
  // The last pending parent is read next, so the reading goes deep first. A parent with no
  // children in the table, or one already read, is skipped.
  while (!pending.empty()) {
    const std::string parent = std::move(pending.back());
    pending.pop_back();
    if (!items.HasChildren(parent) || items.groups_.contains(parent)) continue;
    const std::uint32_t first = items.ReadGroup(connection, kind, parent);
    // Scans only the rows just appended. A group that starts at index 12 with 3 rows checks
    // indexes 12 to 14 and queues those that are non-lazy parents.
    for (std::size_t index = first; index < items.items_.size(); ++index) {
      const TStoredItem& item = items.items_[index];
      if (!item.lazy && items.HasChildren(items.ItemID(item))) pending.emplace_back(items.ItemID(item));
    }
  }
  // Drops spare capacity, since the result is held while the whole fill runs.
  items.items_.shrink_to_fit();
  items.texts_.shrink_to_fit();
  return items;
}

// Rows come in sortNo then itemID order, which becomes the display order. The column-count check
// guards the fixed cell indexes read below.
std::uint32_t DemoItems::ReadGroup(pavline::IDBConnection& connection, int kind, const std::string& parentID) {
  pavline::TDBResult result;
  connection.Query("select itemID, caption, typeID, imageIndex, param, execNo, lazy from DEMO_TreeItems where kind = " +
                       std::to_string(kind) + " and parentID = " + pavline::QuotedStr(parentID) +
                       " order by sortNo, itemID",
                   result);
  if (result.ColumnCount() != 7) throw pavline::EDatabaseError("DEMO_TreeItems: unexpected columns");
  const std::uint32_t first = Narrow(items_.size());
  for (std::size_t row = 0; row < result.RowCount(); ++row) {
    const std::string itemID = pavline::ValueAsString(result.Cell(row, 0));
    const std::string caption = pavline::ValueAsString(result.Cell(row, 1));
    TStoredItem item{};
    item.text = Narrow(texts_.size());
    item.idLength = Narrow(itemID.size());
    item.captionLength = Narrow(caption.size());
    item.type = TypeNumber(pavline::ValueAsString(result.Cell(row, 2)));
    item.imageIndex = pavline::ValueAsInteger(result.Cell(row, 3));
    item.param = pavline::ValueAsInteger(result.Cell(row, 4));
    item.execNo = pavline::ValueAsInteger(result.Cell(row, 5));
    item.lazy = pavline::ValueAsInteger(result.Cell(row, 6)) != 0;
    // Each item's ID is followed directly by its caption. ID "A1" and caption "Sales" at offset 40
    // give text 40, idLength 2 and captionLength 5, so the caption starts at 42.
    texts_.append(itemID).append(caption);
    // Checked after appending, so the next item's offset still fits in 32 bits.
    Narrow(texts_.size());
    items_.push_back(item);
  }
  // A parent with no rows still gets an empty group, which marks it as read.
  groups_.emplace(parentID, TGroup{first, Narrow(items_.size()) - first});
  return first;
}

// Answers the type's index in types_, adding the type at the end when it is new.
std::uint32_t DemoItems::TypeNumber(std::string_view typeID) {
  // A tree has a handful of types: a look along the list is enough.
  const auto found = std::find(types_.begin(), types_.end(), typeID);
  if (found != types_.end()) return static_cast<std::uint32_t>(found - types_.begin());
  types_.emplace_back(typeID);
  return Narrow(types_.size() - 1);
}

std::string_view DemoItems::ItemID(const TStoredItem& item) const {
  return std::string_view(texts_).substr(item.text, item.idLength);
}

// The views point into this object's buffers, so they stay valid only while this DemoItems lives.
std::vector<DemoItem> DemoItems::ChildrenOf(std::string_view parentID) const {
  std::vector<DemoItem> children;
  const auto found = groups_.find(parentID);
  if (found == groups_.end()) return children;
  children.reserve(found->second.count);
  for (std::uint32_t index = found->second.first; index < found->second.first + found->second.count; ++index) {
    const TStoredItem& item = items_[index];
    children.push_back(DemoItem{ItemID(item), std::string_view(texts_).substr(item.text + item.idLength, item.captionLength),
                                types_[item.type], item.imageIndex, item.param, item.execNo, item.lazy});
  }
  return children;
}

// Takes the row with the lowest fcID when several match; none when no row or no column comes back.
std::optional<std::string> FunctionName(pavline::IDBConnection& connection, std::string_view appID, int param) {
  pavline::TDBResult result;
  connection.Query("select fcName from CV_PVFuncList where fcAppID = " + pavline::QuotedStr(appID) +
                       " and fcParam = " + std::to_string(param) + " order by fcID",
                   result);
  if (result.RowCount() == 0 || result.ColumnCount() == 0) return std::nullopt;
  return pavline::ValueAsString(result.Cell(0, 0));
}

}  // namespace pvdemo
