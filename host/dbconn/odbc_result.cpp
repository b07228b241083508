/*
 * Reads the result set of a statement that has already run into a TDBResult, first the column
 * names and then every row. ReadColumns describes each column and picks a cell reader from its SQL
 * type and the database kind. ReadInto then fetches the rows, and AppendCell reads each cell with
 * SQLGetData according to that column's reader. Integers and reals are read directly as 64-bit
 * integers or doubles. Every other cell goes through ReadText, which gathers it in UTF-16 pieces
 * of kPieceUnits units into text_ before converting it to UTF-8. The reader keeps a reference to
 * the statement handle, so the handle must outlive it.
 */
#include "host/dbconn/odbc_result.h"

#include <array>
#include <cstdint>

#include "host/dbconn/odbc_session.h"
#include "host/dbconn/utf16_text.h"
#include "kit/decimal_text.h"

namespace host {
namespace {

// Cells longer than this come in several pieces.
constexpr std::size_t kPieceUnits = 1024;

bool IsIntegerType(SQLSMALLINT type) {
  return type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_BIGINT || type == SQL_TINYINT || type == SQL_BIT;
}

bool IsRealType(SQLSMALLINT type) { return type == SQL_REAL || type == SQL_FLOAT || type == SQL_DOUBLE; }

bool IsCharacterType(SQLSMALLINT type) {
  return type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_LONGVARCHAR || type == SQL_WCHAR ||
         type == SQL_WVARCHAR || type == SQL_WLONGVARCHAR;
}

}  // namespace

TOdbcResultReader::TOdbcResultReader(const TOdbcHandle& statement, TOdbcDbms dbms, std::string_view sql)
    : statement_(statement), dbms_(dbms), sql_(sql), piece_(kPieceUnits, u'\0') {}

void TOdbcResultReader::ReadInto(pavline::TDBResult& out) {
  out.Clear();
  ReadColumns(out);
  for (;;) {
    // Rows are fetched until SQL_NO_DATA; any other failure is thrown by CheckOdbc along with the
    // statement's text.
    const SQLRETURN fetched = SQLFetch(statement_.get());
    if (fetched == SQL_NO_DATA) break;
    CheckOdbc(fetched, statement_, "cannot fetch a row", sql_);
    // Cells are read in ascending column order, the order in which every ODBC driver allows
    // SQLGetData calls.
    for (SQLUSMALLINT column = 1; column <= readers_.size(); ++column) AppendCell(column, readers_[column - 1], out);
  }
}

void TOdbcResultReader::ReadColumns(pavline::TDBResult& out) {
  SQLSMALLINT columns = 0;
  CheckOdbc(SQLNumResultCols(statement_.get(), &columns), statement_, "cannot read the result's columns", sql_);
  std::u16string name;
  for (SQLUSMALLINT column = 1; column <= static_cast<SQLUSMALLINT>(columns); ++column) {
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    const auto describe = [&] {
      CheckOdbc(SQLDescribeColW(statement_.get(), column, Wide(name), static_cast<SQLSMALLINT>(name.size()),
                                &nameLength, &type, &size, &digits, &nullable),
                statement_, "cannot read a column's name", sql_);
    };
    name.assign(256, u'\0');
    describe();
    // The first call reads a name of at most 255 units. A longer name reports its length, so the
    // buffer grows to that length plus the terminator and the column is described again.
    if (nameLength >= static_cast<SQLSMALLINT>(name.size())) {
      name.assign(static_cast<std::size_t>(nameLength) + 1, u'\0');
      describe();
    }
    // Up to the terminator: SQLite's driver counts the length in UTF-8 bytes.
    name.resize(std::char_traits<char16_t>::length(name.c_str()));
    out.AddColumn(Utf16ToUtf8(name));
    readers_.push_back(ReaderFor(column, type));
  }
}

TOdbcResultReader::TCellReader TOdbcResultReader::ReaderFor(SQLUSMALLINT column, SQLSMALLINT type) const {
  // For SQLite the declared type only decides which kind of number a cell's text may turn into.
  if (dbms_ == TOdbcDbms::SQLite) {
    if (IsIntegerType(type)) return TCellReader::IntegerOrText;
    if (IsRealType(type)) return TCellReader::RealOrText;
    return TCellReader::Text;
  }
  if (IsIntegerType(type)) return TCellReader::Integer;
  if (IsRealType(type)) return TCellReader::Real;
  // Only PostgreSQL character columns ask for their type name, which is what tells a boolean apart
  // from other text. A name that cannot be read, or is not "bool", leaves the column as plain
  // text.
  if (dbms_ == TOdbcDbms::PostgreSQL && IsCharacterType(type)) {
    std::array<SQLWCHAR, 16> typeName{};
    SQLSMALLINT typeNameLength = 0;
    // The buffer length is passed in bytes, so 16 units are given as 32.
    if (SQL_SUCCEEDED(SQLColAttributeW(statement_.get(), column, SQL_DESC_TYPE_NAME, typeName.data(),
                                       static_cast<SQLSMALLINT>(sizeof typeName), &typeNameLength, nullptr)) &&
        Utf16ToUtf8(reinterpret_cast<const char16_t*>(typeName.data())) == "bool")
      return TCellReader::BoolText;
  }
  return TCellReader::Text;
}

void TOdbcResultReader::AppendCell(SQLUSMALLINT column, TCellReader reader, pavline::TDBResult& out) {
  SQLLEN indicator = 0;
  // A number is read whole in one call with a buffer length of 0, which ODBC ignores for
  // fixed-size C types. The NULL indicator, not the value, decides whether a NULL is appended.
  if (reader == TCellReader::Integer) {
    SQLBIGINT value = 0;
    CheckOdbc(SQLGetData(statement_.get(), column, SQL_C_SBIGINT, &value, 0, &indicator), statement_,
              "cannot read a value", sql_);
    indicator == SQL_NULL_DATA ? out.AppendNull() : out.AppendInteger(static_cast<std::int64_t>(value));
    return;
  }
  if (reader == TCellReader::Real) {
    double value = 0;
    CheckOdbc(SQLGetData(statement_.get(), column, SQL_C_DOUBLE, &value, 0, &indicator), statement_,
              "cannot read a value", sql_);
    indicator == SQL_NULL_DATA ? out.AppendNull() : out.AppendReal(value);
    return;
  }
  if (!ReadText(column)) {
    out.AppendNull();
    return;
  }
  const std::string text = Utf16ToUtf8(text_);
  // A BoolText cell of "1" or "0" becomes the integer 1 or 0; any other text is passed on as text.
  if (reader == TCellReader::BoolText && (text == "1" || text == "0")) {
    out.AppendInteger(text == "1" ? 1 : 0);
  } else if (const auto whole =
                 reader == TCellReader::IntegerOrText ? pavline::ParseWhole<std::int64_t>(text) : std::nullopt) {
    out.AppendInteger(*whole);
  } else if (const auto real = reader == TCellReader::RealOrText ? pavline::ParseWhole<double>(text) : std::nullopt) {
    out.AppendReal(*real);
  } else {
    out.AppendText(text);
  }
}

bool TOdbcResultReader::ReadText(SQLUSMALLINT column) {
  text_.clear();
  // SQLGetData takes the buffer length in bytes, terminator included, so the 1024 units are passed
  // as 2048 bytes.
  const SQLLEN pieceBytes = static_cast<SQLLEN>(piece_.size() * sizeof(char16_t));
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN result = SQLGetData(statement_.get(), column, SQL_C_WCHAR, Wide(piece_), pieceBytes, &indicator);
    if (result == SQL_NO_DATA) return true;  // the last piece came with the call before
    CheckOdbc(result, statement_, "cannot read a value", sql_);
    if (indicator == SQL_NULL_DATA) return false;
    // A piece that filled the buffer holds all but the terminator; more follows.
    const bool more = result == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator >= pieceBytes);
    text_.append(piece_.data(), more ? piece_.size() - 1 : static_cast<std::size_t>(indicator) / sizeof(char16_t));
    if (!more) return true;
  }
}

}  // namespace host
