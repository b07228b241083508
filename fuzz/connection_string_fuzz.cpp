// The host's connection string (host/dbconn/connection_string.*), read by the
// parser and configured through the connection library's C entry point, which
// also has libpq check a PostgreSQL URI.
//
// Properties: the parser answers an engine only for the forms it documents,
// with the target taken from the text unchanged; configuring answers 0 or -1,
// answers 0 only for a string the parser accepts, keeps the earlier
// connection on -1, and never opens a connection.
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

namespace {

using host::TDBEngine;

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

void CheckParser(std::string_view text) {
  const std::string shown = pvfuzz::Printable(text);
  const auto settings = host::ParseConnectionString(text);
  const bool postgresScheme = StartsWith(text, "postgresql://") || StartsWith(text, "postgres://");
  if (postgresScheme) {
    PVFUZZ_CHECK(settings && settings->engine == TDBEngine::PostgreSQL && settings->target == text, shown);
    return;
  }
  std::string_view path = text;
  if (StartsWith(text, "sqlite://"))
    path = text.substr(9);
  else if (StartsWith(text, "sqlite:"))
    path = text.substr(7);
  else if (text.find("://") != std::string_view::npos)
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
    PVFUZZ_CHECK(host::ParseConnectionString(text).has_value(), shown);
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
