/*
 * Each function builds one insert statement for a configuration table and runs it through db.Exec.
 * Text fields go through QuotedStr and integers through std::to_string, placed in the order of the
 * statement's column list.
 */
#include "tests/support/config_rows.h"

#include "kit/quoted_str.h"

namespace pvtest {

using pavline::QuotedStr;

// The values follow the column list exactly: fcIndex, fcImageIndex and fcValidated come before
// fcAppID, and fcParam comes last.
void InsertFunction(const TestDatabase& db, const FunctionRow& row) {
  db.Exec("insert into CV_PVFuncList (fcID, fcType, fcName, fcIndex, fcImageIndex, fcValidated, fcAppID, fcParam) "
          "values (" + QuotedStr(row.fcID) + ", " + QuotedStr(row.fcType) + ", " + QuotedStr(row.fcName) + ", " +
          std::to_string(row.fcIndex) + ", " + std::to_string(row.fcImageIndex) + ", " +
          std::to_string(row.fcValidated) + ", " + QuotedStr(row.fcAppID) + ", " + std::to_string(row.fcParam) + ")");
}

void InsertAssignment(const TestDatabase& db, const AssignmentRow& row) {
  // Flags such as mmvisible and IsExecute are written as the row's plain integers, for example -1
  // or 0.
  db.Exec("insert into CV_PVFuncAssToType (fcID, ntiTypeID, mmCaption, mmIndex, mmvisible, mmImageIndex, IsExecute) "
          "values (" + QuotedStr(row.fcID) + ", " + QuotedStr(row.ntiTypeID) + ", " + QuotedStr(row.mmCaption) + ", " +
          std::to_string(row.mmIndex) + ", " + std::to_string(row.mmvisible) + ", " +
          std::to_string(row.mmImageIndex) + ", " + std::to_string(row.IsExecute) + ")");
}

// The form ID is a number and goes in unquoted.
void InsertBinding(const TestDatabase& db, const std::string& fcID, int formID) {
  db.Exec("insert into CV_PVUniformIntf (pvuiAppfcID, frmID) values (" + QuotedStr(fcID) + ", " +
          std::to_string(formID) + ")");
}

// Both columns are text, so both values are quoted.
void InsertNodeType(const TestDatabase& db, const std::string& typeID, const std::string& typeName) {
  db.Exec("insert into CV_PVNodeTypeInfo (ntiTypeID, ntiTypeName) values (" + QuotedStr(typeID) + ", " +
          QuotedStr(typeName) + ")");
}

}  // namespace pvtest
