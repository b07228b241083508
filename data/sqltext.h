// Composition of every statement the library sends to the host's database.
//
// Statements are single plain texts built by concatenation, with no statement
// parameters.  Text values are quoted; a form ID is appended unquoted, as the
// host's digits or as its number, as each statement has it.  The fixed pieces,
// spacing included, are part of the contract with the host's database and must
// not be tidied.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/form_id.h"
#include "kit/quoted_str.h"

namespace pavline {

// Context menu of a node: the visible assignments of the type that have a
// matching function, in menu order.
std::string MenuQuerySQL(std::string_view typeCode);
// The visible assignments of the type that the menu query leaves out because
// CV_PVFuncList lists no function of theirs; only run for a host that asked
// for diagnostics.
std::string DroppedMenuRowsSQL(std::string_view typeCode);
// Double-click: the type's execute assignments, with or without a function.
std::string ExecuteQuerySQL(std::string_view typeCode);
// The node type's row, for its display name.
std::string NodeTypeQuerySQL(std::string_view typeCode);
// The validated functions whose type code begins with the given code.
std::string AuditFuncQuerySQL(std::string_view typeCode);
// The functions bound to a host form (the form ID's digits as given).
std::string BindingQuerySQL(const TFormID& formID);
// The saved tree state of a form (the form ID's number).
std::string TreeStateQuerySQL(const TFormID& formID);
// Removes the saved tree state of a form (the form ID's digits as given).
std::string TreeStateDeleteSQL(const TFormID& formID);
// Saves the state of one node of a form's tree (the form ID's digits as given).
std::string TreeStateInsertSQL(const TFormID& formID, std::string_view nodeKey, bool expanded, bool selected);

}  // namespace pavline
