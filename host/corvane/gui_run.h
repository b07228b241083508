// `corvane --gui`: the same host with real windows, those of the window system
// this build has: the commands of a script or the demo tour run in them, with
// pictures of every form a command changes and of every popup when a
// screenshot folder is given.
#pragma once

#include "host/corvane/options.h"

namespace corvane {

// Answers the exit status, as the console host does.
int RunGui(const Options& options, int argc, char** argv);

}  // namespace corvane
