/* The five entry points of the Pavline library, as a host looks them up in
 * the loaded library (dlsym, GetProcAddress): each has the type
 * pavline::TCVFuncProc of abi/records.h, seven pointer-sized slots, stdcall
 * on 32-bit x86.  The comment after each name is its ordinal in the Windows
 * export table. */
#pragma once

#include "abi/records.h"

namespace pavline {

inline constexpr const char kLoadPavline[] = "LoadPavline";                    /* 5 */
inline constexpr const char kSavePavline[] = "SavePavline";                    /* 4 */
inline constexpr const char kExpandPavlineTree[] = "ExpandPavlineTree";        /* 3 */
inline constexpr const char kGetPavlineTreeLevel[] = "GetPavlineTreeLevel";    /* 2 */
inline constexpr const char kClearPavlineTreeNode[] = "ClearPavlineTreeNode";  /* 1 */

// The function type of each of them.
using TPavlineExport = TCVFuncProc;

}  // namespace pavline
