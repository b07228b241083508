#include "modules/demo/demo_items.h"

#include <string>

#include "kit/db_values.h"
#include "kit/quoted_str.h"

namespace pvdemo {
namespace {

const std::vector<DemoItem> kNoItems;

}  // namespace

DemoItems DemoItems::Load(pavline::IDBConnection& connection, int kind) {
  pavline::TDBResult result;
  connection.Query(
      "select itemID, parentID, caption, typeID, imageIndex, param, execNo, lazy from DEMO_TreeItems where kind = " +
          std::to_string(kind) + " order by parentID, sortNo, itemID",
      result);
  if (result.ColumnCount() != 8) throw pavline::EDatabaseError("DEMO_TreeItems: unexpected columns");

  DemoItems items;
  for (std::size_t row = 0; row < result.RowCount(); ++row) {
    DemoItem item;
    item.itemID = pavline::ValueAsString(result.Cell(row, 0));
    item.parentID = pavline::ValueAsString(result.Cell(row, 1));
    item.caption = pavline::ValueAsString(result.Cell(row, 2));
    item.typeID = pavline::ValueAsString(result.Cell(row, 3));
    item.imageIndex = pavline::ValueAsInteger(result.Cell(row, 4));
    item.param = pavline::ValueAsInteger(result.Cell(row, 5));
    item.execNo = pavline::ValueAsInteger(result.Cell(row, 6));
    item.lazy = pavline::ValueAsInteger(result.Cell(row, 7)) != 0;
    items.children_[item.parentID].push_back(std::move(item));
    ++items.count_;
  }
  return items;
}

const std::vector<DemoItem>& DemoItems::ChildrenOf(std::string_view parentID) const {
  const auto found = children_.find(parentID);
  return found != children_.end() ? found->second : kNoItems;
}

std::optional<std::string> FunctionName(pavline::IDBConnection& connection, std::string_view appID, int param) {
  pavline::TDBResult result;
  connection.Query("select fcName from CV_PVFuncList where fcAppID = " + pavline::QuotedStr(appID) +
                       " and fcParam = " + std::to_string(param) + " order by fcID",
                   result);
  if (result.RowCount() == 0 || result.ColumnCount() == 0) return std::nullopt;
  return pavline::ValueAsString(result.Cell(0, 0));
}

}  // namespace pvdemo
