#include "tests/support/soak_rig.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "abi/cvsharemem.h"
#include "gui/application.h"
#include "gui/popup_menu.h"
#include "os/process.h"
#include "tests/support/config_rows.h"
#include "tests/support/tree_outline.h"

namespace pvtest {
namespace {

constexpr const char* kFormID = "12";
constexpr const char* kPanelName = "SoakPanel";
constexpr int kQueryTree = 110;

void Expect(bool holds, int cycle, const std::string& step) {
  if (!holds) throw std::runtime_error("cycle " + std::to_string(cycle) + ": " + step);
}

}  // namespace

SoakRig::SoakRig(Engine engine)
    : database_(engine),
      host_(std::make_unique<TestHost>()),
      library_(std::make_unique<LoadedLibrary>(PAVLINE_LIBRARY_PATH)),
      module_(RecordingModule()) {
  InsertFunction(database_, {.fcID = "F_TREE", .fcType = "TREE", .fcName = "tree", .fcAppID = "REC", .fcParam = 110});
  InsertFunction(database_, {.fcID = "F_OPEN", .fcType = "X", .fcName = "open", .fcAppID = "REC", .fcParam = 501});
  InsertFunction(database_, {.fcID = "F_RUN", .fcType = "X", .fcName = "run", .fcAppID = "REC", .fcParam = 502});
  InsertBinding(database_, "F_TREE", 12);
  InsertAssignment(database_, {.fcID = "F_OPEN", .ntiTypeID = "T_GROUP", .mmCaption = "Open", .mmIndex = 1});
  InsertAssignment(database_,
                   {.fcID = "F_RUN", .ntiTypeID = "T_GROUP", .mmCaption = "Run", .mmIndex = 2, .IsExecute = -1});

  // The module fills roots A (two children), B and C (each a placeholder that
  // a lazy fill replaces by two children).
  plan_ = {NodePlan("A", "T_GROUP", {NodePlan("A1"), NodePlan("A2")}),
           NodePlan("B", "T_GROUP", {NodePlan("B1"), NodePlan("B2")}, true),
           NodePlan("C", "T_GROUP", {NodePlan("C1"), NodePlan("C2")}, true)};
  module_.Reset();
  module_.onCall = FillFromPlan(&plan_);
  host_->Application().HeadlessWidgetSet()->SetPicker(
      [](gui::TTBPopupMenu& menu, gui::TPoint) -> gui::TTBCustomItem* {
        for (int index = 0; index < menu.Count(); ++index)
          if (menu.Items(index)->Caption() == "Run") return menu.Items(index);
        return nullptr;
      });

  form_ = new gui::TForm(&host_->Application());
  // A save before any tree creates the library's manager, which then lives as
  // long as the host's application object.
  auto* panel = new gui::TPanel(form_);
  panel->SetParent(form_);
  panel->SetName(kPanelName);
  Expect(Call("SavePavline", 0, panel, kFormID) == -1, 0, "save without a tree");
  delete panel;
}

SoakRig::~SoakRig() {
  module_.Reset();
  host_.reset();  // the host's objects go before the library whose code they run
  library_.reset();
}

SoakCounters SoakRig::Counters() { return {CVShareLiveBlocks(), CVShareLiveBytes(), CVLiveObjectCount()}; }

std::int32_t SoakRig::Call(const char* exportName, pavline::TSlotInt value, void* object, const char* text) const {
  const auto entry = library_->Symbol<pavline::TCVFuncProc>(exportName);
  const pavline::TCVFrameParam block = host_->Block(value, object, text);
  return entry(block.HintWinClass, block.Application, block.Screen, block.AppID, block.Value, block.Object,
               block.Text);
}

gui::TTreeView& SoakRig::TreeIn(gui::TWinControl& panel) const {
  auto* frame = panel.ControlCount() == 1 ? dynamic_cast<gui::TWinControl*>(panel.Controls(0)) : nullptr;
  for (int index = 0; frame != nullptr && index < frame->ControlCount(); ++index)
    if (auto* tree = dynamic_cast<gui::TTreeView*>(frame->Controls(index))) return *tree;
  throw std::runtime_error("cycle " + std::to_string(cycles_) + ": no tree in the panel");
}

void SoakRig::RunCycle() {
  const int cycle = ++cycles_;
  module_.calls.clear();

  // Open: the module fills the tree; from the second cycle on the restore
  // expands B again, which the module fills lazily on the way.
  auto* panel = new gui::TPanel(form_);
  panel->SetParent(form_);
  panel->SetName(kPanelName);
  panel->SetBounds(0, 0, 300, 500);
  Expect(Call("LoadPavline", kQueryTree, panel, kFormID) == 0, cycle, "open");
  gui::TTreeView& tree = TreeIn(*panel);
  const std::string opened = cycle == 1 ? "A A1 A2 B <> C <>" : "A* A1 A2 B+ B1 B2 C <>";
  Expect(Outline(tree) == opened, cycle, "opened as " + Outline(tree));

  // Lazy expansion by the user.
  gui::TTreeNode* b = NodeAt(tree, {"B"});
  if (!b->Expanded()) tree.KeyExpand(b);
  tree.KeyExpand(NodeAt(tree, {"C"}));
  Expect(Outline(tree).ends_with("B+ B1 B2 C+ C1 C2"), cycle, "expanded as " + Outline(tree));

  // A right-click on A and a pick of "Run".
  gui::TTreeNode* a = NodeAt(tree, {"A"});
  tree.MouseDown(gui::mbRight, {}, 5, tree.RowTop(a) + 1);
  Expect(module_.calls.size() == 4 && module_.calls.back().text == "2" && module_.calls.back().value == 502, cycle,
         "menu pick: " + std::to_string(module_.calls.size()) + " module calls");

  // C is collapsed again, so the next cycle's user expands it anew; B stays open.
  tree.KeyCollapse(NodeAt(tree, {"C"}));
  Expect(Call("SavePavline", 0, panel, kFormID) == 0, cycle, "save");
  Expect(database_.Count("select count(*) from CV_PVTreeState where frmID = 12") == 9, cycle, "saved rows");
  Expect(Call("ClearPavlineTreeNode", 0, panel, nullptr) == 1, cycle, "clear");
  Expect(tree.Items().Count() == 0, cycle, "cleared tree");
  delete panel;  // the frame and its tree go with it

  // The host's log of module lookups is read and emptied after every action,
  // as corvane does after every command; every lookup found its module.
  for (const auto& lookup : host_->Modules().Lookups())
    Expect(lookup.answered, cycle, "no module answered \"" + lookup.appID + "\"");
  host_->Modules().ClearLookups();
}

std::size_t ResidentBytes() {
  const std::size_t resident = os::ResidentBytes();
  if (resident == 0) throw std::runtime_error("the system tells no resident memory");
  return resident;
}

}  // namespace pvtest
