#include "modules/demo/demo_items.h"

#include <charconv>
#include <string>

namespace pvdemo {
namespace {

// Engines report the same column as an integer or as text depending on its
// declared type; both read the same here.
std::string CellText(const pavline::TDBValue& cell) {
  switch (cell.kind) {
    case pavline::TDBValue::Kind::Null:
      return {};
    case pavline::TDBValue::Kind::Integer:
      return std::to_string(cell.integer);
    case pavline::TDBValue::Kind::Real:
      return std::to_string(cell.real);
    case pavline::TDBValue::Kind::Text:
      return std::string(cell.text);
  }
  return {};
}

int CellInt(const pavline::TDBValue& cell) {
  switch (cell.kind) {
    case pavline::TDBValue::Kind::Null:
      return 0;
    case pavline::TDBValue::Kind::Integer:
      return static_cast<int>(cell.integer);
    case pavline::TDBValue::Kind::Real:
      return static_cast<int>(cell.real);
    case pavline::TDBValue::Kind::Text: {
      int value = 0;
      const auto [end, error] = std::from_chars(cell.text.data(), cell.text.data() + cell.text.size(), value);
      if (error != std::errc() || end != cell.text.data() + cell.text.size())
        throw pavline::EDatabaseError("demo item: not an integer: " + std::string(cell.text));
      return value;
    }
  }
  return 0;
}

const std::vector<DemoItem> kNoItems;

}  // namespace

std::string QuotedSQL(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') quoted += '\'';
    quoted += c;
  }
  quoted += '\'';
  return quoted;
}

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
    item.itemID = CellText(result.Cell(row, 0));
    item.parentID = CellText(result.Cell(row, 1));
    item.caption = CellText(result.Cell(row, 2));
    item.typeID = CellText(result.Cell(row, 3));
    item.imageIndex = CellInt(result.Cell(row, 4));
    item.param = CellInt(result.Cell(row, 5));
    item.execNo = CellInt(result.Cell(row, 6));
    item.lazy = CellInt(result.Cell(row, 7)) != 0;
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
  connection.Query("select fcName from CV_PVFuncList where fcAppID = " + QuotedSQL(appID) +
                       " and fcParam = " + std::to_string(param) + " order by fcID",
                   result);
  if (result.RowCount() == 0 || result.ColumnCount() == 0) return std::nullopt;
  return CellText(result.Cell(0, 0));
}

}  // namespace pvdemo
