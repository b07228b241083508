/*
 * Runs corvane --gui's commands with windows attached to a session: the demo hands attach to its
 * hooks and runs afterCommands then detach when done, while a script gets its own session,
 * attached, run, then a person's turn.
 */
#include "host/corvane/windowed_commands.h"

#include <fstream>
#include <stdexcept>

#include "support/scope_exit.h"
#include "host/corvane/demo.h"
#include "host/corvane/session.h"

namespace corvane {

int RunCommandsInWindows(const Options& options, std::ostream& out, const SessionWindows& windows) {
  if (options.mode == Options::Mode::Demo) {
    return RunDemo(options, out,
                   DemoHooks{windows.attach,
                             [&](Session& session, int) {
                               windows.afterCommands(session);
                               windows.detach();
                             },
                             /*leaveTreesOpen=*/true});
  }
  Session session(ConfigFrom(options, options.connection.value_or(kDefaultScriptConnection)), out);
  if (options.initDatabase) session.Database().CreateDemoSchema();
  windows.attach(session);
  // Declared after the session, so the windows detach before it is destroyed, also when the script
  // cannot be read.
  support::TScopeExit detach([&] { windows.detach(); });
  int failed = 0;
  if (options.script) {
    std::ifstream script(*options.script);
    if (!script) throw std::runtime_error("cannot read " + *options.script);
    failed = session.RunScript(script, /*echo=*/true);
  }
  windows.afterCommands(session);
  return failed == 0 ? 0 : 1;
}

}  // namespace corvane
