// What corvane --gui runs, whichever window system shows it: the demo tour
// (its three trees opened again afterwards, to explore) or a script, with the
// windows attached to the session while the commands run and, for a person at
// the screen, until the windows close.
#pragma once

#include <functional>
#include <ostream>

#include "host/corvane/options.h"

namespace corvane {

class Session;

struct SessionWindows {
  // The windows start hearing the session: module calls, popups, pictures.
  std::function<void(Session& session)> attach;
  // After the last command, the session still there: a person's turn, if any.
  std::function<void(Session& session)> afterCommands;
  // The windows stop hearing the session, before it goes.
  std::function<void()> detach;
};

// Answers the exit status, as the console host does.
int RunCommandsInWindows(const Options& options, std::ostream& out, const SessionWindows& windows);

}  // namespace corvane
