// The host's connection string (host/dbconn/connection_string.*), read by the
// parser and configured through the connection library's C entry point, which
// also has libpq check a PostgreSQL URI.
//
// Properties: the parser answers an engine only for the forms it documents,
// with the target taken from the text unchanged, and refuses every other
// scheme rather than taking it for a file name; an ODBC string's attributes
// have keys and come back in the order written; configuring answers 0 or -1,
// answers 0 only for a string the parsers accept, keeps the earlier connection
// on -1, and never opens a connection.
//
// Input: the connection string's bytes (a string with a zero byte in it is
// passed to the C entry point cut at that byte, as a C caller would).
#include <cstdint>
#include <string>
#include <string_view>

#include "abi/connection.h"
#include "abi/zivivodovu.h"
#include "fuzz/property.h"
#include "host/dbconn/connection_string.h"
#include "host/dbconn/odbc_connection_string.h"

namespace {

using host::TDBEngine;

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSchemeChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// "scheme:" of two characters or more at the start (one letter is a Windows drive).
bool HasScheme(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (at == 0 ? IsLetter(text[at]) : IsSchemeChar(text[at]))) ++at;
  return at >= 2 && at < text.size() && text[at] == ':';
}

void CheckOdbcString(std::string_view target, const std::string& shown) {
  const auto attributes = host::ParseOdbcConnectionString(target);
  if (!attributes) return;
  PVFUZZ_CHECK(!attributes->empty(), shown);
  for (const auto& [key, value] : *attributes) {
    PVFUZZ_CHECK(!key.empty() && key.find_first_of("=;{}") == std::string::npos, shown + " key " + key);
    PVFUZZ_CHECK(host::FindOdbcAttribute(*attributes, key).has_value(), shown + " key " + key);
    PVFUZZ_CHECK(value.size() <= target.size(), shown);
  }
}

void CheckParser(std::string_view text) {
  const std::string shown = pvfuzz::Printable(text);
  const auto settings = host::ParseConnectionString(text);
  const bool postgresScheme = StartsWith(text, "postgresql://") || StartsWith(text, "postgres://");
  if (postgresScheme) {
    PVFUZZ_CHECK(settings && settings->engine == TDBEngine::PostgreSQL && settings->target == text, shown);
    return;
  }
  if (StartsWith(text, "odbc:") && !StartsWith(text, "odbc://")) {
    PVFUZZ_CHECK(settings && settings->engine == TDBEngine::Odbc && settings->target == text.substr(5), shown);
    CheckOdbcString(text.substr(5), shown);
    return;
  }
  std::string_view path = text;
  if (StartsWith(text, "sqlite://"))
    path = text.substr(9);
  else if (StartsWith(text, "sqlite:"))
    path = text.substr(7);
  else if (HasScheme(text))
    path = {};  // another engine's scheme: refused
  if (path.empty()) {
    PVFUZZ_CHECK(!settings, shown);
    return;
  }
  PVFUZZ_CHECK(settings && settings->engine == TDBEngine::SQLite && settings->target == path, shown);
}

void CheckConfigure(const std::string& text) {
  const std::string shown = pvfuzz::Printable(text);
  // A connection that this input cannot have configured.
  PVFUZZ_CHECK(ZIVIConfigureConnection("sqlite:/nonexistent/pavline-fuzz/earlier.db") == 0, "");
  void* earlier = GetBaseDBConnection();
  const int result = ZIVIConfigureConnection(text.c_str());
  PVFUZZ_CHECK(result == 0 || result == -1, shown + " answered " + std::to_string(result));
  void* now = GetBaseDBConnection();
  if (result == -1) {
    PVFUZZ_CHECK(now == earlier, shown);
  } else {
    const auto settings = host::ParseConnectionString(text);
    PVFUZZ_CHECK(settings.has_value(), shown);
    if (settings && settings->engine == TDBEngine::Odbc)
      PVFUZZ_CHECK(host::ParseOdbcConnectionString(settings->target).has_value(), shown);
    PVFUZZ_CHECK(now != nullptr && now != earlier, shown);
    PVFUZZ_CHECK(!static_cast<pavline::IDBConnection*>(now)->Connected(), shown + " opened a connection");
  }
  ZIVIReleaseConnection();
  PVFUZZ_CHECK(GetBaseDBConnection() == nullptr, shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckParser(text);
  CheckConfigure(std::string(text.substr(0, text.find('\0'))));
  return 0;
}
