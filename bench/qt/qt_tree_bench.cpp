// Trees in real (offscreen) windows, 1,000 to 1,000,000 nodes as roots of 100
// children: opened through LoadPavline into a panel the Qt widget set shows
// and painted, expanded to the last level, scrolled to the bottom and painted,
// cleared.  Beside each step the same with QStandardItemModel and QTreeView,
// holding the same captions and pictures: the yardstick.  The open reports
// what the opened and painted tree holds per node (rss_B/node, heap_B/node),
// measured before the timings: run one benchmark a process for it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTreeView>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "abi/records.h"
#include "bench/support/memory_figures.h"
#include "gui/forms.h"
#include "gui/image_list.h"
#include "gui/stock_images.h"
#include "gui/tree_view.h"
#include "tests/support/test_database.h"
#include "tests/support/test_host.h"
#include "widgetset/qt/qt_widget_set.h"

namespace {

// Each root carries this many children, so a root and its leaves make 101 nodes; both fill loops
// keep adding roots while root * 101 < nodes. For nodes = 1010 that gives roots 0 to 9 and exactly
// 1010 nodes, while nodes = 1000 still makes 10 whole roots (9 * 101 = 909 < 1000), i.e. 1010
// nodes.
constexpr int kChildren = 100;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kTreeImages = 14;  // the query tree's list

std::string Caption(int root, int child) {
  // A negative child picks the root caption, so Caption(3, -1) ends in "3" and Caption(3, 7) ends
  // in "3-7".
  return child < 0 ? "查询分组 " + std::to_string(root) : "明细查询 " + std::to_string(root) + "-" + std::to_string(child);
}

// Roots take picture 0; children cycle through 2 to 5 by (root + child) % 4, e.g. root 1, child 2
// gives 2 + 3 = 5. The yardstick indexes its six icons with this value, so it must stay below 6.
int ImageOf(int root, int child) { return child < 0 ? 0 : 2 + (root + child) % 4; }

void Settle() {
  // A second round gives events posted while the first round ran their chance to run before the
  // caller goes on.
  for (int round = 0; round < 2; ++round) QCoreApplication::processEvents();
}

// The picture a window shows after a step: the calls the step queued run
// first, as the window's event loop would run them before its next repaint.
// Qt shows or hides a view's scroll bars from a queued call; a picture taken
// before it may lack the bar the rows need.
void PaintAsShown(QWidget& view) {
  // Delivers queued method calls for every object, not only this view, before the grab.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  // grab() renders the view into a pixmap; DoNotOptimize keeps that work from being dropped.
  benchmark::DoNotOptimize(view.grab());
}

// ---- Through the library -----------------------------------------------------------------

// A host with a form the widget set shows, the library loaded with dlopen and
// a module that fills each tree with `nodes` nodes.
class PavlineWorld {
 public:
  // The two rows tie the function 'F_TREE' to form 12, the same number Open passes as text to
  // LoadPavline.
  explicit PavlineWorld(int nodes) : db_(pvtest::Engine::SQLite), nodes_(nodes) {
    db_.Exec("insert into CV_PVFuncList (fcID, fcAppID, fcParam) values ('F_TREE', 'REC', 1)");
    db_.Exec("insert into CV_PVUniformIntf (pvuiAppfcID, frmID) values ('F_TREE', 12)");
    // The widget set is installed before the library loads and before the form is made, and the
    // destructor removes it only after both are gone.
    gui::InstallWidgetSet(&widgets_);
    library_ = std::make_unique<pvtest::LoadedLibrary>(PAVLINE_LIBRARY_PATH);
    // module_ is one shared recording state, so Reset drops whatever a previous world left in it;
    // only one PavlineWorld can own onCall at a time.
    module_.Reset();
    module_.onCall = [this](const pvtest::RecordedCall& call) {
      // Only calls with a null text fill a tree: the tree of call.object gets all roots and their
      // leaves, each with the picture ImageOf gives.
      if (!call.textIsNull) return;
      gui::TTreeNodes& items = gui::LiveAs<gui::TTreeView>(call.object)->Items();
      for (int root = 0; root * (kChildren + 1) < nodes_; ++root) {
        gui::TTreeNode* group = items.AddChild(nullptr, Caption(root, -1));
        group->SetImageIndex(ImageOf(root, -1));
        for (int child = 0; child < kChildren; ++child) {
          gui::TTreeNode* leaf = items.AddChild(group, Caption(root, child));
          leaf->SetImageIndex(ImageOf(root, child));
        }
      }
    };
    form_ = new gui::TForm(&host_.Application());
    form_->SetBounds(0, 0, kWidth, kHeight);
    // The form is shown and settled here, outside any timing, so each Open starts from a mapped
    // window.
    widgets_.Widget(*form_)->show();
    Settle();
  }
  ~PavlineWorld() {
    // Teardown runs in the reverse of construction: panel, form, module hooks, library, widget
    // set.
    Close();
    delete form_;
    module_.Reset();
    library_.reset();
    gui::InstallWidgetSet(nullptr);
  }

  void Open() {
    // The panel is owned and parented by the form and aligned to fill it; Call passes panel_ as
    // the object, so it must exist before LoadPavline runs.
    panel_ = new gui::TPanel(form_);
    panel_->SetName("pnlBench");
    panel_->SetParent(form_);
    panel_->SetAlign(gui::alClient);
    Call("LoadPavline", 110, "12");
    // view_ is the Qt tree behind the first TTreeView found on the panel's first control; Paint
    // and View use it.
    view_ = widgets_.TreeWidget(*TreeIn());
  }
  void Paint() { PaintAsShown(*view_); }
  void ExpandAll() { Call("ExpandPavlineTree", 0, "1"); }
  void Clear() { Call("ClearPavlineTreeNode", 0, nullptr); }
  // Clears and destroys the panel, and lets Qt release what it held.
  void Close() {
    // Returns at once when no panel is open, so the destructor may call Close after a benchmark
    // already closed.
    if (panel_ == nullptr) return;
    Clear();
    delete panel_;
    panel_ = nullptr;
    view_ = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QTreeView& View() { return *view_; }

 private:
  // Looks the export up by name on each call and passes the seven fields of the block the host
  // builds from value, panel_ and text, in that order.
  void Call(const char* exportName, int value, const char* text) {
    auto entry = library_->Symbol<pavline::TCVFuncProc>(exportName);
    const pavline::TCVFrameParam block = host_.Block(value, panel_, text);
    benchmark::DoNotOptimize(entry(block.HintWinClass, block.Application, block.Screen, block.AppID, block.Value,
                                   block.Object, block.Text));
  }
  gui::TTreeView* TreeIn() const {
    auto* frame = dynamic_cast<gui::TWinControl*>(panel_->Controls(0));
    for (int index = 0; index < frame->ControlCount(); ++index)
      if (auto* tree = dynamic_cast<gui::TTreeView*>(frame->Controls(index))) return tree;
    return nullptr;
  }

  pvtest::TestDatabase db_;
  pvtest::TestHost host_;
  pvqt::TQtWidgetSet widgets_;
  std::unique_ptr<pvtest::LoadedLibrary> library_;
  pvtest::RecordingModuleState& module_ = pvtest::RecordingModule();
  int nodes_;
  gui::TForm* form_ = nullptr;
  gui::TPanel* panel_ = nullptr;
  QTreeView* view_ = nullptr;
};

// MeasureTree opens, paints and closes once for the per-node memory figures before any timing; in
// the loop only Open and Paint are timed, Close is paused out.
void BM_Pavline_OpenAndPaint(benchmark::State& state) {
  PavlineWorld world(static_cast<int>(state.range(0)));
  pvbench::MeasureTree(
      state, static_cast<std::size_t>(state.range(0)),
      [&] {
        world.Open();
        world.Paint();
      },
      [&] { world.Close(); });
  for (auto _ : state) {
    world.Open();
    world.Paint();
    state.PauseTiming();
    world.Close();
    state.ResumeTiming();
  }
  // Lets the oN fit in the registration compare the four sizes.
  state.SetComplexityN(state.range(0));
}

// Opening and the first paint are untimed, so each timed span is the expansion plus one paint of
// the expanded tree.
void BM_Pavline_ExpandAll(benchmark::State& state) {
  PavlineWorld world(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    world.Open();
    world.Paint();
    state.ResumeTiming();
    world.ExpandAll();
    world.Paint();
    state.PauseTiming();
    world.Close();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

// The tree is opened and expanded once; scrolling back to the top is untimed so every timed scroll
// starts from the first row.
void BM_Pavline_ScrollToBottomAndPaint(benchmark::State& state) {
  PavlineWorld world(static_cast<int>(state.range(0)));
  world.Open();
  world.ExpandAll();
  world.Paint();
  for (auto _ : state) {
    world.View().scrollToBottom();
    world.Paint();
    state.PauseTiming();
    world.View().scrollToTop();
    world.Paint();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

// Each timed span is the clear of a fully expanded tree and the repaint of the emptied view; Close
// then clears the already empty tree again, untimed.
void BM_Pavline_Clear(benchmark::State& state) {
  PavlineWorld world(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    world.Open();
    world.ExpandAll();
    world.Paint();
    state.ResumeTiming();
    world.Clear();
    world.Paint();
    state.PauseTiming();
    world.Close();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

// ---- The yardstick ---------------------------------------------------------------------------

QIcon Picture(gui::TStockImage kind) {
  // Copies the stock bitmap pixel by pixel into an ARGB32 image, taking each Pixel value as the
  // pixel's colour.
  const gui::TBitmap bitmap = gui::DrawStockImage(kind);
  QImage image(bitmap.Width, bitmap.Height, QImage::Format_ARGB32);
  for (int y = 0; y < bitmap.Height; ++y)
    for (int x = 0; x < bitmap.Width; ++x) image.setPixel(x, y, bitmap.Pixel(x, y));
  return QIcon(QPixmap::fromImage(image));
}

// As a host would show a form's tree: a new view in a shown window, a model
// built item by item, the same pictures and font.
class StandardWorld {
 public:
  explicit StandardWorld(int nodes) : nodes_(nodes) {
    // The order sets the indexes ImageOf yields: 0 for roots, 2 to 5 for children; the entry at 1
    // is never chosen.
    for (gui::TStockImage kind : {gui::TStockImage::FolderClosed, gui::TStockImage::Link, gui::TStockImage::Search,
                                  gui::TStockImage::Check, gui::TStockImage::Report, gui::TStockImage::Document})
      icons_.push_back(Picture(kind));
    window_.resize(kWidth, kHeight);
    window_.show();
    Settle();
  }

  void Open() {
    // A new view per Open, as a child of window_, so each Open pays for creating and showing the
    // view as well as the model.
    view_ = std::make_unique<QTreeView>(&window_);
    view_->setGeometry(0, 0, kWidth, kHeight);
    view_->setHeaderHidden(true);
    view_->setUniformRowHeights(true);
    view_->setAnimated(false);
    QFont font("宋体");
    font.setPixelSize(12);
    view_->setFont(font);
    view_->show();
    model_ = std::make_unique<QStandardItemModel>();
    QStandardItem* top = model_->invisibleRootItem();
    // Leaves go into a list and join their group in one appendRows, and the model reaches the view
    // only after it is full, so the view sees no insertions while it is built.
    for (int root = 0; root * (kChildren + 1) < nodes_; ++root) {
      auto* group = new QStandardItem(icons_[static_cast<std::size_t>(ImageOf(root, -1))],
                                      QString::fromStdString(Caption(root, -1)));
      QList<QStandardItem*> children;
      for (int child = 0; child < kChildren; ++child)
        children.push_back(new QStandardItem(icons_[static_cast<std::size_t>(ImageOf(root, child))],
                                             QString::fromStdString(Caption(root, child))));
      group->appendRows(children);
      top->appendRow(group);
    }
    view_->setModel(model_.get());
  }
  void Paint() { PaintAsShown(*view_); }
  // Empties the model but keeps both model and view, so the following Paint draws an empty tree.
  void Clear() { model_->clear(); }
  void Close() {
    // The view goes first, so it is never left holding a deleted model.
    view_.reset();
    model_.reset();
  }
  QTreeView& View() { return *view_; }

 private:
  int nodes_;
  std::vector<QIcon> icons_;
  // window_ is declared before view_ so that view_, its child, is destroyed first; the other order
  // would delete the view twice.
  QWidget window_;
  std::unique_ptr<QTreeView> view_;
  std::unique_ptr<QStandardItemModel> model_;
};

void BM_Standard_OpenAndPaint(benchmark::State& state) {
  StandardWorld world(static_cast<int>(state.range(0)));
  pvbench::MeasureTree(
      state, static_cast<std::size_t>(state.range(0)),
      [&] {
        world.Open();
        world.Paint();
      },
      [&] { world.Close(); });
  for (auto _ : state) {
    world.Open();
    world.Paint();
    state.PauseTiming();
    world.Close();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

void BM_Standard_ExpandAll(benchmark::State& state) {
  StandardWorld world(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    world.Open();
    world.Paint();
    state.ResumeTiming();
    // Expands through QTreeView itself, the counterpart of the ExpandPavlineTree export.
    world.View().expandAll();
    world.Paint();
    state.PauseTiming();
    world.Close();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

void BM_Standard_ScrollToBottomAndPaint(benchmark::State& state) {
  StandardWorld world(static_cast<int>(state.range(0)));
  world.Open();
  world.View().expandAll();
  world.Paint();
  for (auto _ : state) {
    world.View().scrollToBottom();
    world.Paint();
    state.PauseTiming();
    world.View().scrollToTop();
    world.Paint();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

void BM_Standard_Clear(benchmark::State& state) {
  StandardWorld world(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    world.Open();
    world.View().expandAll();
    world.Paint();
    state.ResumeTiming();
    world.Clear();
    world.Paint();
    state.PauseTiming();
    world.Close();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

// 1,010 / 10,100 / 100,091 / 1,000,001 nodes: whole roots of 100 children.
#define PAVLINE_QT_SIZES ->Arg(1010)->Arg(10100)->Arg(100091)->Arg(1000001)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)
// Each library benchmark sits beside its yardstick over the same four sizes.
BENCHMARK(BM_Pavline_OpenAndPaint) PAVLINE_QT_SIZES;
BENCHMARK(BM_Standard_OpenAndPaint) PAVLINE_QT_SIZES;
BENCHMARK(BM_Pavline_ExpandAll) PAVLINE_QT_SIZES;
BENCHMARK(BM_Standard_ExpandAll) PAVLINE_QT_SIZES;
BENCHMARK(BM_Pavline_ScrollToBottomAndPaint) PAVLINE_QT_SIZES;
BENCHMARK(BM_Standard_ScrollToBottomAndPaint) PAVLINE_QT_SIZES;
BENCHMARK(BM_Pavline_Clear) PAVLINE_QT_SIZES;
BENCHMARK(BM_Standard_Clear) PAVLINE_QT_SIZES;

}  // namespace

int main(int argc, char** argv) {
  // An offscreen platform is chosen only when none is set, and it must be set before QApplication
  // exists.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication takes argc by reference and removes the Qt options it knows, so the benchmark
  // library parses and checks only what is left.
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
