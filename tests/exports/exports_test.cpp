// The five exports end to end: a host process that knows only their names.
#include "gui/application.h"
#include "gui/popup_menu.h"
#include "abi/cvsharemem.h"
#include "tests/exports/exports_fixture.h"

namespace pvtest {
namespace {

TEST_F(ExportsTest, FirstCallExpandCreatesNoManager) {
  EXPECT_EQ(Expand("2", panel_), -1);
  EXPECT_EQ(Level(panel_), -1);
  EXPECT_EQ(Clear(panel_), -1);
  EXPECT_EQ(Manager(), nullptr);
}

TEST_F(ExportsTest, FirstCallSaveCreatesTheManagerUnderTheHostsApplication) {
  EXPECT_EQ(Save("12", panel_), -1);  // no frame in the panel yet
  gui::TComponent* manager = Manager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->Owner(), &host_->Application());
  EXPECT_EQ(manager->Name(), "FrameTreeManage");
  EXPECT_NE(manager->FindComponent("DM_PVFrame"), nullptr);
}

TEST_F(ExportsTest, TwoLoadsCreateOneManager) {
  ConfigureDemoTree();
  EXPECT_EQ(Load(110, "12", panel_), 0);
  gui::TComponent* manager = Manager();
  EXPECT_EQ(Load(110, "12", panel_), 0);
  EXPECT_EQ(Manager(), manager);
  int managers = 0;
  for (int index = 0; index < host_->Application().ComponentCount(); ++index)
    managers += host_->Application().Components(index)->Name() == "FrameTreeManage";
  EXPECT_EQ(managers, 1);
}

TEST_F(ExportsTest, AManagerOfAnotherHostApplicationServesToo) {
  ConfigureDemoTree();
  ASSERT_EQ(Load(110, "12", panel_), 0);
  // A second application object of the host gets a manager of its own; the
  // first one's manager, found again by name, still serves its trees.
  gui::TApplication second(nullptr);
  pavline::TCVFrameParam block = host_->Block(0, panel_, "12");
  block.Application = &second;
  EXPECT_EQ(Call(exports_.SavePavline, block), -1);  // no frame of that application in the panel
  EXPECT_NE(second.FindComponent("FrameTreeManage"), nullptr);
  EXPECT_EQ(Save("12", panel_), 0);
}

TEST_F(ExportsTest, AManagerNameTheLibraryDidNotCreateFails) {
  auto* impostor = new gui::TComponent(&host_->Application());
  impostor->SetName("FrameTreeManage");
  ConfigureDemoTree();
  EXPECT_EQ(Load(110, "12", panel_), -1);
  EXPECT_EQ(Save("12", panel_), -1);
  EXPECT_EQ(panel_->ControlCount(), 0);
}

TEST_F(ExportsTest, TheHostsObjectsServeTheLibrarysGuiWork) {
  ConfigureDemoTree();
  ASSERT_EQ(Load(110, "12", panel_), 0);
  gui::TTreeView* tree = TreeIn(panel_);
  ASSERT_NE(tree, nullptr);
  // The frame is a component of the host's application, and the library's
  // popup reaches the host's widget set: the library's current objects are the host's.
  EXPECT_EQ(tree->Owner()->Owner(), &host_->Application());
  int popups = 0;
  host_->Application().HeadlessWidgetSet()->SetPicker(
      [&popups](gui::TTBPopupMenu&, gui::TPoint) -> gui::TTBCustomItem* {
        ++popups;
        return nullptr;
      });
  gui::TTreeNode* a = tree->Items().GetFirstNode();
  tree->MouseDown(gui::mbRight, {}, 5, tree->RowTop(a) + 1);
  EXPECT_EQ(popups, 1);
}

TEST_F(ExportsTest, FullTourThroughTheExports) {
  ConfigureDemoTree();
  ASSERT_EQ(Load(110, "12", panel_), 0);
  gui::TTreeView* tree = TreeIn(panel_);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(Outline(*tree), "A A1 A2 A2x B <>");
  ASSERT_EQ(module_.calls.size(), 1u);
  EXPECT_EQ(module_.calls[0].value, 110);
  // The fill call carries the library's current objects: the host's, installed by the export.
  EXPECT_EQ(module_.calls[0].hintWinClass, host_->HintWindowClass());
  EXPECT_EQ(module_.calls[0].application, &host_->Application());
  EXPECT_EQ(module_.calls[0].screen, &host_->Screen());

  // A lazy expansion by the user fills B through the module.
  gui::TTreeNode* b = tree->Items().GetFirstNode()->getNextSibling();
  tree->KeyExpand(b);
  EXPECT_EQ(Outline(*tree), "A A1 A2 A2x B+ B1 B2");
  ASSERT_EQ(module_.calls.size(), 2u);
  EXPECT_EQ(module_.calls[1].text, "1");
  EXPECT_EQ(module_.calls[1].value, 2);
  EXPECT_EQ(module_.calls[1].object, b);
  EXPECT_EQ(module_.calls[1].appID, "REC");

  // A right-click on A shows its menu; picking "Run" calls its module.
  gui::TTreeNode* a = tree->Items().GetFirstNode();
  std::vector<std::string> captions;
  host_->Application().HeadlessWidgetSet()->SetPicker(
      [&captions](gui::TTBPopupMenu& menu, gui::TPoint) -> gui::TTBCustomItem* {
        for (int index = 0; index < menu.Count(); ++index) {
          gui::TTBCustomItem* item = menu.Items(index);
          captions.push_back(dynamic_cast<gui::TTBSeparatorItem*>(item) != nullptr ? "<separator>" : item->Caption());
        }
        return menu.Items(2);
      });
  tree->MouseDown(gui::mbRight, {}, 5, tree->RowTop(a) + 1);
  EXPECT_EQ(captions, (std::vector<std::string>{"Open", "<separator>", "Run"}));
  ASSERT_EQ(module_.calls.size(), 3u);
  EXPECT_EQ(module_.calls[2].text, "2");
  EXPECT_EQ(module_.calls[2].value, 502);
  EXPECT_EQ(module_.calls[2].object, a);
  EXPECT_EQ(tree->Selected(), a);

  // A double-click runs the type's execute function with the record's ExecNo.
  tree->DblClick();
  ASSERT_EQ(module_.calls.size(), 4u);
  EXPECT_EQ(module_.calls[3].text, "0@&@-7");
  EXPECT_EQ(module_.calls[3].value, 502);

  EXPECT_EQ(Expand("2", panel_), 1);
  EXPECT_EQ(Outline(*tree), "A+* A1 A2+ A2x B+ B1 B2");
  EXPECT_EQ(Level(panel_), 2);
  EXPECT_EQ(Expand("0", panel_), 1);
  EXPECT_EQ(Outline(*tree), "A+* A1 A2 A2x B+ B1 B2");

  EXPECT_EQ(Save("12", panel_), 0);
  EXPECT_EQ(Clear(panel_), 1);
  delete panel_;
  panel_ = NewPanel("TreePanel2");
  ASSERT_EQ(Load(110, "12", panel_), 0);
  tree = TreeIn(panel_);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(Outline(*tree), "A+* A1 A2 A2x B+ B1 B2");

  EXPECT_EQ(Expand("-1", panel_), 1);
  EXPECT_EQ(Outline(*tree), "A* A1 A2 A2x B B1 B2");

  EXPECT_EQ(Clear(panel_), 1);
  EXPECT_EQ(tree->Items().Count(), 0);
  EXPECT_EQ(Clear(panel_), 1);
  EXPECT_EQ(Expand("1", panel_), 1);  // an empty tree: nothing to do
  EXPECT_EQ(Level(panel_), 0);
  module_.Reset();
  EXPECT_EQ(CVShareLiveBlocks(), heapBlocksAtStart_);
}

TEST_F(ExportsTest, NullAndForeignPointersChangeNothing) {
  ConfigureDemoTree();
  int foreign = 0;
  const auto good = host_->Block(110, panel_, "12");
  for (int slot : {1, 2, 5}) {
    for (void* bad : {static_cast<void*>(nullptr), static_cast<void*>(&foreign)}) {
      pavline::TCVFrameParam block = good;
      (slot == 1 ? block.Application : slot == 2 ? block.Screen : block.Object) = bad;
      block.Text = "12";
      for (pavline::TCVFuncProc entry : {exports_.LoadPavline, exports_.SavePavline, exports_.ExpandPavlineTree,
                                         exports_.GetPavlineTreeLevel, exports_.ClearPavlineTreeNode})
        EXPECT_EQ(Call(entry, block), -1) << "slot " << slot;
    }
  }
  EXPECT_EQ(Manager(), nullptr);
  EXPECT_EQ(panel_->ControlCount(), 0);
  EXPECT_TRUE(module_.calls.empty());
  // A pointer to a component that has been destroyed is foreign as well.
  gui::TPanel* gone = NewPanel("Gone");
  delete gone;
  EXPECT_EQ(Load(110, "12", gone), -1);
  EXPECT_EQ(Load(110, "12", panel_), 0);  // and the library still serves
}

TEST_F(ExportsTest, HostileTextsGiveTheDocumentedResults) {
  ConfigureDemoTree();
  ASSERT_EQ(Load(110, "12", panel_), 0);
  ASSERT_EQ(Save("12", panel_), 0);
  const long long rows = db_->Count("select count(*) from CV_PVTreeState");
  gui::TTreeView* tree = TreeIn(panel_);
  const std::string before = Outline(*tree);
  for (const char* text : std::initializer_list<const char*>{nullptr, "", "abc", "2x", "1 or 1=1", "12;drop table CV_PVTreeState"}) {
    EXPECT_EQ(Load(110, text, panel_), -1);
    EXPECT_EQ(Save(text, panel_), -1);
    EXPECT_EQ(Expand(text, panel_), -1);
  }
  EXPECT_EQ(Outline(*tree), before);
  EXPECT_EQ(db_->Count("select count(*) from CV_PVTreeState"), rows);
  EXPECT_EQ(Level(panel_), 2);  // slot 6 is not read for the level
}

TEST_F(ExportsTest, ControlOfTheSameNameFindsTheFrameButNotAnotherCase) {
  ConfigureDemoTree();
  ASSERT_EQ(Load(110, "12", panel_), 0);
  // Controls on other forms: names are unique per owner, not per process.
  auto* sameName = new gui::TPanel(new gui::TForm(&host_->Application()));
  sameName->SetName("TreePanel");
  auto* caseOnly = new gui::TPanel(new gui::TForm(&host_->Application()));
  caseOnly->SetName("treepanel");
  EXPECT_EQ(Level(sameName), 2);
  EXPECT_EQ(Level(caseOnly), -1);
  EXPECT_EQ(Expand("1", caseOnly), -1);
  EXPECT_EQ(Clear(caseOnly), -1);
  EXPECT_EQ(TreeIn(panel_)->Items().Count(), 6);
}

TEST_F(ExportsTest, TwoFormsWithPanelsOfOneNameEachReachTheirOwnTree) {
  ConfigureDemoTree();
  db_->Exec("insert into CV_PVUniformIntf (pvuiAppfcID, frmID) values ('F_TREE', 14)");
  gui::TPanel* first = panel_;
  ASSERT_EQ(Load(110, "12", first), 0);
  // A second form of the host with a panel of the same name.
  auto* secondForm = new gui::TForm(&host_->Application());
  auto* second = new gui::TPanel(secondForm);
  second->SetParent(secondForm);
  second->SetName("TreePanel");
  second->SetBounds(0, 0, 300, 500);
  ASSERT_EQ(Load(110, "14", second), 0);
  ASSERT_EQ(first->Name(), second->Name());

  EXPECT_EQ(Expand("1", second), 1);
  EXPECT_EQ(Outline(*TreeIn(second)), "A+ A1 A2+ A2x B+ B1 B2");
  EXPECT_EQ(Outline(*TreeIn(first)), "A A1 A2 A2x B <>");
  EXPECT_EQ(Clear(second), 1);
  EXPECT_EQ(TreeIn(second)->Items().Count(), 0);
  EXPECT_EQ(TreeIn(first)->Items().Count(), 6);  // still shown, its records still held
  EXPECT_EQ(Level(first), 2);
  EXPECT_EQ(Level(second), 0);
  delete secondForm;
}

// The host's first try names a form without a binding row; the second the
// right one.  Its level, clear and the shared heap are those of the real tree.
TEST_F(ExportsTest, AFailedOpenLeavesNothingBehindTheTreeOpenedNextInThePanel) {
  ConfigureDemoTree();
  EXPECT_EQ(Load(120, "99", panel_), -1);
  EXPECT_EQ(panel_->ControlCount(), 0);
  ASSERT_EQ(Load(120, "12", panel_), 0);
  EXPECT_EQ(panel_->ControlCount(), 1);
  EXPECT_EQ(Level(panel_), 2);
  EXPECT_EQ(Clear(panel_), 1);
  EXPECT_EQ(TreeIn(panel_)->Items().Count(), 0);
  EXPECT_EQ(CVShareLiveBlocks(), heapBlocksAtStart_);
}

// Two trees opened into one panel: the save and the three tree operations
// all act on the last frame placed there.
TEST_F(ExportsTest, OfSeveralFramesInOnePanelSaveAndTheTreeOperationsTakeTheSameOne) {
  ConfigureDemoTree();
  db_->Exec("insert into CV_PVUniformIntf (pvuiAppfcID, frmID) values ('F_TREE', 14)");
  ASSERT_EQ(Load(110, "12", panel_), 0);
  ASSERT_EQ(Load(120, "14", panel_), 0);
  ASSERT_EQ(panel_->ControlCount(), 2);
  auto* first = dynamic_cast<gui::TFrame*>(host_->Application().FindComponent("PVFrame_QueryTree12"));
  auto* last = dynamic_cast<gui::TFrame*>(host_->Application().FindComponent("PVFrame_SubjectTree14"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  const auto treeOf = [](gui::TFrame* frame) {
    for (int index = 0; index < frame->ControlCount(); ++index)
      if (auto* tree = dynamic_cast<gui::TTreeView*>(frame->Controls(index))) return tree;
    return static_cast<gui::TTreeView*>(nullptr);
  };
  EXPECT_EQ(Expand("1", panel_), 1);
  EXPECT_EQ(Outline(*treeOf(last)), "A+ A1 A2+ A2x B+ B1 B2");
  EXPECT_EQ(Outline(*treeOf(first)), "A A1 A2 A2x B <>");
  EXPECT_EQ(Clear(panel_), 1);
  EXPECT_EQ(treeOf(last)->Items().Count(), 0);
  EXPECT_EQ(treeOf(first)->Items().Count(), 6);
  EXPECT_EQ(Level(panel_), 0);
  EXPECT_EQ(Save("14", panel_), 0);  // the cleared tree: no rows
  EXPECT_EQ(db_->Count("select count(*) from CV_PVTreeState"), 0);
  ReleaseTree(*treeOf(first));
}

// Names decide only for a named control: an unnamed one never matches the
// unnamed panel of another tree.
TEST_F(ExportsTest, AControlWithoutANameFindsNoFrameByName) {
  ConfigureDemoTree();
  auto* unnamedPanel = new gui::TPanel(form_);
  unnamedPanel->SetParent(form_);
  unnamedPanel->SetBounds(0, 0, 300, 500);
  ASSERT_EQ(Load(110, "12", unnamedPanel), 0);
  EXPECT_EQ(Level(unnamedPanel), 2);  // the very control finds its frame
  auto* otherUnnamed = new gui::TPanel(form_);
  EXPECT_EQ(Level(otherUnnamed), -1);
  EXPECT_EQ(Expand("1", otherUnnamed), -1);
  EXPECT_EQ(Clear(otherUnnamed), -1);
  EXPECT_EQ(TreeIn(unnamedPanel)->Items().Count(), 6);
}

TEST_F(ExportsTest, AFormIDWithASignIsRefusedBeforeAnythingIsCreated) {
  ConfigureDemoTree();
  for (const char* formID : {"-12", "+12", "-0"}) {
    EXPECT_EQ(Load(110, formID, panel_), -1) << formID;
    EXPECT_EQ(Save(formID, panel_), -1) << formID;
  }
  EXPECT_EQ(Manager(), nullptr);
  EXPECT_EQ(panel_->ControlCount(), 0);
  EXPECT_TRUE(module_.calls.empty());
}

TEST_F(ExportsTest, UnloadAfterExportsKeepsTheHostsObjects) {
  ConfigureDemoTree();
  ASSERT_EQ(Load(110, "12", panel_), 0);
  ASSERT_EQ(Clear(panel_), 1);
  // The host destroys its components before it unloads the library.
  delete form_;
  form_ = nullptr;
  delete Manager();
  const size_t live = CVLiveObjectCount();
  library_->Close();
  EXPECT_EQ(CVLiveObjectCount(), live - 2);  // the library's own application and screen
  EXPECT_TRUE(CVIsLiveObject(&host_->Application()));
  EXPECT_TRUE(CVIsLiveObject(&host_->Screen()));
}

}  // namespace
}  // namespace pvtest
