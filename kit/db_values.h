// Reading the values a database engine reports.  Engines report the same
// column as an integer, a real or text depending on its declared type; these
// rules make every engine read the same, for the library's queries and for
// modules that read the host's database themselves.
#pragma once

#include <cstdint>
#include <string>

#include "abi/dbresult.h"

namespace pavline {

// Conversion rules, shared by every read:
//   NULL     reads as empty text, 0 and false;
//   integer  reads as its decimal text, as itself when it fits 32 bits, and as
//            a boolean (0 false, any other value true);
//   real     reads as its shortest exact decimal text, and as an integer when it
//            is whole and fits 32 bits;
//   text     reads as itself, as an integer only when it is one (an optional
//            sign and decimal digits that fit 32 bits), and as a boolean only
//            when it is "true" or "false" (letter case ignored).
// Any other read raises EDatabaseError.
std::string ValueAsString(const TDBValue& value);
std::int32_t ValueAsInteger(const TDBValue& value);  // throws EDatabaseError
bool ValueAsBoolean(const TDBValue& value);          // throws EDatabaseError

}  // namespace pavline
