// `corvane demo`: creates the demo database and runs the scripted tour of the
// three tree kinds.
#pragma once

#include <functional>
#include <ostream>

#include "host/corvane/options.h"

namespace corvane {

// The database is an SQLite file in the demo folder (a temporary folder,
// removed afterwards, when none is given), or the empty database that --db
// names.  Answers the exit status: 0 when every step of the tour went as expected.
int RunDemo(const Options& options, std::ostream& out);

class Session;

// What a host with windows does around the tour: `ready` before the first
// step (the session and its database exist), `done` after the last (the
// session still exists; windows may stay open in it).  The tour ends with
// every tree cleared; with `leaveTreesOpen` the three trees open again after
// it, for a person to explore.
struct DemoHooks {
  std::function<void(Session& session)> ready;
  std::function<void(Session& session, int failedSteps)> done;
  bool leaveTreesOpen = false;
};
int RunDemo(const Options& options, std::ostream& out, const DemoHooks& hooks);

}  // namespace corvane
