// The host's database-connection library (libZIVIVodOVU.so).
//
// The host configures one connection per process from a connection string; the
// plug-in library fetches it through GetBaseDBConnection.  The connection is
// not opened by configuring it: it opens itself with these settings on its
// first statement.
#pragma once

#include "abi/export.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef PV_BUILDING_ZIVIVODOVU
#define ZIVI_API PV_DLL_EXPORT
#else
#define ZIVI_API PV_DLL_IMPORT
#endif

// The process's connection as a `pavline::IDBConnection*`, or null when none is
// configured.  The object stays the host's: callers never free it.
ZIVI_API void* GetBaseDBConnection(void);

// Configures the process's connection, replacing (and freeing) an earlier one.
// Accepted forms:
//   "sqlite:PATH", "sqlite://PATH" or a plain file path   an SQLite database file
//   "postgresql://..." or "postgres://..."                a PostgreSQL server (libpq URI)
// Answers 0, or -1 for a null, empty, malformed or unsupported string, in which
// case the earlier configuration stays as it was.
ZIVI_API int ZIVIConfigureConnection(const char* connectionString);

// Closes and frees the process's connection; GetBaseDBConnection then answers null.
ZIVI_API void ZIVIReleaseConnection(void);

#ifdef __cplusplus
}
#endif
