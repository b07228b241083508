// `corvane demo`: creates the demo database and runs the scripted tour of the
// three tree kinds.
#pragma once

#include <ostream>

#include "host/corvane/options.h"

namespace corvane {

// The database is an SQLite file in the demo folder (a temporary folder,
// removed afterwards, when none is given), or the empty database that --db
// names.  Answers the exit status: 0 when every step of the tour went as expected.
int RunDemo(const Options& options, std::ostream& out);

}  // namespace corvane
