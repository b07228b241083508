// The host's command line.
//
//   corvane [--db CONNECTION] [--module APPID=PATH]... [--library PATH] [--init] [SCRIPT]
//   corvane [--db CONNECTION] [--module APPID=PATH]... [--library PATH] demo [FOLDER]
// and either of them in windows: --gui [--screenshot DIR]
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Options {
  enum class Mode { Script, Demo, Help };

  Mode mode = Mode::Script;
  // The database connection string; none: the default for the mode.
  std::optional<std::string> connection;
  // Application ID -> module library, in the order given; a later entry for
  // the same ID replaces an earlier one.
  std::vector<std::pair<std::string, std::string>> modules;
  std::optional<std::string> library;
  // Create the tables and demo data in the database before the script runs.
  bool initDatabase = false;
  // Script mode: the script file; none reads standard input.
  std::optional<std::string> script;
  // Demo mode: the folder for the demo database; none: a temporary one.
  std::optional<std::string> demoFolder;
  // Run in windows (the Qt widget set); with a screenshot folder, write a
  // picture of each form after every command that changes it and of each
  // popup menu as it opens, then quit when the commands are done.
  bool gui = false;
  std::optional<std::string> screenshotFolder;
};

// The database of a script run without --db.
inline constexpr const char* kDefaultScriptConnection = "sqlite:corvane.db";

// What a host session is set up with.
struct SessionConfig {
  std::string connection;
  std::vector<std::pair<std::string, std::string>> modules;  // application ID -> library
  std::string library;
};

// The options' modules and library, with the defaults beside the executable
// (DEMO -> libpvdemo_module.so, libPavline.so) filled in, and `connection`.
SessionConfig ConfigFrom(const Options& options, std::string connection);

// Throws UsageError for an unknown option, a missing or malformed value, or a
// stray argument.
Options ParseOptions(const std::vector<std::string>& arguments);

std::string UsageText();

// The folder of the running executable: the host finds its library and the
// demo module beside itself.
std::filesystem::path ExecutableFolder();

}  // namespace corvane
