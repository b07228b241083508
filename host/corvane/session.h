// A host session: the host's objects, its database connection, its module
// directory and the loaded library, driven by script commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "abi/records.h"
#include "host/appif/appinterface.h"
#include "host/corvane/command_line.h"
#include "host/corvane/host_database.h"
#include "host/corvane/host_objects.h"
#include "host/corvane/module_logs.h"
#include "host/corvane/options.h"
#include "host/corvane/pavline_library.h"
#include "host/corvane/tree_printer.h"

namespace corvane {

class Session {
 public:
  // Throws DatabaseError or host::LibraryError when the database or the library
  // cannot be set up.
  Session(const SessionConfig& config, std::ostream& out);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const HostDatabase& Database() const { return database_; }

  // Runs every command, echoing each; answers how many failed (a malformed or
  // unknown command, a missing panel or node, an unexpected export result).
  int RunScript(std::istream& script, bool echo);
  // Runs one command; false when it failed (the reason is printed).
  bool Run(const Command& command);

  // ---- For a host with windows ------------------------------------------------------
  HostObjects& Host() { return host_; }
  ModuleLogs& Logs() { return logs_; }
  // Told after every command, with whether it succeeded.
  void OnCommandDone(std::function<void(const Command& command, bool succeeded)> observer) {
    commandDone_ = std::move(observer);
  }
  // A popup menu opened: while a right-click command waits for it, records
  // what it shows and answers the position of the entry to pick (-1: dismiss
  // it); none when no command waits (the user opened it).
  std::optional<int> AnswerPopup(const gui::TTBPopupMenu& menu);

 private:
  // Installs the directory for CVGetAppInterface for the session's life.
  class DirectoryInstallation {
   public:
    explicit DirectoryInstallation(host::ModuleDirectory& directory) { host::ModuleDirectory::Install(&directory); }
    ~DirectoryInstallation() { host::ModuleDirectory::Install(nullptr); }
    DirectoryInstallation(const DirectoryInstallation&) = delete;
    DirectoryInstallation& operator=(const DirectoryInstallation&) = delete;
  };

  // The popup that the last right-click showed, and the entry to pick in it.
  struct PopupState {
    bool awaited = false;            // a right-click command is under way
    std::optional<int> entryToPick;  // 1-based; none dismisses the menu
    std::optional<std::vector<MenuEntry>> shown;
  };

  void Open(const Command& command);
  void Print(const Command& command);
  void RightClick(const Command& command, std::optional<int> entryToPick);
  void DoubleClick(const Command& command);
  void Toggle(const Command& command);
  void Expand(const Command& command);
  void Level(const Command& command);
  void Save(const Command& command);
  void Clear(const Command& command);
  void Destroy(const Command& command);
  void Heap(const Command& command);
  // Replaces the demo module's items of a tree kind with a generated tree.
  void Items(const Command& command);

  pavline::TCVFrameParam Block(pavline::TSlotInt value, void* object, const char* text) const;
  // The panel a command names; "@null" and "@foreign" stand for a null and a
  // foreign pointer, for trying the library's checks.
  void* PanelArgument(const std::string& name) const;
  gui::TPanel& ExistingPanel(const std::string& name) const;
  gui::TTreeView& TreeOf(const std::string& panelName) const;
  // The node of KEY, refused when a collapsed parent hides it: a user cannot
  // reach its row without expanding first.
  gui::TTreeNode& ShownNode(const std::string& panelName, const std::string& key) const;
  // Scrolls the node's row into view, as a user does before clicking it, and
  // answers the centre of the row in the tree view's client coordinates.
  static gui::TPoint RowPoint(gui::TTreeView& tree, gui::TTreeNode& node);

  // Prints an export's result and checks it against "=> N".
  void Report(const Command& command, const std::string& call, std::int32_t result);
  void ReportUnansweredLookups();

  std::ostream& out_;
  // Declared in the order they must come up; members go down in reverse, so
  // the host's objects (and what the library and the modules made under them)
  // go before the library, the modules and the connection they rely on.
  HostDatabase database_;
  host::ModuleDirectory modules_;
  DirectoryInstallation installation_;
  PavlineLibrary library_;
  ModuleLogs logs_;
  HostObjects host_;
  PopupState popup_;
  std::function<void(const Command&, bool)> commandDone_;
  std::size_t heapBlocksAtStart_ = 0;
  std::size_t heapBytesAtStart_ = 0;
  int failures_ = 0;
};

}  // namespace corvane
