/*
 * Runs SQL on the host's connection and buffers an opened result for row-by-row reading. Open
 * fills result_, makes one empty Locate slot per column, marks the query active and moves to the
 * first row; Close undoes all of that. Changing the connection or text closes first, so buffered
 * rows always belong to the current text. TField reads go through CheckFieldRead against whatever
 * result is current.
 */
#include "data/adoquery.h"

#include "data/locate_index.h"
#include "gui/component.h"
#include "support/scope_exit.h"

namespace pavline {

TADOQuery::TADOQuery(gui::TComponent* owner) : gui::TComponent(owner) {}

TADOQuery::~TADOQuery() = default;

void TADOQuery::SetConnection(IDBConnection* connection) {
  // Setting the same connection again keeps the open result.
  if (connection == connection_) return;
  Close();
  connection_ = connection;
}

void TADOQuery::SetSQL(std::string sql) {
  Close();
  sql_ = std::move(sql);
}

void TADOQuery::CheckConnection(const char* operation) const {
  if (!connection_) {
    throw EDatabaseError(std::string(operation) + " of query '" + Name() + "': no connection");
  }
}

void TADOQuery::CheckActive(const char* operation) const {
  if (!active_) throw EDatabaseError(std::string(operation) + " of query '" + Name() + "': query is closed");
}

template <typename BackendCall>
void TADOQuery::RunOnBackend(const char* operation, BackendCall&& call) {
  try {
    call();
  } catch (const EDatabaseError&) {
    throw;
  } catch (const std::exception& error) {
    throw EDatabaseError(std::string(operation) + " of query '" + Name() + "': " + error.what());
  }
}

void TADOQuery::Open() {
  if (active_) return;
  CheckConnection("Open");
  // A failed statement leaves no half-filled result behind.
  support::TScopeExit clearOnFailure([this] { result_.Clear(); });
  RunOnBackend("Open", [this] { connection_->Query(sql_, result_); });
  // Released only after the backend call returns, so any throw from it clears the partial result.
  clearOnFailure.Release();
  // With no columns there is nothing to read or index, so the result is dropped and the query
  // stays closed.
  if (result_.ColumnCount() == 0) {
    result_.Clear();
    throw EDatabaseError("Open of query '" + Name() + "': the statement returns no result set");
  }
  locateIndexes_.clear();
  // One empty slot per column; Locate fills a slot the first time its column is searched.
  locateIndexes_.resize(result_.ColumnCount());
  active_ = true;
  First();
}

void TADOQuery::ExecSQL() {
  CheckConnection("ExecSQL");
  Close();
  RunOnBackend("ExecSQL", [this] { connection_->Execute(sql_); });
}

void TADOQuery::ExecSQLEach(std::span<const std::string> statements) {
  if (statements.empty()) return;
  CheckConnection("ExecSQL");
  Close();
  SetSQL(statements.back());
  RunOnBackend("ExecSQL", [this, statements] { connection_->ExecuteEach(statements); });
}

void TADOQuery::Close() {
  if (!active_) return;
  active_ = false;
  locateIndexes_.clear();
  result_.Clear();
  row_ = 0;
  eof_ = true;
}

void TADOQuery::OpenSQL(std::string sql) {
  Close();
  SetSQL(std::move(sql));
  Open();
}

void TADOQuery::ExecSQL(std::string sql) {
  Close();
  SetSQL(std::move(sql));
  ExecSQL();
}

bool TADOQuery::IsEmpty() const {
  CheckActive("IsEmpty");
  return result_.RowCount() == 0;
}

bool TADOQuery::Eof() const {
  CheckActive("Eof");
  return eof_;
}

void TADOQuery::First() {
  CheckActive("First");
  row_ = 0;
  eof_ = result_.RowCount() == 0;
}

void TADOQuery::Next() {
  CheckActive("Next");
  // Example: with 3 rows, Next from row 2 leaves row_ at 2 and sets eof_. On an empty result row_
  // stays 0.
  if (row_ + 1 < result_.RowCount()) {
    ++row_;
  } else {
    eof_ = true;
  }
}

int TADOQuery::RecordCount() const {
  CheckActive("RecordCount");
  return static_cast<int>(result_.RowCount());
}

int TADOQuery::FieldCount() const {
  CheckActive("FieldCount");
  return static_cast<int>(result_.ColumnCount());
}

std::size_t TADOQuery::ColumnIndex(std::string_view name) const {
  const auto& columns = result_.ColumnNames();
  for (std::size_t column = 0; column < columns.size(); ++column) {
    if (gui::SameText(columns[column], name)) return column;
  }
  throw EDatabaseError("query '" + Name() + "': no field named '" + std::string(name) + "'");
}

TField TADOQuery::FieldByName(std::string_view name) const {
  CheckActive("FieldByName");
  return TField(*this, ColumnIndex(name));
}

void TADOQuery::CheckFieldRead(std::size_t column) const {
  CheckActive("Field read");
  // A field kept from an earlier result may name a column this one lacks.
  if (column >= result_.ColumnCount()) {
    throw EDatabaseError("query '" + Name() + "': field no longer in the result");
  }
}

const std::string& TADOQuery::FieldNameAt(std::size_t column) const {
  CheckFieldRead(column);
  return result_.ColumnName(column);
}

TDBValue TADOQuery::CurrentValue(std::size_t column) const {
  CheckFieldRead(column);
  // An empty result has no row 0 to read, so every field answers the default value, which reads as
  // NULL.
  if (result_.RowCount() == 0) return {};
  return result_.Cell(row_, column);
}

bool TADOQuery::Locate(std::string_view column, std::string_view value) {
  CheckActive("Locate");
  const std::size_t index = ColumnIndex(column);
  auto& lookup = locateIndexes_[index];
  if (!lookup) lookup = std::make_unique<TLocateIndex>(result_, index);
  const auto row = lookup->Find(value);
  if (!row) return false;
  row_ = *row;
  // A found row clears eof_, so reads are valid again even after Next ran off the end.
  eof_ = false;
  return true;
}

}  // namespace pavline
