// Reading the rows a statement returned through ODBC into the typed values
// the connection interface hands on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "abi/dbresult.h"
#include "host/dbconn/odbc_handles.h"

namespace host {

enum class TOdbcDbms;

class TOdbcResultReader {
 public:
  // `statement` has just run `sql` (named in failures) on a database `dbms`.
  TOdbcResultReader(const TOdbcHandle& statement, TOdbcDbms dbms, std::string_view sql);

  // Replaces `out` by the statement's columns, named as the driver reports
  // them, and every row.
  void ReadInto(pavline::TDBResult& out);

 private:
  // How a column's cells are read.  SQLite's driver types a column by its
  // declared type, which need not be what a cell holds (an integer column may
  // hold text, which read as a number comes back as NULL without an error), so
  // there every cell is read as text and handed on as a number only when the
  // text is one.  PostgreSQL's driver hands a boolean on as "1" or "0".
  enum class TCellReader { Integer, Real, Text, IntegerOrText, RealOrText, BoolText };

  void ReadColumns(pavline::TDBResult& out);
  TCellReader ReaderFor(SQLUSMALLINT column, SQLSMALLINT type) const;
  void AppendCell(SQLUSMALLINT column, TCellReader reader, pavline::TDBResult& out);
  // Reads a cell as text into text_, piece by piece; answers false for NULL.
  bool ReadText(SQLUSMALLINT column);

  const TOdbcHandle& statement_;
  TOdbcDbms dbms_;
  std::string_view sql_;
  std::vector<TCellReader> readers_;
  std::u16string piece_;
  std::u16string text_;
};

}  // namespace host
