/*
 * Runs the demo. The database is the --db string, or else a fresh SQLite file in the given folder
 * or a temporary one. The code creates the schema, runs the embedded tour script through a session
 * and turns the count of failed steps into the exit status. The hooks get the session before the
 * tour and after it, and can have the three demo trees reopened.
 */
#include "host/corvane/demo.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "host/corvane/demo_trees.h"
#include "host/corvane/embedded_files.h"
#include "host/corvane/session.h"
#include "os/temporary_folder.h"

namespace corvane {
namespace {

constexpr const char* kDemoDatabaseFile = "corvane_demo.db";
constexpr const char* kTourFile = "demo_tour.txt";

// Opens the three trees again, as the tour saved them; answers how many opens failed.
int OpenDemoTrees(Session& session, std::ostream& out) {
  out << "\n==== the three trees, open again to explore ====\n";
  std::ostringstream script;
  for (const DemoTree& tree : kDemoTrees)
    script << "open " << tree.kind << ' ' << tree.formID << ' ' << tree.panel << " => 0\n";
  std::istringstream lines(script.str());
  return session.RunScript(lines, /*echo=*/true);
}

}  // namespace

int RunDemo(const Options& options, std::ostream& out) { return RunDemo(options, out, DemoHooks{}); }

int RunDemo(const Options& options, std::ostream& out, const DemoHooks& hooks) {
  std::optional<os::TemporaryFolder> temporary;  // outlives the session that uses the file in it
  std::string connection;
  if (options.connection) {
    connection = *options.connection;
  } else {
    std::filesystem::path folder;
    if (options.demoFolder) {
      folder = *options.demoFolder;
      std::filesystem::create_directories(folder);
    } else {
      folder = temporary.emplace("corvane_demo").path();
    }
    const std::filesystem::path file = std::filesystem::absolute(folder / kDemoDatabaseFile);
    // remove returns false for a missing file instead of failing, so the first run works too.
    std::filesystem::remove(file);  // the demo starts from its own data every time
    connection = "sqlite:" + file.string();
  }

  out << "Corvane demo: database " << connection << '\n';
  Session session(ConfigFrom(options, connection), out);
  session.Database().CreateDemoSchema();
  out << "created the tables, the demo configuration and the demo module's items\n";

  if (hooks.ready) hooks.ready(session);

  std::istringstream tour{std::string(EmbeddedFileText(kTourFile))};
  int failed = session.RunScript(tour, /*echo=*/true);
  // Failures of the reopened trees add to the tour's count, so they also make the status 1.
  if (hooks.leaveTreesOpen) failed += OpenDemoTrees(session, out);
  if (hooks.done) hooks.done(session, failed);
  if (failed != 0) {
    out << "demo: " << failed << " step(s) did not go as expected\n";
    return 1;
  }
  out << "demo finished: every step went as expected\n";
  return 0;
}

}  // namespace corvane
