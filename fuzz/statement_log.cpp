#include "fuzz/statement_log.h"

#include <dlfcn.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace pvfuzz {
namespace {

std::vector<std::string>* g_log = nullptr;  // the log being kept, if any

using PrepareProc = int (*)(sqlite3*, const char*, int, sqlite3_stmt**, const char**);

PrepareProc EnginePrepare() {
  static const auto proc = reinterpret_cast<PrepareProc>(dlsym(RTLD_NEXT, "sqlite3_prepare_v2"));
  if (proc == nullptr) {
    std::fprintf(stderr, "statement log: SQLite's sqlite3_prepare_v2 not found\n");
    std::abort();
  }
  return proc;
}

}  // namespace

StatementLog::StatementLog() {
  if (g_log != nullptr) std::abort();  // one log at a time
  g_log = new std::vector<std::string>();
}

StatementLog::~StatementLog() {
  delete g_log;
  g_log = nullptr;
}

const std::vector<std::string>& StatementLog::Statements() const { return *g_log; }

}  // namespace pvfuzz

// Found by the dynamic linker before SQLite's own, because the host executable
// comes first in the process's symbol search order.
extern "C" __attribute__((visibility("default"))) int sqlite3_prepare_v2(sqlite3* db, const char* sql, int bytes,
                                                                          sqlite3_stmt** statement,
                                                                          const char** tail) {
  const char* end = nullptr;
  const int rc = pvfuzz::EnginePrepare()(db, sql, bytes, statement, &end);
  if (tail != nullptr) *tail = end;
  if (pvfuzz::g_log != nullptr && sql != nullptr) {
    // What the engine read: up to the tail, or all of it when it stopped on an error.
    std::string text = end != nullptr && end >= sql ? std::string(sql, static_cast<std::size_t>(end - sql))
                       : bytes >= 0            ? std::string(sql, static_cast<std::size_t>(bytes))
                                               : std::string(sql);
    pvfuzz::g_log->push_back(std::move(text));
  }
  return rc;
}
