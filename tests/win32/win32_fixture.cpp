/*
 * Builds the Win32 host fixture. SetUp creates an SQLite test database from the demo scripts,
 * notes how many shared-heap blocks are live, registers the demo module, installs the Win32 widget
 * set and loads the library. Load, Save, Expand and Clear call the library's exported entry points
 * with a block the host builds. All but Save then pump messages. TearDown clears the panels of
 * still-live forms through the library, deletes those forms and releases everything in turn, then
 * expects the shared heap to hold its starting count.
 */
#include "tests/win32/win32_fixture.h"

#include <sstream>

#include "abi/cvsharemem.h"
#include "modules/demo/demo_module.h"

namespace pvtest {
namespace {

// Unpacks the frame's fields into the entry point's seven arguments, in its parameter order.
std::int32_t Call(pavline::TCVFuncProc entry, const pavline::TCVFrameParam& block) {
  return entry(block.HintWinClass, block.Application, block.Screen, block.AppID, block.Value, block.Object,
               block.Text);
}

}  // namespace

DemoModuleLog::DemoModuleLog() : module_(PVDEMO_MODULE) {}

std::vector<std::string> DemoModuleLog::Take() {
  // Reading before clearing means each Take returns only what was logged since the previous Take.
  auto read = module_.Symbol<pvdemo::TCallLogProc>(pvdemo::kCallLogSymbol);
  auto clear = module_.Symbol<pvdemo::TClearCallLogProc>(pvdemo::kClearCallLogSymbol);
  std::istringstream text(read());
  clear();
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

// Counts matching lines, not occurrences: a line holding the text twice adds one.
int CountContaining(const std::vector<std::string>& lines, const std::string& text) {
  int count = 0;
  for (const std::string& line : lines) count += line.find(text) != std::string::npos ? 1 : 0;
  return count;
}

void Win32HostTest::SetUp() {
  db_ = std::make_unique<TestDatabase>(Engine::SQLite);
  for (const char* script : {"demo.sql", "demo_module.sql"})
    RunSchemaFile(db_->Connection(), std::filesystem::path(PAVLINE_SCHEMA_DIR) / script);
  // Taken before the host and library exist, so TearDown's check covers only blocks made after
  // this point.
  heapBlocksAtStart_ = CVShareLiveBlocks();
  host_ = std::make_unique<TestHost>();
  host_->Modules().Register("DEMO", PVDEMO_MODULE);
  widgets_ = std::make_unique<pvwin32::TWin32WidgetSet>();
  gui::InstallWidgetSet(widgets_.get());
  library_ = std::make_unique<LoadedLibrary>(PAVLINE_LIBRARY_PATH);
  log_ = std::make_unique<DemoModuleLog>();
  // Discards anything logged before the test body runs.
  log_->Take();
}

void Win32HostTest::TearDown() {
  // Trees are cleared as a host clears them before it closes its windows.
  if (library_) {
    for (gui::TForm* form : forms_) {
      // Skips forms already destroyed during the test, so neither the clear nor the delete reaches
      // a freed form.
      if (!gui::TComponent::IsLive(form)) continue;
      for (int index = 0; index < form->ControlCount(); ++index)
        if (auto* panel = dynamic_cast<gui::TPanel*>(form->Controls(index))) Clear(panel);
    }
  }
  // Deletion comes only after every panel was cleared while the library was still loaded.
  for (gui::TForm* form : forms_)
    if (gui::TComponent::IsLive(form)) delete form;
  forms_.clear();
  PumpMessages();
  log_.reset();
  host_.reset();
  library_.reset();
  gui::InstallWidgetSet(nullptr);
  widgets_.reset();
  db_.reset();
  EXPECT_EQ(CVShareLiveBlocks(), heapBlocksAtStart_) << "node records left on the shared heap";
}

std::int32_t Win32HostTest::Load(int kind, const char* formID, gui::TPanel* panel) {
  const std::int32_t result =
      Call(library_->Symbol<pavline::TCVFuncProc>("LoadPavline"), host_->Block(kind, panel, formID));
  // Lets queued window work finish before the test inspects the tree.
  PumpMessages();
  return result;
}

std::int32_t Win32HostTest::Save(const char* formID, gui::TPanel* panel) {
  // Passes kind 0 and pumps no messages afterwards.
  return Call(library_->Symbol<pavline::TCVFuncProc>("SavePavline"), host_->Block(0, panel, formID));
}

std::int32_t Win32HostTest::Expand(const char* level, gui::TPanel* panel) {
  const std::int32_t result =
      Call(library_->Symbol<pavline::TCVFuncProc>("ExpandPavlineTree"), host_->Block(0, panel, level));
  PumpMessages();
  return result;
}

std::int32_t Win32HostTest::Clear(gui::TPanel* panel) {
  const std::int32_t result =
      Call(library_->Symbol<pavline::TCVFuncProc>("ClearPavlineTreeNode"), host_->Block(0, panel, nullptr));
  PumpMessages();
  return result;
}

gui::TPanel* Win32HostTest::NewPanel(const std::string& name) {
  auto* form = new gui::TForm(&host_->Application());
  forms_.push_back(form);
  form->SetName("frm" + name);
  form->SetCaption("表单 " + name);
  form->SetBounds(20, 40, 320, 480);
  auto* panel = new gui::TPanel(form);
  panel->SetName(name);
  panel->SetParent(form);
  panel->SetAlign(gui::alClient);
  PumpMessages();
  return panel;
}

// Searches depth-first and returns the first tree view found. Each container's descendants are
// searched before its later siblings. Returns null when there is none.
gui::TTreeView* Win32HostTest::TreeIn(const gui::TWinControl& panel) const {
  for (int index = 0; index < panel.ControlCount(); ++index) {
    gui::TControl* control = panel.Controls(index);
    if (auto* tree = dynamic_cast<gui::TTreeView*>(control)) return tree;
    if (auto* container = dynamic_cast<gui::TWinControl*>(control))
      if (gui::TTreeView* tree = TreeIn(*container)) return tree;
  }
  return nullptr;
}

}  // namespace pvtest
