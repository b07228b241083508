#include "widgetset/qt/qt_widget_set.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <unordered_map>
#include <vector>
#include <utility>

#include "gui/forms.h"
#include "gui/popup_menu.h"
#include "gui/presentations.h"
#include "gui/tree_view.h"
#include "widgetset/qt/qt_convert.h"
#include "widgetset/qt/skinned_menu.h"
#include "widgetset/qt/tree_presenter.h"

namespace pvqt {
namespace {

// A form's widget.  The form's Left/Top is its place on the screen and its
// size the widget's: whatever moves or resizes the widget (the user, the
// window it is placed in) is written back to the form, whose layout then
// places the controls in it.
class TFormWidget final : public QWidget {
 public:
  explicit TFormWidget(gui::TForm& form) : form_(&form) {
    setObjectName(QString::fromStdString(form.Name()));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ToQColor(form.Color()));
    setPalette(colours);
    setWindowTitle(QString::fromStdString(form.Caption()));
    resize(std::max(form.Width(), 1), std::max(form.Height(), 1));
  }

  void Detach() { form_ = nullptr; }

  // The form's bounds as the component has them, for a window of its own;
  // a placed widget's place and size are its container's to decide, and the
  // form is told them back.
  void ApplyBounds() {
    if (form_ == nullptr) return;
    if (!isWindow()) {
      SyncToForm();
      return;
    }
    ++syncing_;
    setGeometry(form_->Left(), form_->Top(), std::max(form_->Width(), 1), std::max(form_->Height(), 1));
    --syncing_;
  }

  // Its place on the screen changes whenever a widget it sits in moves: the
  // window, and whatever the host placed it in (an MDI window, a tab).
  void WatchWindow() {
    for (const QPointer<QWidget>& ancestor : watched_)
      if (ancestor != nullptr) ancestor->removeEventFilter(this);
    watched_.clear();
    for (QWidget* ancestor = parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget()) {
      ancestor->installEventFilter(this);
      watched_.emplace_back(ancestor);
    }
    SyncToForm();
  }

 protected:
  bool event(QEvent* event) override {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
        SyncToForm();
        break;
      case QEvent::ParentChange:
        WatchWindow();
        break;
      default:
        break;
    }
    return QWidget::event(event);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) SyncToForm();
    return false;
  }

 private:
  void SyncToForm() {
    if (form_ == nullptr || syncing_ > 0) return;
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    ++syncing_;
    form_->SetBounds(origin.x(), origin.y(), width(), height());
    --syncing_;
  }

  gui::TForm* form_;
  int syncing_ = 0;
  std::vector<QPointer<QWidget>> watched_;
};

// A panel, a frame or another container: a plain child widget.
class TContainerWidget final : public QWidget {
 public:
  TContainerWidget(gui::TWinControl& control, QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromStdString(control.Name()));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ToQColor(control.Color()));
    setPalette(colours);
  }
};

}  // namespace

struct TQtWidgetSet::Impl {
  struct Presentation {
    gui::TWidgetKind kind = gui::wkContainer;
    QPointer<QWidget> widget;
    TTreePresenter* tree = nullptr;  // the widget, for a tree view
    TFormWidget* form = nullptr;     // the widget, for a form
  };

  static Presentation& Of(const gui::TWinControl& control) { return *static_cast<Presentation*>(control.Handle()); }
  // The tree's view, or null once Qt took it down with a widget it sat in
  // (a host that closed the window first): nothing is shown then.
  static TTreePresenter* TreeOf(const gui::TTreeView& tree) {
    Presentation& presentation = Of(tree);
    return presentation.widget != nullptr ? presentation.tree : nullptr;
  }
  // Passes a tree call to the tree's mirror; the view hears of the rows
  // it added once it is done.
  template <class Call>
  static void WithMirror(const gui::TTreeView& tree, Call call) {
    TTreePresenter* presenter = TreeOf(tree);
    if (presenter == nullptr) return;
    call(presenter->Mirror());
    presenter->Announce();
  }

  void ApplyGeometry(const gui::TWinControl& control, QWidget& widget) {
    widget.setGeometry(control.Left(), control.Top(), std::max(control.Width(), 0), std::max(control.Height(), 0));
    widget.setVisible(control.Visible());
  }

  gui::TPresentations<Presentation> presented;
  TFormPlacement placement;
  TPopupDriver popupDriver;
  // The views' handlers under way that called into components: their trees'
  // mirrors leave removals to the event loop meanwhile.
  int busy = 0;
};

TQtWidgetSet::TQtWidgetSet() : impl_(std::make_unique<Impl>()) { SetUpFontSubstitutes(); }

bool TQtWidgetSet::CallingThreadOwnsPresentations() const {
  const QCoreApplication* application = QCoreApplication::instance();
  return application == nullptr || QThread::currentThread() == application->thread();
}

TQtWidgetSet::~TQtWidgetSet() {
  impl_->presented.DestroyAll(*this);
  // What was released later goes now: nothing is left behind at exit.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- Presentations ------------------------------------------------------------------------

void* TQtWidgetSet::CreateHandle(gui::TWinControl& control, gui::TWidgetKind kind) {
  auto presentation = std::make_unique<Impl::Presentation>();
  presentation->kind = kind;
  QWidget* parentWidget = control.Parent() != nullptr ? Widget(*control.Parent()) : nullptr;
  switch (kind) {
    case gui::wkForm: {
      auto* widget = new TFormWidget(static_cast<gui::TForm&>(control));
      presentation->form = widget;
      presentation->widget = widget;
      if (impl_->placement.placed) {
        impl_->placement.placed(static_cast<gui::TForm&>(control), *widget);
        widget->WatchWindow();
      } else {
        widget->ApplyBounds();
        widget->setVisible(control.Visible());
      }
      break;
    }
    case gui::wkTreeView: {
      auto* tree = new TTreePresenter(static_cast<gui::TTreeView&>(control), parentWidget, impl_->busy);
      presentation->tree = tree;
      presentation->widget = tree;
      break;
    }
    case gui::wkPanel:
    case gui::wkFrame:
    case gui::wkContainer: {
      auto* widget = new TContainerWidget(control, parentWidget);
      impl_->ApplyGeometry(control, *widget);
      presentation->widget = widget;
      break;
    }
  }
  return impl_->presented.Keep(control, std::move(presentation));
}

void TQtWidgetSet::DestroyHandle(gui::TWinControl& control, void* handle) {
  std::unique_ptr<Impl::Presentation> presentation = impl_->presented.Take(control, handle);
  if (presentation == nullptr) return;
  QWidget* widget = presentation->widget;
  if (widget == nullptr) return;  // taken down with a widget that went before
  if (presentation->tree != nullptr) presentation->tree->Detach();
  if (presentation->form != nullptr) presentation->form->Detach();
  if (presentation->kind == gui::wkForm && impl_->placement.removing) impl_->placement.removing(*widget);
  widget->hide();
  // Qt may be inside one of this widget's handlers right now (a module that
  // destroys the panel from a menu pick): the widget goes once it is out.
  widget->deleteLater();
}

void TQtWidgetSet::ControlChanged(gui::TWinControl& control, gui::TControlChange change) {
  Impl::Presentation& presentation = Impl::Of(control);
  QWidget* widget = presentation.widget;
  if (widget == nullptr) return;
  switch (change) {
    case gui::ccBounds:
    case gui::ccVisible:
      if (presentation.form != nullptr) {
        presentation.form->ApplyBounds();
        if (widget->isWindow()) widget->setVisible(control.Visible());
      } else {
        impl_->ApplyGeometry(control, *widget);
      }
      break;
    case gui::ccCaption:
      if (presentation.form != nullptr)
        widget->setWindowTitle(QString::fromStdString(static_cast<gui::TForm&>(control).Caption()));
      break;
    case gui::ccFont:
    case gui::ccAppearance:
      if (presentation.tree != nullptr) presentation.tree->ApplyLook();
      break;
  }
}

// ---- Tree mirror --------------------------------------------------------------------------------

// The mirror is item-based: it hears each change once it is made.
void TQtWidgetSet::TreeNodeInserting(gui::TTreeView&, gui::TTreeNode*, int) {}

void TQtWidgetSet::TreeNodeInserted(gui::TTreeView& tree, gui::TTreeNode& node) {
  Impl::WithMirror(tree, [&](gui::TTreeMirror& mirror) { mirror.NodeInserted(node); });
}

void TQtWidgetSet::TreeNodeRemoving(gui::TTreeView& tree, gui::TTreeNode& node) {
  Impl::WithMirror(tree, [&](gui::TTreeMirror& mirror) { mirror.NodeRemoving(node); });
}

void TQtWidgetSet::TreeNodeRemoved(gui::TTreeView& tree, gui::TTreeNode* parent, int) {
  Impl::WithMirror(tree, [&](gui::TTreeMirror& mirror) { mirror.NodeRemoved(parent); });
}

void TQtWidgetSet::TreeNodeMoving(gui::TTreeView& tree, gui::TTreeNode& node, gui::TTreeNode*, int) {
  Impl::WithMirror(tree, [&](gui::TTreeMirror& mirror) { mirror.NodeMoving(node); });
}

void TQtWidgetSet::TreeNodeMoved(gui::TTreeView& tree, gui::TTreeNode& node) {
  Impl::WithMirror(tree, [&](gui::TTreeMirror& mirror) { mirror.NodeMoved(node); });
}

void TQtWidgetSet::TreeNodesChanging(gui::TTreeView& tree) {
  Impl::WithMirror(tree, [&](gui::TTreeMirror& mirror) { mirror.NodesResetting(); });
}

void TQtWidgetSet::TreeNodesChanged(gui::TTreeView& tree) {
  Impl::WithMirror(tree, [&](gui::TTreeMirror& mirror) { mirror.NodesReset(); });
}

void TQtWidgetSet::TreeClearing(gui::TTreeView& tree) { TreeNodesChanging(tree); }

void TQtWidgetSet::TreeCleared(gui::TTreeView& tree) { TreeNodesChanged(tree); }

void TQtWidgetSet::TreeNodeChanged(gui::TTreeView& tree, gui::TTreeNode& node, gui::TNodeChange change) {
  Impl::WithMirror(tree, [&](gui::TTreeMirror& mirror) { mirror.NodeChanged(node, change); });
}

void TQtWidgetSet::TreeSelectionChanged(gui::TTreeView& tree, gui::TTreeNode*) {
  Impl::WithMirror(tree, [&](gui::TTreeMirror& mirror) { mirror.SelectionChanged(); });
}

// ---- Metrics ------------------------------------------------------------------------------------

int TQtWidgetSet::TreeRowHeight(const gui::TTreeView& tree) const {
  if (tree.Presenter() == this)
    if (const TTreePresenter* presenter = Impl::TreeOf(tree)) return presenter->RowHeight();
  // Not shown (yet): what a row in the tree's font would take.
  return QFontMetrics(ToQFont(tree.Font())).height() + 4;
}

gui::TTreeNode* TQtWidgetSet::TreeNodeAt(const gui::TTreeView& tree, gui::TPoint point) const {
  if (tree.Presenter() != this) return nullptr;
  TTreePresenter* presenter = Impl::TreeOf(tree);
  return presenter != nullptr ? presenter->Mirror().NodeAt(point) : nullptr;
}

int TQtWidgetSet::TreeRowTop(const gui::TTreeView& tree, const gui::TTreeNode& node) const {
  if (tree.Presenter() != this) return -1;
  TTreePresenter* presenter = Impl::TreeOf(tree);
  return presenter != nullptr ? presenter->Mirror().RowTop(node) : -1;
}

void TQtWidgetSet::TreeMakeNodeVisible(gui::TTreeView& tree, const gui::TTreeNode& node) {
  if (tree.Presenter() != this) return;
  Impl::WithMirror(tree, [&](gui::TTreeMirror& mirror) { mirror.MakeVisible(node); });
}

// ---- Popup menus ----------------------------------------------------------------------------------

gui::TTBCustomItem* TQtWidgetSet::PopupMenu(gui::TTBPopupMenu& menu, gui::TPoint screenPoint) {
  TSkinnedMenu shown(menu);
  if (shown.actions().isEmpty()) return nullptr;
  const QPoint at(screenPoint.X, screenPoint.Y);
  if (const TPopupDriver driver = impl_->popupDriver) {
    shown.popup(at);
    const std::optional<int> position = driver(shown, menu);
    if (position) {
      shown.close();
      // Only the menu's live entries count: the driver may have changed it.
      if (!gui::TComponent::IsLive(&menu) || *position < 0 || *position >= menu.Count()) return nullptr;
      return menu.Items(*position);
    }
    shown.hide();
  }
  return shown.ItemOf(shown.exec(at));
}

// ---- For the host ---------------------------------------------------------------------------------

QWidget* TQtWidgetSet::Widget(const gui::TWinControl& control) const {
  if (control.Presenter() != this) return nullptr;
  return Impl::Of(control).widget;
}

QTreeView* TQtWidgetSet::TreeWidget(const gui::TTreeView& tree) const {
  if (tree.Presenter() != this) return nullptr;
  return Impl::TreeOf(tree);
}

void TQtWidgetSet::SetFormPlacement(TFormPlacement placement) { impl_->placement = std::move(placement); }

void TQtWidgetSet::SetPopupDriver(TPopupDriver driver) { impl_->popupDriver = std::move(driver); }

}  // namespace pvqt
