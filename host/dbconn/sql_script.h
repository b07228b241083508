// Scripts of statements as the host writes them, taken apart for an engine
// that runs one statement a call.
#pragma once

#include <string_view>
#include <vector>

namespace host {

// The statements of `script`, in order, each without its terminating
// semicolon; blanks and comments between statements are dropped.  A semicolon
// ends a statement only outside quotes ('...', "..."), comments (-- and /* */),
// PostgreSQL's dollar quotes ($$...$$, $tag$...$tag$) and the body of a
// trigger (CREATE TRIGGER ... BEGIN ...; END).
std::vector<std::string_view> SplitStatements(std::string_view script);

// Whether `text` is one statement that closes every quote and comment it
// opens, so that text joined after it is read as statements of their own.
bool IsOneCompleteStatement(std::string_view text);

// Statements that begin or end the transaction, which an ODBC driver must hear
// as calls rather than as text.
enum class TTransactionControl { None, Begin, Commit, Rollback };
TTransactionControl ClassifyTransactionControl(std::string_view statement);

}  // namespace host
