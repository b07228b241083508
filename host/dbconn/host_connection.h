// What every backend of the host's connection library shares.
#pragma once

#include <string>
#include <string_view>

#include "abi/connection.h"

namespace host {

// The host owns its connection and frees it through this base.
class THostConnection : public pavline::IDBConnection {
 public:
  THostConnection() = default;
  THostConnection(const THostConnection&) = delete;
  THostConnection& operator=(const THostConnection&) = delete;
  virtual ~THostConnection() = default;
};

// Savepoint names are spliced into statements, so only plain identifiers pass.
inline std::string_view CheckedSavepointName(std::string_view name) {
  auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  bool valid = !name.empty() && name.size() <= 63 && isLetter(name.front());
  for (char c : name) valid = valid && (isLetter(c) || isDigit(c));
  if (!valid) throw pavline::EDatabaseError("invalid savepoint name: '" + std::string(name) + "'");
  return name;
}

// A statement quoted into an error message, shortened when long.
inline std::string StatementExcerpt(std::string_view sql) {
  constexpr std::size_t kLimit = 300;
  if (sql.size() <= kLimit) return std::string(sql);
  return std::string(sql.substr(0, kLimit)) + "...";
}

}  // namespace host
