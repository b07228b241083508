// A query object on the host's connection: one SQL text at a time, its rows
// buffered on the client when opened, read column by column from the current row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "abi/connection.h"
#include "data/field.h"
#include "gui/component.h"

namespace pavline {

class TLocateIndex;

// Every failure raises EDatabaseError: opening or executing without a
// connection or with a statement the database rejects, reading while closed,
// naming a column the result does not have, a read that cannot be converted.
class TADOQuery : public gui::TComponent {
 public:
  explicit TADOQuery(gui::TComponent* owner);
  ~TADOQuery() override;

  // The connection stays the host's.  Changing it closes the query.
  void SetConnection(IDBConnection* connection);
  IDBConnection* Connection() const { return connection_; }

  // Changing the text closes the query.
  void SetSQL(std::string sql);
  const std::string& SQL() const { return sql_; }

  // Runs the statement and buffers every row; the first row becomes current.
  // Does nothing when the query is open already.  A statement that returns no
  // result set raises (after the database has run it).
  void Open();
  // Runs a statement that returns no rows; the query stays closed.
  void ExecSQL();
  // Drops the buffered rows.  Does nothing on a closed query.
  void Close();
  // How every statement is run: the query is closed and given the new text,
  // then opened (OpenSQL) or executed (ExecSQL).
  void OpenSQL(std::string sql);
  void ExecSQL(std::string sql);
  // ExecSQL of each statement in turn, up to the first that fails, without
  // waiting for each one's answer where the connection can (see
  // IDBConnection::ExecuteEach); the query keeps the last text.
  void ExecSQLEach(std::span<const std::string> statements);
  bool Active() const { return active_; }

  // The navigation of a classic data set: `Next` on the last row sets Eof and
  // stays on that row; on an empty result every field reads as NULL.
  bool IsEmpty() const;
  bool Eof() const;
  void First();
  void Next();
  int RecordCount() const;

  int FieldCount() const;
  // The first column with that name, letter case ignored (a joined result may
  // carry a name twice).
  TField FieldByName(std::string_view name) const;

  // Makes the first row whose `column` equals `value` as a whole current and
  // answers true; answers false and stays on the current row when no row does.
  // The first search of a column indexes it, so later ones take constant time.
  bool Locate(std::string_view column, std::string_view value);

 private:
  friend class TField;

  void CheckActive(const char* operation) const;
  void CheckConnection(const char* operation) const;
  // Runs one call into the backend; its own failures (out of memory, say)
  // leave as EDatabaseError naming the query and the operation.
  template <typename BackendCall>
  void RunOnBackend(const char* operation, BackendCall&& call);
  void CheckFieldRead(std::size_t column) const;
  std::size_t ColumnIndex(std::string_view name) const;
  const std::string& FieldNameAt(std::size_t column) const;
  TDBValue CurrentValue(std::size_t column) const;

  IDBConnection* connection_ = nullptr;
  std::string sql_;
  TDBResult result_;
  bool active_ = false;
  std::size_t row_ = 0;
  bool eof_ = true;
  // Built on demand, one slot per column; dropped whenever the result changes.
  std::vector<std::unique_ptr<TLocateIndex>> locateIndexes_;
};

}  // namespace pavline
