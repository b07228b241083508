// Trees in native windows (Wine on Xvfb here), 1,010 to 1,000,001 nodes as
// roots of 100 children: opened through LoadPavline into a panel the Win32
// widget set shows and painted, expanded to the last level and painted,
// cleared.  Beside each step the same in a plain SysTreeView32 filled
// directly with every item, with the same captions, pictures and font: the
// yardstick.  Each world also reports the memory its tree takes per node
// (after the open, and after the expansion), and, in a pass of its own that
// is not timed, what its control is told per node during each step.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "abi/records.h"
#include "bench/support/memory_figures.h"
#include "bench/win32/message_census.h"
#include "gui/forms.h"
#include "gui/image_list.h"
#include "gui/stock_images.h"
#include "gui/tree_view.h"
#include "host/corvane/win32/window_capture.h"
#include "tests/support/test_database.h"
#include "tests/support/test_host.h"
#include "widgetset/win32/win32_widget_set.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

namespace {

constexpr int kChildren = 100;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

std::string Caption(int root, int child) {
  return child < 0 ? "查询分组 " + std::to_string(root) : "明细查询 " + std::to_string(root) + "-" + std::to_string(child);
}

int ImageOf(int root, int child) { return child < 0 ? 0 : 2 + (root + child) % 4; }

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  if (auto* widgets = dynamic_cast<pvwin32::TWin32WidgetSet*>(gui::InstalledWidgetSet())) widgets->Flush();
}

// The tree's pixels as the screen shows them: painted and read back.
void Paint(HWND tree) { benchmark::DoNotOptimize(corvane::win32::CaptureWindow(tree).Pixels.data()); }

// ---- Through the library -----------------------------------------------------------------

class PavlineWorld {
 public:
  explicit PavlineWorld(int nodes) : db_(pvtest::Engine::SQLite), nodes_(nodes) {
    db_.Exec("insert into CV_PVFuncList (fcID, fcAppID, fcParam) values ('F_TREE', 'REC', 1)");
    db_.Exec("insert into CV_PVUniformIntf (pvuiAppfcID, frmID) values ('F_TREE', 12)");
    gui::InstallWidgetSet(&widgets_);
    library_ = std::make_unique<pvtest::LoadedLibrary>(PAVLINE_LIBRARY_PATH);
    module_.Reset();
    module_.onCall = [this](const pvtest::RecordedCall& call) {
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
    Pump();
  }
  ~PavlineWorld() {
    Close();
    delete form_;
    Pump();
    module_.Reset();
    library_.reset();
    gui::InstallWidgetSet(nullptr);
  }

  void Open() {
    panel_ = new gui::TPanel(form_);
    panel_->SetName("pnlBench");
    panel_->SetParent(form_);
    panel_->SetAlign(gui::alClient);
    Call("LoadPavline", 110, "12");
    tree_ = widgets_.Window(*TreeIn());
  }
  void Paint() { ::Paint(tree_); }
  void ExpandAll() { Call("ExpandPavlineTree", 0, "1"); }
  void Clear() { Call("ClearPavlineTreeNode", 0, nullptr); }
  void Close() {
    if (panel_ == nullptr) return;
    Clear();
    delete panel_;
    panel_ = nullptr;
    tree_ = nullptr;
    Pump();
  }

 private:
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
  pvwin32::TWin32WidgetSet widgets_;
  std::unique_ptr<pvtest::LoadedLibrary> library_;
  pvtest::RecordingModuleState& module_ = pvtest::RecordingModule();
  int nodes_;
  gui::TForm* form_ = nullptr;
  gui::TPanel* panel_ = nullptr;
  HWND tree_ = nullptr;
};

// ---- The yardstick ---------------------------------------------------------------------------

// As a host would fill a tree itself: a new control in a shown window, every
// item inserted at once, the same pictures and font.
class PlainWorld {
 public:
  explicit PlainWorld(int nodes) : nodes_(nodes) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    window_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    font_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"宋体");
    images_ = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 14, 4);
    for (int index = 0; index < 14; ++index) {
      const gui::TBitmap picture = gui::DrawStockImage(static_cast<gui::TStockImage>(index % 6), 16, 16);
      BITMAPINFO info{};
      info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
      void* bits = nullptr;
      HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
      std::copy(picture.Pixels.begin(), picture.Pixels.end(), static_cast<std::uint32_t*>(bits));
      ImageList_Add(images_, colour, nullptr);
      DeleteObject(colour);
    }
    Pump();
  }
  ~PlainWorld() {
    Close();
    DestroyWindow(window_);
    ImageList_Destroy(images_);
    DeleteObject(font_);
  }

  void Open() {
    tree_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                            0, 0, kWidth, kHeight, window_, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(tree_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SendMessageW(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_));
    for (int root = 0; root * (kChildren + 1) < nodes_; ++root) {
      HTREEITEM group = Insert(TVI_ROOT, Caption(root, -1), ImageOf(root, -1));
      roots_.push_back(group);
      for (int child = 0; child < kChildren; ++child) Insert(group, Caption(root, child), ImageOf(root, child));
    }
  }
  void Paint() { ::Paint(tree_); }
  void ExpandAll() {
    for (HTREEITEM root : roots_) SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
  }
  void Clear() {
    SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    roots_.clear();
  }
  void Close() {
    if (tree_ == nullptr) return;
    DestroyWindow(tree_);
    tree_ = nullptr;
    roots_.clear();
    Pump();
  }

 private:
  HTREEITEM Insert(HTREEITEM parent, const std::string& caption, int image) {
    std::wstring text = pvwin32::ToWide(caption);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = text.data();
    insert.item.iImage = image;
    insert.item.iSelectedImage = image;
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  }

  int nodes_;
  HWND window_ = nullptr;
  HWND tree_ = nullptr;
  HFONT font_ = nullptr;
  HIMAGELIST images_ = nullptr;
  std::vector<HTREEITEM> roots_;
};

// ---- The steps, the same for the library and the yardstick --------------------------------------

// Once before the timed runs: the memory the world's tree takes per node,
// opened, or opened and expanded with every item in the control.
template <class World>
void MeasureWorld(benchmark::State& state, World& world, bool expanded) {
  pvbench::MeasureTree(
      state, static_cast<std::size_t>(state.range(0)),
      [&] {
        world.Open();
        world.Paint();
        if (!expanded) return;
        world.ExpandAll();
        world.Paint();
      },
      [&] { world.Close(); });
}

template <class World>
void BM_OpenAndPaint(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)));
  MeasureWorld(state, world, false);
  for (auto _ : state) {
    world.Open();
    world.Paint();
    state.PauseTiming();
    world.Close();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

template <class World>
void BM_ExpandAll(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)));
  MeasureWorld(state, world, true);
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

template <class World>
void BM_Clear(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)));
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

// The census of one step: "<step>:<kind>" is how many messages of the kind
// the control got (or notifications it sent) per node, "<step>:<kind>:ms" the
// time spent inside them, "<step>:outside:ms" the rest of the step.  The
// hooks slow every message: the times show where a step goes, not how long
// it takes.
void ReportCensus(benchmark::State& state, const char* step, const pvbench::TMessageCensus& census,
                  std::size_t nodes) {
  double inside = 0;
  for (const auto& [kind, tally] : census.Tallies()) {
    const std::string name = std::string(step) + ":" + kind;
    state.counters[name] = static_cast<double>(tally.count) / static_cast<double>(nodes);
    state.counters[name + ":ms"] = tally.ownSeconds * 1e3;
    inside += tally.ownSeconds;
  }
  state.counters[std::string(step) + ":outside:ms"] = (census.ElapsedSeconds() - inside) * 1e3;
}

template <class World>
void BM_MessageCensus(benchmark::State& state) {
  const auto nodes = static_cast<std::size_t>(state.range(0));
  World world(static_cast<int>(nodes));
  for (auto _ : state) {
    {
      pvbench::TMessageCensus census;
      world.Open();
      world.Paint();
      ReportCensus(state, "open", census, nodes);
    }
    {
      pvbench::TMessageCensus census;
      world.ExpandAll();
      world.Paint();
      ReportCensus(state, "expand", census, nodes);
    }
    {
      pvbench::TMessageCensus census;
      world.Clear();
      world.Paint();
      ReportCensus(state, "clear", census, nodes);
    }
    state.PauseTiming();
    world.Close();
    state.ResumeTiming();
  }
}

// 1,010 / 10,100 / 100,091 nodes: whole roots of 100 children.
#define PAVLINE_WIN32_SIZES ->Arg(1010)->Arg(10100)->Arg(100091)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_OpenAndPaint<PavlineWorld>) PAVLINE_WIN32_SIZES;
BENCHMARK(BM_OpenAndPaint<PlainWorld>) PAVLINE_WIN32_SIZES;
BENCHMARK(BM_ExpandAll<PavlineWorld>) PAVLINE_WIN32_SIZES;
BENCHMARK(BM_ExpandAll<PlainWorld>) PAVLINE_WIN32_SIZES;
BENCHMARK(BM_Clear<PavlineWorld>) PAVLINE_WIN32_SIZES;
BENCHMARK(BM_Clear<PlainWorld>) PAVLINE_WIN32_SIZES;
// Once per size: counting is not timing.
BENCHMARK(BM_MessageCensus<PavlineWorld>) PAVLINE_WIN32_SIZES->Iterations(1);
BENCHMARK(BM_MessageCensus<PlainWorld>) PAVLINE_WIN32_SIZES->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
