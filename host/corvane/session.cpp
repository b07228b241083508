/*
 * Runs script commands against a host and prints what each one did. Each command is dispatched by
 * name to a handler. The handler either calls a library export with a frame parameter block or
 * drives the tree view with mouse input. Run catches std::exception, so such a failure does not
 * stop the script. Afterwards it reports module lookups that nothing answered, resets the popup
 * state and tells the observer. Right-clicks go through PopupState: RightClick arms it, the picker
 * installed by the constructor calls AnswerPopup while the menu is open, and RightClick reads the
 * recorded menu back.
 */
#include "host/corvane/session.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "gui/errors.h"
#include "host/corvane/generated_items.h"
#include "host/corvane/node_keys.h"
#include "abi/cvsharemem.h"

namespace corvane {
namespace {

// The open command does not create panels whose names begin with '@'. These two names reach the
// library as a null pointer and a foreign pointer.
constexpr const char* kNullPanel = "@null";
constexpr const char* kForeignPanel = "@foreign";

// An object that is no component: what a host passes by mistake.
alignas(16) unsigned char g_foreignObject[64];

void RequireArguments(const Command& command, std::size_t least, std::size_t most, const char* usage) {
  // Both bounds are inclusive; save, for example, takes one or two arguments.
  if (command.arguments.size() < least || command.arguments.size() > most)
    throw CommandError(std::string("usage: ") + usage);
}

// Tells a left-out argument (null) from given text, so the printed call shows which one the
// library received.
std::string Quoted(const char* text) { return text == nullptr ? "null" : "\"" + std::string(text) + "\""; }

// The argument at `index`, or null when the command leaves it out.
const char* OptionalText(const Command& command, std::size_t index) {
  return index < command.arguments.size() ? command.arguments[index].c_str() : nullptr;
}

}  // namespace

Session::Session(const SessionConfig& config, std::ostream& out)
    : out_(out),
      database_(config.connection),
      installation_(modules_),
      library_(config.library),
      logs_(config.modules) {
  for (const auto& [appID, path] : config.modules) modules_.Register(appID, path);
  // Turns AnswerPopup's 0-based position into the menu item. Both a menu the user opened (no
  // answer) and a dismissal (-1) yield null.
  host_.WidgetSet().SetPicker([this](gui::TTBPopupMenu& menu, gui::TPoint) -> gui::TTBCustomItem* {
    const int position = AnswerPopup(menu).value_or(-1);
    return position < 0 ? nullptr : menu.Items(position);
  });
  // These are read once the members are up, so the heap command measures only what the commands
  // add.
  heapBlocksAtStart_ = CVShareLiveBlocks();
  heapBytesAtStart_ = CVShareLiveBytes();
}

Session::~Session() {
  // The picker captures this, so it is removed before any member goes down.
  host_.WidgetSet().SetPicker(nullptr);
  // Closing its windows, a host releases the node records of every tree first:
  // the tree views never do, and the modules that allocated them go next.
  for (gui::TPanel* panel : host_.Panels()) library_.ClearPavlineTreeNode(Block(0, panel, nullptr));
}

std::optional<int> Session::AnswerPopup(const gui::TTBPopupMenu& menu) {
  // Only a right-click command sets awaited; a menu the user opens gets no answer.
  if (!popup_.awaited) return std::nullopt;
  popup_.shown = SnapshotMenu(menu);
  const std::optional<int> pick = std::exchange(popup_.entryToPick, std::nullopt);
  // Entry 3 of a five-entry menu answers position 2. A missing or out-of-range entry answers -1,
  // which dismisses the menu. The exchange leaves any second popup in the same click with no pick.
  if (!pick || *pick < 1 || *pick > menu.Count()) return -1;
  return *pick - 1;
}

int Session::RunScript(std::istream& script, bool echo) {
  int failed = 0;
  int lineNumber = 0;
  for (std::string text; std::getline(script, text);) {
    ++lineNumber;
    std::optional<Command> command;
    try {
      // A parse error is printed with its line number and counted, but it reaches neither Run nor
      // the observer. A line that yields no command is skipped and not counted.
      command = ParseCommandLine(text, lineNumber);
    } catch (const CommandError& error) {
      out_ << "error (line " << lineNumber << "): " << error.what() << '\n';
      ++failed;
      continue;
    }
    if (!command) continue;
    // echo prints its own text, so echoing its script line as well would print it twice.
    if (echo && command->name != "echo") out_ << "> " << text << '\n';
    if (!Run(*command)) ++failed;
  }
  return failed;
}

bool Session::Run(const Command& command) {
  bool succeeded = true;
  try {
    const std::string& name = command.name;
    if (name == "open") {
      Open(command);
    } else if (name == "print") {
      Print(command);
    } else if (name == "rclick") {
      RequireArguments(command, 2, 2, "rclick PANEL KEY");
      RightClick(command, std::nullopt);
    } else if (name == "pick") {
      RequireArguments(command, 3, 3, "pick PANEL KEY N");
      const auto entry = ParseInt32(command.arguments[2]);
      // N is 1-based; its upper bound can only be checked against the menu once the menu has
      // shown.
      if (!entry || *entry < 1) throw CommandError("the entry number must be 1 or more");
      RightClick(command, *entry);
    } else if (name == "dblclick") {
      DoubleClick(command);
    } else if (name == "toggle") {
      Toggle(command);
    } else if (name == "expand") {
      Expand(command);
    } else if (name == "level") {
      Level(command);
    } else if (name == "save") {
      Save(command);
    } else if (name == "clear") {
      Clear(command);
    } else if (name == "destroy") {
      Destroy(command);
    } else if (name == "log") {
      RequireArguments(command, 0, 0, "log");
      logs_.PrintAndClear(out_);
    } else if (name == "heap") {
      Heap(command);
    } else if (name == "items") {
      Items(command);
    } else if (name == "echo") {
      out_ << command.rest << '\n';
    } else {
      throw CommandError("unknown command \"" + name + "\"");
    }
  } catch (const std::exception& error) {
    out_ << "error (line " << command.line << "): " << error.what() << '\n';
    succeeded = false;
  }
  // These steps run after success and failure alike, so a failed command's lookups are still
  // reported and cleared.
  ReportUnansweredLookups();
  popup_ = PopupState{};  // a popup that comes later is the user's
  out_.flush();
  if (commandDone_) commandDone_(command, succeeded);
  return succeeded;
}

// ---- Export commands ----------------------------------------------------------------

pavline::TCVFrameParam Session::Block(pavline::TSlotInt value, void* object, const char* text) const {
  // Every block carries the host's hint window class, application and screen; only value, object
  // and text differ between calls.
  const pavline::THostObjects host{const_cast<gui::TClassDescriptor*>(host_.HintWindowClass()), &host_.Application(),
                                  &host_.Screen()};
  return pavline::MakeFrameParam(host, nullptr, value, object, text);
}

void* Session::PanelArgument(const std::string& name) const {
  if (name == kNullPanel) return nullptr;
  if (name == kForeignPanel) return g_foreignObject;
  return &ExistingPanel(name);
}

void Session::Open(const Command& command) {
  RequireArguments(command, 3, 3, "open KIND FORMID PANEL");
  const auto kind = ParseInt32(command.arguments[0]);
  if (!kind) throw CommandError("the kind must be an integer (110, 120 or 130)");
  const std::string& formID = command.arguments[1];
  const std::string& panelName = command.arguments[2];
  // Ordinary names are created on demand under the form ID. Any other '@' name must name an
  // existing panel, or ExistingPanel throws.
  void* panel = panelName.starts_with('@') ? PanelArgument(panelName) : &host_.EnsurePanel(panelName, formID);
  const std::int32_t result = library_.LoadPavline(Block(*kind, panel, formID.c_str()));
  Report(command, "LoadPavline(kind " + std::to_string(*kind) + ", panel " + panelName + ", form " +
                      Quoted(formID.c_str()) + ")",
         result);
}

void Session::Save(const Command& command) {
  RequireArguments(command, 1, 2, "save PANEL [FORMID]");
  const char* formID = OptionalText(command, 1);
  // Without a form ID the block's text is null, not an empty string.
  const std::int32_t result = library_.SavePavline(Block(0, PanelArgument(command.arguments[0]), formID));
  Report(command, "SavePavline(panel " + command.arguments[0] + ", form " + Quoted(formID) + ")", result);
}

void Session::Expand(const Command& command) {
  RequireArguments(command, 1, 2, "expand PANEL [LEVEL]");
  const char* level = OptionalText(command, 1);
  const std::int32_t result = library_.ExpandPavlineTree(Block(0, PanelArgument(command.arguments[0]), level));
  Report(command, "ExpandPavlineTree(panel " + command.arguments[0] + ", level " + Quoted(level) + ")", result);
}

void Session::Level(const Command& command) {
  RequireArguments(command, 1, 1, "level PANEL");
  const std::int32_t result = library_.GetPavlineTreeLevel(Block(0, PanelArgument(command.arguments[0]), nullptr));
  Report(command, "GetPavlineTreeLevel(panel " + command.arguments[0] + ")", result);
}

void Session::Clear(const Command& command) {
  RequireArguments(command, 1, 1, "clear PANEL");
  const std::int32_t result = library_.ClearPavlineTreeNode(Block(0, PanelArgument(command.arguments[0]), nullptr));
  Report(command, "ClearPavlineTreeNode(panel " + command.arguments[0] + ")", result);
}

// A host releases the node records of a tree before it destroys the window
// that holds it: the library releases them when it clears the tree, and a
// tree view never releases them itself.
void Session::Destroy(const Command& command) {
  RequireArguments(command, 1, 1, "destroy PANEL");
  gui::TPanel& panel = ExistingPanel(command.arguments[0]);
  // Unlike the other exports, this result is only printed and not checked against an expected
  // value. No '@' name is accepted here.
  const std::int32_t cleared = library_.ClearPavlineTreeNode(Block(0, &panel, nullptr));
  out_ << "  ClearPavlineTreeNode(panel " << command.arguments[0] << ") = " << cleared << '\n';
  host_.DestroyPanel(panel);
  out_ << "  panel " << command.arguments[0] << " destroyed\n";
}

void Session::Report(const Command& command, const std::string& call, std::int32_t result) {
  out_ << "  " << call << " = " << result << '\n';
  // A mismatch fails the command only after the result is printed, so the transcript shows both
  // numbers.
  if (command.expected && *command.expected != result)
    throw CommandError(command.name + " answered " + std::to_string(result) + ", expected " +
                       std::to_string(*command.expected));
}

void Session::ReportUnansweredLookups() {
  for (const auto& lookup : modules_.Lookups()) {
    if (lookup.answered) continue;
    // The list is cleared after every command, so each unanswered lookup is reported under the
    // command that caused it.
    out_ << "  (no module answers application ID " << (lookup.appIDIsNull ? "null" : "\"" + lookup.appID + "\"")
         << ": the call was skipped)\n";
  }
  modules_.ClearLookups();
}

// ---- Trees and user actions ---------------------------------------------------------

gui::TPanel& Session::ExistingPanel(const std::string& name) const {
  gui::TPanel* panel = host_.FindPanel(name);
  if (panel == nullptr) throw CommandError("no panel " + name);
  return *panel;
}

gui::TTreeView& Session::TreeOf(const std::string& panelName) const {
  gui::TTreeView* tree = HostObjects::TreeIn(ExistingPanel(panelName));
  if (tree == nullptr) throw CommandError("panel " + panelName + " holds no tree");
  return *tree;
}

gui::TTreeNode& Session::ShownNode(const std::string& panelName, const std::string& key) const {
  gui::TTreeNode* node = FindNodeByKey(TreeOf(panelName), key);
  if (node == nullptr) throw CommandError("no node " + key + " in " + panelName);
  if (!node->IsVisible()) throw CommandError("node " + key + " is not shown: a parent is collapsed");
  return *node;
}

gui::TPoint Session::RowPoint(gui::TTreeView& tree, gui::TTreeNode& node) {
  // Every parent is expanded (ShownNode), so this only scrolls.
  node.MakeVisible();
  // x sits just past the node's indentation: an indent of 19 at level 2 gives 19*3+8 = 65. It is
  // clamped to the last client column; y is the row's vertical middle.
  const int x = std::min(tree.Indent() * (node.Level() + 1) + 8, std::max(tree.ClientWidth() - 1, 0));
  return {x, tree.RowTop(&node) + tree.RowHeight() / 2};
}

void Session::Print(const Command& command) {
  RequireArguments(command, 1, 2, "print PANEL [all]");
  TreeScope scope = TreeScope::ShownRows;
  if (command.arguments.size() == 2) {
    if (command.arguments[1] != "all") throw CommandError("usage: print PANEL [all]");
    scope = TreeScope::EveryNode;
  }
  gui::TTreeView& tree = TreeOf(command.arguments[0]);
  const gui::TComponent* frame = tree.Owner();
  out_ << "  tree of " << command.arguments[0] << " (" << (frame != nullptr ? frame->Name() : "?")
       << ", module " << (tree.Hint().empty() ? "none" : tree.Hint()) << "):\n";
  PrintTree(out_, tree, scope);
}

void Session::RightClick(const Command& command, std::optional<int> entryToPick) {
  gui::TTreeView& tree = TreeOf(command.arguments[0]);
  gui::TTreeNode& node = ShownNode(command.arguments[0], command.arguments[1]);
  const std::string key = pavline::NodeKey(node);
  const std::string caption = node.Text();
  const gui::TPoint point = RowPoint(tree, node);

  // Arming popup_ before MouseDown lets AnswerPopup, called from inside the click, record the
  // menu. Exchanging it back afterwards leaves a later menu to the user.
  popup_ = PopupState{true, entryToPick, std::nullopt};
  tree.MouseDown(gui::mbRight, {}, point.X, point.Y);
  const PopupState shown = std::exchange(popup_, PopupState{});

  out_ << "  right-click " << key << " \"" << caption << "\": ";
  if (!shown.shown) {
    out_ << "no menu\n";
    // A bare rclick that opens no menu is not an error; a pick with nothing to pick from is.
    if (entryToPick) throw CommandError("no menu to pick from");
    return;
  }
  out_ << "menu of " << shown.shown->size() << " entries\n";
  PrintMenu(out_, *shown.shown);
  if (!entryToPick) return;
  if (*entryToPick > static_cast<int>(shown.shown->size()))
    throw CommandError("the menu has no entry " + std::to_string(*entryToPick));
  const MenuEntry& picked = (*shown.shown)[*entryToPick - 1];
  // Picking a separator is reported, and the command still succeeds.
  out_ << "  picked " << *entryToPick << ": " << (picked.separator ? "a separator (nothing happens)" : picked.caption)
       << '\n';
}

void Session::DoubleClick(const Command& command) {
  RequireArguments(command, 2, 2, "dblclick PANEL KEY");
  gui::TTreeView& tree = TreeOf(command.arguments[0]);
  gui::TTreeNode& node = ShownNode(command.arguments[0], command.arguments[1]);
  const gui::TPoint point = RowPoint(tree, node);
  out_ << "  double-click " << pavline::NodeKey(node) << " \"" << node.Text() << "\"\n";
  // The first press of a double-click selects the node; the handler acts on the selection.
  tree.MouseDown(gui::mbLeft, {}, point.X, point.Y);
  tree.DblClick();
}

void Session::Toggle(const Command& command) {
  RequireArguments(command, 2, 2, "toggle PANEL KEY");
  gui::TTreeView& tree = TreeOf(command.arguments[0]);
  gui::TTreeNode& node = ShownNode(command.arguments[0], command.arguments[1]);
  const gui::TPoint point = RowPoint(tree, node);
  const std::string key = pavline::NodeKey(node);
  // If the toggle deletes the node, the watch answers null, so the node is not read after it is
  // freed.
  gui::TTreeNodes::TWatch watch(tree.Items(), &node);
  tree.ToggleExpanderAt(point.X, point.Y);
  if (watch.Node() == nullptr) {
    out_ << "  toggled " << key << ": the node is gone\n";
    return;
  }
  out_ << "  toggled " << key << ": " << NodeLine(*watch.Node()) << '\n';
}

void Session::Heap(const Command& command) {
  RequireArguments(command, 0, 0, "heap");
  const std::size_t blocks = CVShareLiveBlocks();
  const std::size_t bytes = CVShareLiveBytes();
  out_ << "  shared heap: " << blocks << " blocks, " << bytes << " bytes live (session start: " << heapBlocksAtStart_
       << " blocks, " << heapBytesAtStart_ << " bytes)\n";
  // "heap => N": N blocks more than at the start of the session.
  const auto added = static_cast<std::int64_t>(blocks) - static_cast<std::int64_t>(heapBlocksAtStart_);
  // Only block counts are compared; bytes are just printed. For example, 120 blocks now against
  // 100 at the start gives 20.
  if (command.expected && *command.expected != added)
    throw CommandError("the shared heap holds " + std::to_string(added) + " blocks more than at the start, expected " +
                       std::to_string(*command.expected));
}

void Session::Items(const Command& command) {
  RequireArguments(command, 3, 3, "items KIND GROUPS ITEMS");
  const auto kind = ParseInt32(command.arguments[0]);
  const auto groups = ParseInt32(command.arguments[1]);
  const auto items = ParseInt32(command.arguments[2]);
  if (!kind || !groups || !items || *groups < 1 || *items < 0)
    throw CommandError("usage: items KIND GROUPS ITEMS (GROUPS at least 1, ITEMS at least 0)");
  // Whatever Execute throws is caught by Run, like any other failure, before the summary is
  // printed.
  database_.Connection().Execute(GeneratedItemsSQL(*kind, *groups, *items));
  out_ << "  kind " << *kind << ": " << *groups << " groups of " << *items << " items\n";
}

}  // namespace corvane
