// The frame's events in real windows: a right-click opens the skinned QMenu
// built from the database, a pick reaches the module with "2", a double-click
// with "0@&@" and the node's execute number; Chinese captions draw as glyphs;
// unloading the library with its trees on screen takes them down cleanly.
#include <QApplication>
#include <QFontInfo>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "abi/cvsharemem.h"
#include "tests/qt/qt_fixture.h"

namespace pvtest {
namespace {

QModelIndex RowWithCaption(const QTreeView& view, const QString& caption, const QModelIndex& parent = {}) {
  const QAbstractItemModel* model = view.model();
  for (int row = 0; row < model->rowCount(parent); ++row) {
    const QModelIndex index = model->index(row, 0, parent);
    if (index.data().toString() == caption) return index;
  }
  return {};
}

// Right-clicks the row through the window (as the platform delivers it) and
// runs `whileOpen` on the menu that opens; answers whether one opened.
bool RightClickWithMenu(QTreeView& view, const QModelIndex& row, const std::function<void(QMenu&)>& whileOpen) {
  bool opened = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || !menu->isVisible()) return;
    poll.stop();
    opened = true;
    whileOpen(*menu);
    if (menu->isVisible()) menu->close();
  });
  poll.start();
  const QPoint point = view.viewport()->mapTo(view.window(), view.visualRect(row).center());
  QTest::mouseClick(view.window()->windowHandle(), Qt::RightButton, {}, point);
  SettleQt();
  poll.stop();
  return opened;
}

QAction* ActionWithText(const QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions())
    if (action->text() == text) return action;
  return nullptr;
}

int CountContaining(const std::vector<std::string>& lines, const std::string& text) {
  int count = 0;
  for (const std::string& line : lines) count += line.find(text) != std::string::npos ? 1 : 0;
  return count;
}

TEST_F(QtHostTest, ARightClickOpensTheSkinnedMenuOfTheNodeTypeAndAPickReachesTheModule) {
  gui::TPanel* panel = NewPanel("pnlQuery");
  widgets_->Widget(*panel)->window()->show();
  ASSERT_EQ(Load(110, "11", panel), 0);
  QTreeView* view = ViewOf(*TreeIn(*panel));
  const QModelIndex group = RowWithCaption(*view, "财务报表查询");
  ASSERT_TRUE(group.isValid());
  log_->Take();

  std::vector<QString> captions;
  std::vector<bool> separators;
  QPoint menuAt;
  QColor background;
  QColor selected;
  QColor separatorLine;
  const bool opened = RightClickWithMenu(*view, group, [&](QMenu& menu) {
    menuAt = menu.pos();
    for (QAction* action : menu.actions()) {
      captions.push_back(action->text());
      separators.push_back(action->isSeparator());
    }
    QAction* first = menu.actions().front();
    menu.setActiveAction(first);
    const QImage picture = menu.grab().toImage();
    const QRect firstRect = menu.actionGeometry(first);
    selected = picture.pixelColor(firstRect.right() - 6, firstRect.center().y());
    const QRect secondRect = menu.actionGeometry(menu.actions().at(1));
    background = picture.pixelColor(secondRect.right() - 6, secondRect.center().y());
    for (QAction* action : menu.actions()) {
      if (!action->isSeparator()) continue;
      const QRect line = menu.actionGeometry(action);
      for (int y = line.top(); y <= line.bottom(); ++y) {
        const QColor colour = picture.pixelColor(line.center().x(), y);
        if (colour != background) separatorLine = colour;
      }
    }
    // The last entry, picked by a click on it.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(ActionWithText(menu, "导出结果")).center());
  });
  ASSERT_TRUE(opened);
  // Where the mouse was: the frame turned the tree's point into a screen point
  // through the components' bounds, which follow the windows.
  EXPECT_EQ(menuAt, view->viewport()->mapToGlobal(view->visualRect(group).center()));
  // The rows of the node type in mmIndex order; the hidden one is left out.
  EXPECT_EQ(captions, (std::vector<QString>{"新建查询", "刷新", "", "导出结果"}));
  EXPECT_EQ(separators, (std::vector<bool>{false, false, true, false}));
  // The skin's colours: popup #F9F8F7, selected entry #B6BDD2, separator #939393.
  EXPECT_EQ(background, QColor(0xF9, 0xF8, 0xF7));
  EXPECT_EQ(selected, QColor(0xB6, 0xBD, 0xD2));
  EXPECT_EQ(separatorLine, QColor(0x93, 0x93, 0x93));

  const std::vector<std::string> calls = log_->Take();
  ASSERT_EQ(CountContaining(calls, "6: \"2\""), 1) << ::testing::PrintToString(calls);
  EXPECT_EQ(CountContaining(calls, "4: 1105"), 1);
  EXPECT_EQ(CountContaining(calls, "财务报表查询"), 1);
  // The right-click selected the node, in the component and in the view.
  EXPECT_EQ(view->currentIndex(), group);
}

TEST_F(QtHostTest, ANodeWithoutMenuOpensNoneAndADismissedMenuCallsNobody) {
  gui::TPanel* panel = NewPanel("pnlAudit");
  widgets_->Widget(*panel)->window()->show();
  ASSERT_EQ(Load(130, "13", panel), 0);
  QTreeView* view = ViewOf(*TreeIn(*panel));
  log_->Take();
  // The audit-function branch node carries no record: no menu.
  EXPECT_FALSE(RightClickWithMenu(*view, RowWithCaption(*view, "已验证审计方法"), [](QMenu&) {}));
  EXPECT_TRUE(RightClickWithMenu(*view, RowWithCaption(*view, "实质性程序"), [](QMenu& menu) { menu.close(); }));
  EXPECT_TRUE(log_->Take().empty());
}

TEST_F(QtHostTest, ADoubleClickRunsTheExecuteFunctionWithTheNodesNumber) {
  gui::TPanel* panel = NewPanel("pnlQuery");
  widgets_->Widget(*panel)->window()->show();
  ASSERT_EQ(Load(110, "11", panel), 0);
  ASSERT_EQ(Expand("1", panel), 1);
  QTreeView* view = ViewOf(*TreeIn(*panel));
  const QModelIndex query = RowWithCaption(*view, "应收账款账龄分析", RowWithCaption(*view, "常用查询"));
  ASSERT_TRUE(query.isValid());
  log_->Take();
  const QPoint point = view->visualRect(query).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, point);
  Settle();
  const std::vector<std::string> calls = log_->Take();
  ASSERT_EQ(calls.size(), 1u) << ::testing::PrintToString(calls);
  EXPECT_NE(calls[0].find("6: \"0@&@11\""), std::string::npos) << calls[0];
  EXPECT_NE(calls[0].find("4: 1101"), std::string::npos) << calls[0];
  EXPECT_NE(calls[0].find("应收账款账龄分析"), std::string::npos) << calls[0];
}

// The caption area of a row, as drawn.
QImage CaptionPixels(QTreeView& view, const QModelIndex& row) {
  const QImage shot = view.viewport()->grab().toImage();
  QRect rect = view.visualRect(row);
  rect.setLeft(rect.left() + view.iconSize().width() + 4);
  rect.setWidth(90);
  return shot.copy(rect);
}

int InkPixels(const QImage& image) {
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  return ink;
}

TEST_F(QtHostTest, ChineseCaptionsDrawAsGlyphsInTheFormsFont) {
  gui::TPanel* panel = NewPanel("pnlQuery");
  widgets_->Widget(*panel)->window()->show();
  ASSERT_EQ(Load(110, "11", panel), 0);
  QTreeView* view = ViewOf(*TreeIn(*panel));
  // "宋体" at height -12: a CJK face, 12 pixels.
  EXPECT_EQ(QFontInfo(view->font()).family(), "WenQuanYi Micro Hei");
  EXPECT_EQ(view->font().pixelSize(), 12);
  // Two captions of four characters each: without glyphs both would be four
  // boxes, drawn alike.
  const QImage first = CaptionPixels(*view, RowWithCaption(*view, "常用查询"));
  const QImage second = CaptionPixels(*view, RowWithCaption(*view, "专项查询"));
  EXPECT_GT(InkPixels(first), 30);
  EXPECT_GT(InkPixels(second), 30);
  EXPECT_NE(first, second);
}

TEST_F(QtHostTest, UnloadingTheLibraryWithItsTreesOnScreenTakesThemDownCleanly) {
  gui::TPanel* panel = NewPanel("pnlSubject");
  widgets_->Widget(*panel)->window()->show();
  ASSERT_EQ(Load(120, "12", panel), 0);
  ASSERT_EQ(Expand("1", panel), 1);
  QPointer<QTreeView> view = ViewOf(*TreeIn(*panel));
  ASSERT_GT(view->model()->rowCount(), 0);
  ASSERT_GT(CVShareLiveBlocks(), heapBlocksAtStart_);

  library_.reset();  // dlclose with the frame, its tree and its records still there
  Settle();
  EXPECT_EQ(panel->ControlCount(), 0);
  EXPECT_EQ(host_->Application().FindComponent("FrameTreeManage"), nullptr);
  EXPECT_EQ(CVShareLiveBlocks(), heapBlocksAtStart_);  // the records went back
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(view.isNull());
  // The host's window is still there and works.
  widgets_->Widget(*panel)->window()->grab();
  EXPECT_TRUE(widgets_->Widget(*panel)->isVisible());
}

}  // namespace
}  // namespace pvtest
