// Composition of every statement the library sends to the host's database.
//
// Statements are single plain texts built by concatenation, with no statement
// parameters.  Text values are quoted; form IDs are appended as the host gave
// them.  The fixed pieces, spacing included, are part of the contract with the
// host's database and must not be tidied.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/quoted_str.h"

namespace pavline {

// Context menu of a node: the visible assignments of the type that have a
// matching function, in menu order.
std::string MenuQuerySQL(std::string_view typeCode);
// Double-click: the type's execute assignments, with or without a function.
std::string ExecuteQuerySQL(std::string_view typeCode);
// The node type's row, for its display name.
std::string NodeTypeQuerySQL(std::string_view typeCode);
// The validated functions whose type code begins with the given code.
std::string AuditFuncQuerySQL(std::string_view typeCode);
// The functions bound to a host form (form ID appended as given).
std::string BindingQuerySQL(std::string_view formIDText);
// The saved tree state of a form.
std::string TreeStateQuerySQL(std::int32_t formID);
// Removes the saved tree state of a form (form ID appended as given).
std::string TreeStateDeleteSQL(std::string_view formIDText);
// Saves the state of one node of a form's tree.
std::string TreeStateInsertSQL(std::string_view formIDText, std::string_view nodeKey, bool expanded,
                               bool selected);

}  // namespace pavline
