#include "tests/qt/qt_fixture.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <sstream>

#include "abi/cvsharemem.h"
#include "modules/demo/demo_module.h"

namespace pvtest {
namespace {

std::int32_t Call(pavline::TCVFuncProc entry, const pavline::TCVFrameParam& block) {
  return entry(block.HintWinClass, block.Application, block.Screen, block.AppID, block.Value, block.Object,
               block.Text);
}

std::string Line(int level, const std::string& caption, int image, bool expanded, bool current) {
  std::string line(static_cast<std::size_t>(level) * 2, ' ');
  line += caption;
  if (image >= 0) line += " [image " + std::to_string(image) + "]";
  if (expanded) line += " [+]";
  if (current) line += " [*]";
  return line;
}

// An image list entry as pixels, transparent where its mask is white.
QImage Picture(const gui::TImageList& images, int index) {
  const gui::TBitmap& image = images.Image(index);
  const gui::TBitmap& mask = images.Mask(index);
  QImage picture(image.Width, image.Height, QImage::Format_ARGB32);
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      const bool transparent = !mask.Empty() && (mask.Pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu;
      picture.setPixel(x, y, transparent ? 0u : image.Pixel(x, y));
    }
  }
  // Through a pixmap, as the view gets it, so both sides carry the same rounding.
  return QPixmap::fromImage(picture).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Which picture of the list the view shows: the first whose pixels it has.
int ImageShown(const QVariant& decoration, const gui::TImageList* images) {
  if (images == nullptr || !decoration.canConvert<QIcon>()) return -1;
  const QIcon icon = decoration.value<QIcon>();
  const QImage shown =
      icon.pixmap(QSize(images->Width(), images->Height())).toImage().convertToFormat(QImage::Format_ARGB32);
  for (int i = 0; i < images->Count(); ++i)
    if (Picture(*images, i) == shown) return i;
  return -1;
}

void AddViewRows(const QTreeView& view, const QModelIndex& parent, int level, const gui::TImageList* images,
                 std::vector<std::string>& rows) {
  const QAbstractItemModel* model = view.model();
  for (int row = 0; row < model->rowCount(parent); ++row) {
    const QModelIndex index = model->index(row, 0, parent);
    const bool expanded = view.isExpanded(index) && model->rowCount(index) > 0;
    rows.push_back(Line(level, index.data(Qt::DisplayRole).toString().toStdString(),
                        ImageShown(index.data(Qt::DecorationRole), images), expanded, view.currentIndex() == index));
    if (expanded) AddViewRows(view, index, level + 1, images, rows);
  }
}

}  // namespace

DemoModuleLog::DemoModuleLog() : module_(PVDEMO_MODULE) {}

std::vector<std::string> DemoModuleLog::Take() {
  auto read = module_.Symbol<pvdemo::TCallLogProc>(pvdemo::kCallLogSymbol);
  auto clear = module_.Symbol<pvdemo::TClearCallLogProc>(pvdemo::kClearCallLogSymbol);
  std::istringstream text(read());
  clear();
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

void QtHostTest::SetUp() {
  db_ = std::make_unique<TestDatabase>(Engine::SQLite);
  for (const char* script : {"demo.sql", "demo_module.sql"})
    RunSchemaFile(db_->Connection(), std::filesystem::path(PAVLINE_SCHEMA_DIR) / script);
  heapBlocksAtStart_ = CVShareLiveBlocks();
  host_ = std::make_unique<TestHost>();
  host_->Modules().Register("DEMO", PVDEMO_MODULE);
  widgets_ = std::make_unique<pvqt::TQtWidgetSet>();
  gui::InstallWidgetSet(widgets_.get());
  library_ = std::make_unique<LoadedLibrary>(PAVLINE_LIBRARY_PATH);
  log_ = std::make_unique<DemoModuleLog>();
  log_->Take();
}

void QtHostTest::TearDown() {
  // Trees are cleared as a host clears them before it closes its windows.
  if (library_) {
    for (gui::TForm* form : forms_) {
      if (!gui::TComponent::IsLive(form)) continue;
      for (int index = 0; index < form->ControlCount(); ++index)
        if (auto* panel = dynamic_cast<gui::TPanel*>(form->Controls(index))) Clear(panel);
    }
  }
  for (gui::TForm* form : forms_)
    if (gui::TComponent::IsLive(form)) delete form;
  forms_.clear();
  log_.reset();
  host_.reset();
  library_.reset();
  gui::InstallWidgetSet(nullptr);
  widgets_.reset();
  db_.reset();
  EXPECT_EQ(CVShareLiveBlocks(), heapBlocksAtStart_) << "node records left on the shared heap";
}

std::int32_t QtHostTest::Load(int kind, const char* formID, gui::TPanel* panel) {
  const std::int32_t result =
      Call(library_->Symbol<pavline::TCVFuncProc>("LoadPavline"), host_->Block(kind, panel, formID));
  Settle();
  return result;
}

std::int32_t QtHostTest::Save(const char* formID, gui::TPanel* panel) {
  return Call(library_->Symbol<pavline::TCVFuncProc>("SavePavline"), host_->Block(0, panel, formID));
}

std::int32_t QtHostTest::Expand(const char* level, gui::TPanel* panel) {
  const std::int32_t result =
      Call(library_->Symbol<pavline::TCVFuncProc>("ExpandPavlineTree"), host_->Block(0, panel, level));
  Settle();
  return result;
}

std::int32_t QtHostTest::Clear(gui::TPanel* panel) {
  const std::int32_t result =
      Call(library_->Symbol<pavline::TCVFuncProc>("ClearPavlineTreeNode"), host_->Block(0, panel, nullptr));
  Settle();
  return result;
}

gui::TPanel* QtHostTest::NewPanel(const std::string& name) {
  auto* form = new gui::TForm(&host_->Application());
  forms_.push_back(form);
  form->SetName("frm" + name);
  form->SetCaption("表单 " + name);
  form->SetBounds(20, 20, 320, 480);
  auto* panel = new gui::TPanel(form);
  panel->SetName(name);
  panel->SetParent(form);
  panel->SetAlign(gui::alClient);
  Settle();
  return panel;
}

gui::TTreeView* QtHostTest::TreeIn(const gui::TWinControl& panel) const {
  for (int index = 0; index < panel.ControlCount(); ++index) {
    gui::TControl* control = panel.Controls(index);
    if (auto* tree = dynamic_cast<gui::TTreeView*>(control)) return tree;
    if (auto* container = dynamic_cast<gui::TWinControl*>(control))
      if (gui::TTreeView* tree = TreeIn(*container)) return tree;
  }
  return nullptr;
}

void SettleQt() {
  for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
}

std::vector<std::string> ViewRows(const QTreeView& view, const gui::TImageList* images) {
  std::vector<std::string> rows;
  AddViewRows(view, {}, 0, images, rows);
  return rows;
}

std::vector<std::string> ComponentRows(const gui::TTreeView& tree) {
  std::vector<std::string> rows;
  for (const gui::TTreeNode* node = tree.Items().GetFirstNode(); node != nullptr; node = node->GetNextVisible()) {
    const bool selected = tree.Selected() == node;
    const int image = selected && node->SelectedIndex() >= 0 ? node->SelectedIndex() : node->ImageIndex();
    rows.push_back(Line(node->Level(), node->Text(), tree.Images() != nullptr ? image : -1, node->Expanded(), selected));
  }
  return rows;
}

}  // namespace pvtest
