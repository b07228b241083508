/*
 * Builds each statement as one concatenated string, with text values passed through QuotedStr and
 * form IDs appended unquoted. Which view of the form ID a statement uses matters. The binding,
 * delete and insert statements keep the host's digits. The tree state query writes the parsed
 * number, so '007' goes in as 7 there.
 */
#include "data/sqltext.h"

namespace pavline {

std::string MenuQuerySQL(std::string_view typeCode) {
  return "select a.*, b.* from CV_PVFuncAssToType as a right join  CV_PVFuncList as b on a.fcID = "
         "b.fcID where a.ntiTypeID =" +
         QuotedStr(typeCode) + " and a.mmvisible <> 0" + " order by a.mmIndex";
}

std::string DroppedMenuRowsSQL(std::string_view typeCode) {
  // The not-exists subquery picks the visible assignments with no matching fcID, which are exactly
  // the rows the menu query's join loses.
  return "select a.* from CV_PVFuncAssToType as a where a.ntiTypeID = " + QuotedStr(typeCode) +
         " and a.mmvisible <> 0 and not exists (select 1 from CV_PVFuncList as b where b.fcID = a.fcID)"
         " order by a.mmIndex";
}

std::string ExecuteQuerySQL(std::string_view typeCode) {
  return "Select a.*, b.* from CV_PVFuncAssToType as a left join CV_PVFuncList as b on a.fcID = "
         "b.fcID where a.ntiTypeID = " +
         QuotedStr(typeCode) + " and a.IsExecute = -1";
}

std::string NodeTypeQuerySQL(std::string_view typeCode) {
  return "Select * from CV_PVNodeTypeInfo where ntiTypeID = " + QuotedStr(typeCode);
}

std::string AuditFuncQuerySQL(std::string_view typeCode) {
  // The code becomes a LIKE prefix: 'AB' gives the pattern 'AB%' before quoting.
  std::string pattern(typeCode);
  pattern += '%';
  return "select * from CV_PVFuncList where fcValidated = -1 and  fctype like " + QuotedStr(pattern) +
         " order by fcIndex";
}

std::string BindingQuerySQL(const TFormID& formID) {
  std::string sql =
      "Select a.*, b.* from CV_PVFuncList as a left join CV_PVUniformIntf as b on a.fcID = "
      "b.pvuiAppfcID where b.frmID = ";
  sql += formID.Text();
  return sql;
}

std::string TreeStateQuerySQL(const TFormID& formID) {
  return "select * from CV_PVTreeState where frmID= " + std::to_string(formID.Number());
}

std::string TreeStateDeleteSQL(const TFormID& formID) {
  std::string sql = "Delete from CV_PVTreeState where frmID =";
  sql += formID.Text();
  return sql;
}

std::string TreeStateInsertSQL(const TFormID& formID, std::string_view nodeKey, bool expanded, bool selected) {
  std::string sql = "Insert into CV_PVTreeState (frmID, NodeID, NodeState, NodeActive) Values(";
  sql += formID.Text();
  sql += ',';
  sql += QuotedStr(nodeKey);
  sql += ',';
  // The flags go in as the unquoted digits 1 and 0.
  sql += expanded ? '1' : '0';
  sql += ',';
  sql += selected ? '1' : '0';
  sql += ')';
  return sql;
}

}  // namespace pavline
