// corvane: a small host for the Pavline library.  It owns an application
// object, a screen object, a hint window class and forms with panels, opens
// its database, loads libPavline.so and drives it from script commands.
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "host/corvane/demo.h"
#include "host/corvane/diagnostics_output.h"
#if CORVANE_WITH_GUI
#include "host/corvane/gui_run.h"
#endif
#include "host/corvane/options.h"
#include "host/corvane/session.h"
#include "os/console.h"

namespace {

int RunScript(const corvane::Options& options) {
  corvane::Session session(corvane::ConfigFrom(options, options.connection.value_or(corvane::kDefaultScriptConnection)),
                           std::cout);
  if (options.initDatabase) session.Database().CreateDemoSchema();
  if (!options.script) return session.RunScript(std::cin, /*echo=*/false) == 0 ? 0 : 1;

  std::ifstream script(*options.script);
  if (!script) {
    std::cerr << "corvane: cannot read " << *options.script << '\n';
    return 1;
  }
  return session.RunScript(script, /*echo=*/true) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The captions are UTF-8: a Windows console gets them as UTF-16, whatever its code page.
  const os::TConsoleText consoleText;
  corvane::InstallDiagnosticsOutput();
  corvane::Options options;
  try {
    options = corvane::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const corvane::UsageError& error) {
    std::cerr << "corvane: " << error.what() << '\n' << corvane::UsageText();
    return 2;
  }
  try {
    if (options.gui && options.mode != corvane::Options::Mode::Help) {
#if CORVANE_WITH_GUI
      return corvane::RunGui(options, argc, argv);
#else
      std::cerr << "corvane: --gui needs the Qt widget set, and this corvane was built without Qt 6\n";
      return 2;
#endif
    }
    switch (options.mode) {
      case corvane::Options::Mode::Help:
        std::cout << corvane::UsageText();
        return 0;
      case corvane::Options::Mode::Demo:
        return corvane::RunDemo(options, std::cout);
      case corvane::Options::Mode::Script:
        return RunScript(options);
    }
  } catch (const std::exception& error) {
    std::cout.flush();
    std::cerr << "corvane: " << error.what() << '\n';
  }
  return 1;
}
