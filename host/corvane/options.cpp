/*
 * Turns the argument list into Options in one pass, then looks at the positional arguments
 * together to choose demo or script mode. ParseOptions reports every fault by throwing UsageError.
 * Help stops the parse at once, so arguments after it are never checked. ConfigFrom builds a
 * session's setup from the options: the default library and modules are the files beside the
 * executable, and each --module replaces the entry for its ID.
 */
#include "host/corvane/options.h"

#include <string_view>

#include "os/process.h"

namespace corvane {
namespace {

std::pair<std::string, std::string> ParseModule(const std::string& value) {
  const auto equals = value.find('=');
  // The split is at the first '=', and both sides must be non-empty. "DEMO=a=b" gives ID DEMO and
  // path "a=b", while "=x" and "DEMO=" throw.
  if (equals == std::string::npos || equals == 0 || equals + 1 == value.size())
    throw UsageError("--module needs APPID=PATH, got \"" + value + "\"");
  return {value.substr(0, equals), value.substr(equals + 1)};
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  std::vector<std::string> positional;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    // The lambda advances index, so the loop skips the value it took. "--db x.db" takes x.db, and
    // a trailing "--db" with nothing after it throws.
    auto value = [&]() -> const std::string& {
      if (index + 1 >= arguments.size()) throw UsageError(argument + " needs a value");
      return arguments[++index];
    };
    if (argument == "--db") {
      // Given twice, the later --db wins.
      options.connection = value();
    } else if (argument == "--module") {
      options.modules.push_back(ParseModule(value()));
    } else if (argument == "--library") {
      options.library = value();
    } else if (argument == "--init") {
      options.initDatabase = true;
    } else if (argument == "--gui") {
      options.gui = true;
    } else if (argument == "--screenshot") {
      options.screenshotFolder = value();
      // A screenshot folder implies windows.
      options.gui = true;
    } else if (argument == "-h" || argument == "--help") {
      options.mode = Options::Mode::Help;
      // Returns at once: later arguments, even unknown options, are never looked at.
      return options;
    } else if (argument == "-") {
      // This test must come before the prefix test, because "-" starts with '-'.
      positional.push_back(argument);  // standard input, said explicitly
    } else if (argument.starts_with("-")) {
      throw UsageError("unknown option " + argument);
    } else {
      positional.push_back(argument);
    }
  }

  // Only a first positional of "demo" picks demo mode. "x.txt demo" falls through and fails as two
  // scripts.
  if (!positional.empty() && positional.front() == "demo") {
    options.mode = Options::Mode::Demo;
    if (positional.size() > 2) throw UsageError("demo takes at most one folder");
    if (positional.size() == 2) options.demoFolder = positional[1];
    // These checks run after the loop, so the options may stand anywhere on the line.
    if (options.initDatabase) throw UsageError("--init does not go with demo: the demo creates its database");
    if (options.demoFolder && options.connection)
      throw UsageError("demo takes a folder or --db, not both: the folder is for an SQLite file");
    return options;
  }
  if (positional.size() > 1) throw UsageError("more than one script given");
  // "-" leaves script empty, the same as no positional, so standard input is read.
  if (positional.size() == 1 && positional.front() != "-") options.script = positional.front();
  return options;
}

std::string UsageText() {
  return "usage: corvane [OPTIONS] [SCRIPT | -]     run commands from SCRIPT or standard input\n"
         "       corvane [OPTIONS] demo [FOLDER]   create the demo database and run the tour\n"
         "options:\n"
         "  --db CONNECTION     sqlite:PATH or postgresql://... (default sqlite:corvane.db;\n"
         "                      the demo: an SQLite file in FOLDER or a temporary folder)\n"
         "  --module APPID=PATH application module for APPID (default DEMO and VERO=" PAVLINE_DEMO_MODULE_FILE "\n"
         "                      beside the executable)\n"
         "  --library PATH      the Pavline library (default " PAVLINE_LIBRARY_FILE " beside the executable)\n"
         "  --init              create the tables and the demo data in the database first\n"
         "  --gui               show the forms and trees in windows (Qt); the commands run\n"
         "                      in them, then the windows stay open until closed\n"
         "  --screenshot DIR    with --gui (implied): write a PNG of every form after each\n"
         "                      command that changes it and of each popup menu, then quit\n"
         "commands (one a line, # starts a comment; KEY is a node's position key, e.g. 002003):\n"
         "  open KIND FORMID PANEL   LoadPavline: kind 110, 120 or 130 into PANEL (created when missing)\n"
         "  print PANEL [all]        the tree: shown rows, or every node with placeholders\n"
         "  rclick PANEL KEY         right-click the node and print its context menu\n"
         "  pick PANEL KEY N         right-click the node and pick menu entry N\n"
         "  dblclick PANEL KEY       double-click the node\n"
         "  toggle PANEL KEY         click the node's expander\n"
         "  (rclick, pick, dblclick and toggle scroll the node's row into view first; a node\n"
         "  under a collapsed parent is an error: toggle or expand the parent first)\n"
         "  expand PANEL LEVEL       ExpandPavlineTree\n"
         "  level PANEL              GetPavlineTreeLevel\n"
         "  save PANEL FORMID        SavePavline\n"
         "  clear PANEL              ClearPavlineTreeNode\n"
         "  destroy PANEL            ClearPavlineTreeNode, then destroy the panel\n"
         "  log                      the modules' calls since the last log\n"
         "  heap                     the shared heap's live blocks and bytes\n"
         "  items KIND GROUPS ITEMS  the demo module's items of KIND become GROUPS groups of ITEMS\n"
         "                           items each (a tree of any size; open the kind's form to see it)\n"
         "  echo TEXT                print TEXT\n"
         "an export command may end in \"=> N\": a different result is an error.\n";
}

SessionConfig ConfigFrom(const Options& options, std::string connection) {
  const std::filesystem::path folder = ExecutableFolder();
  SessionConfig config;
  config.connection = std::move(connection);
  // Without --library, the library file beside the executable is used.
  config.library = options.library.value_or((folder / PAVLINE_LIBRARY_FILE).string());
  config.modules.emplace_back("DEMO", (folder / PAVLINE_DEMO_MODULE_FILE).string());
  // The library's default for a node type without an execute function of its own:
  // the demo module answers for it too, so every double-click shows its call.
  config.modules.emplace_back("VERO", (folder / PAVLINE_DEMO_MODULE_FILE).string());
  for (const auto& added : options.modules) {
    // Erasing before appending moves the replaced ID to the end. With --module DEMO=x.so the list
    // becomes VERO, then DEMO=x.so. When one ID is given twice, only the last --module for it
    // remains.
    std::erase_if(config.modules, [&](const auto& module) { return module.first == added.first; });
    config.modules.push_back(added);
  }
  return config;
}

// The parent of the running executable's path.
std::filesystem::path ExecutableFolder() { return os::ExecutablePath().parent_path(); }

}  // namespace corvane
