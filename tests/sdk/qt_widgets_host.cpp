// A host that draws in real windows, built outside the tree with nothing but
// `pkg-config --cflags --libs pavline-qtwidgets`: a form with a tree of two
// nodes, presented by the installed Qt widget set.
#include <QAbstractItemModel>
#include <QApplication>
#include <QTreeView>
#include <iostream>
#include <memory>

#include "gui/forms.h"
#include "gui/tree_view.h"
#include "gui/widget_set.h"
#include "widgetset/qt/qt_widget_set.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  pvqt::TQtWidgetSet widgets;
  gui::TWidgetSetInstallation installation(widgets);

  auto form = std::make_unique<gui::TForm>(nullptr);
  form->SetBounds(0, 0, 320, 240);
  auto* tree = new gui::TTreeView(form.get());  // owned by the form
  tree->SetParent(form.get());
  tree->SetAlign(gui::alClient);
  gui::TTreeNode* root = tree->Items().Add(nullptr, "root");
  tree->Items().AddChild(root, "child");
  root->Expand(false);
  form->SetVisible(true);
  QApplication::processEvents();

  QTreeView* view = widgets.TreeWidget(*tree);
  if (view == nullptr || view->model()->rowCount() != 1 || view->model()->rowCount(view->model()->index(0, 0)) != 1) {
    std::cerr << "qt widgets host: the tree is not presented\n";
    return 1;
  }
  std::cout << "qt widgets host: a tree of " << tree->Items().Count() << " nodes in a window\n";
  return 0;
}
