// The one place where tests write the host's configuration tables: functions,
// menu and execute assignments, form bindings and node types.  Text values go
// in quoted (quotes doubled), so a row may hold any text a test needs.
#pragma once

#include <string>

#include "tests/support/test_database.h"

namespace pvtest {

// A row of CV_PVFuncList.
struct FunctionRow {
  std::string fcID;
  std::string fcType;
  std::string fcName;
  int fcIndex = 0;
  int fcImageIndex = 0;
  int fcValidated = 0;
  std::string fcAppID;
  int fcParam = 0;
};

// A row of CV_PVFuncAssToType: a menu entry of a node type, its execute flag.
struct AssignmentRow {
  std::string fcID;
  std::string ntiTypeID;
  std::string mmCaption;
  int mmIndex = 0;
  int mmvisible = -1;
  int mmImageIndex = 0;
  int IsExecute = 0;
};

void InsertFunction(const TestDatabase& db, const FunctionRow& row);
void InsertAssignment(const TestDatabase& db, const AssignmentRow& row);
// Binds a host form to the function whose module owns its tree (CV_PVUniformIntf).
void InsertBinding(const TestDatabase& db, const std::string& fcID, int formID);
void InsertNodeType(const TestDatabase& db, const std::string& typeID, const std::string& typeName);

}  // namespace pvtest
