// A tree view keeps its rows' captions laid out between paints, and what it
// draws is what its style (Fusion or Windows) draws: the same tree painted with the view's own
// delegate and with Qt's plain one gives the same picture, whatever the rows
// hold (pictures, Chinese text, a selection, a caption too wide or of two
// lines) and after the font or a caption changes.
#include <QApplication>
#include <QImage>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <functional>
#include <memory>
#include <string>

#include "gui/image_list.h"
#include "tests/qt/qt_fixture.h"
#include "widgetset/qt/caption_delegate.h"

namespace pvtest {
namespace {

// The tree under each style whose item text the view follows.
class QtCaptionTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    style_.reset(QStyleFactory::create(GetParam()));
    ASSERT_NE(style_, nullptr);
    gui::SetApplication(&application_);
    gui::InstallWidgetSet(&widgets_);
    form_ = new gui::TForm(&application_);
    form_->SetBounds(10, 10, 260, 200);
    tree_ = new gui::TTreeView(form_);
    tree_->SetParent(form_);
    tree_->SetAlign(gui::alClient);
    tree_->SetHideSelection(false);
    auto* images = new gui::TImageList(form_);
    images->AddGenerated(3);
    tree_->SetImages(images);
    gui::TTreeNode* group = tree_->Items().Add(nullptr, "查询分组 Queries");
    group->SetImageIndex(0);
    for (const char* caption : {"明细查询 0-1", "Ledger by month", "Vouchers, 2026", "审计 (audit) 12"})
      tree_->Items().AddChild(group, caption)->SetImageIndex(1);
    tree_->Items().Add(nullptr, "Subjects")->SetImageIndex(2);
    group->Expand();
    view_ = widgets_.TreeWidget(*tree_);
    ASSERT_NE(view_, nullptr);
    view_->setStyle(style_.get());
    widgets_.Widget(*form_)->show();
    SettleQt();
    ours_ = dynamic_cast<pvqt::TCaptionDelegate*>(view_->itemDelegate());
    ASSERT_NE(ours_, nullptr);
  }
  void TearDown() override {
    delete form_;
    gui::InstallWidgetSet(nullptr);
    gui::SetApplication(nullptr);
  }

  QImage DrawnBy(QAbstractItemDelegate* delegate) {
    view_->setItemDelegate(delegate);
    SettleQt();
    return view_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // The pixels that differ between the tree drawn by the style's own delegate
  // and by the view's.
  int PixelsUnlikeTheStyle() {
    QStyledItemDelegate styles;
    const QImage expected = DrawnBy(&styles);
    const QImage drawn = DrawnBy(ours_);
    EXPECT_EQ(drawn.size(), expected.size());
    if (drawn.size() != expected.size()) return -1;
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) differing += drawn.pixel(x, y) != expected.pixel(x, y);
    return differing;
  }
  gui::TTreeNode* Node(int position) const { return tree_->Items().Item(position); }

  std::unique_ptr<QStyle> style_;  // outlives the form
  gui::TApplication application_{nullptr};
  pvqt::TQtWidgetSet widgets_;
  gui::TForm* form_ = nullptr;
  gui::TTreeView* tree_ = nullptr;
  QTreeView* view_ = nullptr;
  pvqt::TCaptionDelegate* ours_ = nullptr;
};

TEST_P(QtCaptionTest, TheTreeLooksAsTheStyleDrawsIt) {
  struct Scene {
    const char* name;
    std::function<void()> change;
  };
  const Scene scenes[] = {
      {"as opened", [] {}},
      {"a row selected in the focused tree",
       [this] {
         tree_->SetSelected(Node(2));
         view_->setFocus();
       }},
      {"a caption wider than the tree",
       [this] { Node(3)->SetText("A caption far too wide for the tree it is shown in"); }},
      {"a caption of two lines", [this] { Node(4)->SetText("two\nlines"); }},
      {"a caption changed", [this] { Node(1)->SetText("明细查询 0-1 (changed)"); }},
      {"a larger bold font",
       [this] {
         gui::TFont font = tree_->Font();
         font.Height = -15;
         font.Style.Include(gui::fsBold);
         tree_->SetFont(font);
       }},
  };
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.name);
    scene.change();
    SettleQt();
    EXPECT_EQ(PixelsUnlikeTheStyle(), 0);
    // The rows it can draw itself, it draws from captions it keeps.
    EXPECT_GE(ours_->CaptionsKept(), 4u);
  }
}

// Each shown caption is kept once, however often the tree paints; a font
// change drops those kept for the old font.
TEST_P(QtCaptionTest, EachShownCaptionIsKeptOnceForTheFontItShowsIn) {
  view_->grab();
  // Every row's caption, but that of the row with the focus, which the style draws.
  const std::size_t shown = ours_->CaptionsKept();
  const auto rows = static_cast<std::size_t>(tree_->Items().Count());
  EXPECT_GE(shown, rows - 1);
  EXPECT_LE(shown, rows);
  view_->grab();
  EXPECT_EQ(ours_->CaptionsKept(), shown);

  gui::TFont font = tree_->Font();
  font.Height = -14;
  tree_->SetFont(font);
  SettleQt();
  view_->grab();
  EXPECT_EQ(ours_->CaptionsKept(), shown);
  EXPECT_EQ(PixelsUnlikeTheStyle(), 0);
}

// Under a style sheet the sheet places and colours captions: the view's style
// draws every row whole, and no caption is laid out for it.
TEST_P(QtCaptionTest, UnderAStyleSheetTheStyleDrawsEveryRow) {
  view_->setStyleSheet("QTreeView::item { color: #a01010; padding-left: 5px; }");
  SettleQt();
  const std::size_t kept = ours_->CaptionsKept();
  Node(1)->SetText("明细查询 0-1 (changed)");
  SettleQt();
  EXPECT_EQ(PixelsUnlikeTheStyle(), 0);
  EXPECT_EQ(ours_->CaptionsKept(), kept);
}

// A style is judged by what it draws, not by its name: a proxy that changes
// nothing keeps the laid-out captions; one that writes captions in another
// colour draws every row itself.
TEST_P(QtCaptionTest, AStyleIsTakenAtWhatItDraws) {
  // Writes every item's caption in red, through its own palette.
  class TRedCaptions final : public QProxyStyle {
   public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
      if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
          element == CE_ItemViewItem && item != nullptr) {
        QStyleOptionViewItem red(*item);
        red.palette.setColor(QPalette::Text, Qt::red);
        red.palette.setColor(QPalette::HighlightedText, Qt::red);
        QProxyStyle::drawControl(element, &red, painter, widget);
        return;
      }
      QProxyStyle::drawControl(element, option, painter, widget);
    }
  };
  struct Case {
    const char* name;
    std::unique_ptr<QStyle> style;
    bool captionsKept;
  };
  Case cases[] = {
      {"a proxy that changes nothing", std::make_unique<QProxyStyle>(QStyleFactory::create(GetParam())), true},
      {"a proxy with red captions", std::make_unique<TRedCaptions>(QStyleFactory::create(GetParam())), false},
  };
  for (Case& run : cases) {
    SCOPED_TRACE(run.name);
    auto* fresh = new pvqt::TCaptionDelegate(view_);
    view_->setItemDelegate(fresh);
    ours_ = fresh;
    view_->setStyle(run.style.get());
    SettleQt();
    view_->grab();
    EXPECT_EQ(ours_->CaptionsKept() > 0, run.captionsKept);
    EXPECT_EQ(PixelsUnlikeTheStyle(), 0);
    view_->setStyle(style_.get());
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, QtCaptionTest, ::testing::Values("Fusion", "Windows"));

}  // namespace
}  // namespace pvtest
