// The popup menu of a TTBPopupMenu: a QMenu with the entries' captions,
// pictures and separators, drawn in the colours of the menu's skin (popup
// background, text, selected entry and its border, separator, border and the
// picture column).
#pragma once

#include <QMenu>
#include <vector>

#include "gui/popup_menu.h"

namespace pvqt {

class TSkinnedMenu final : public QMenu {
 public:
  // Builds the entries of `source` (visible ones; disabled ones greyed).
  explicit TSkinnedMenu(gui::TTBPopupMenu& source, QWidget* parent = nullptr);

  // The component entry behind an action of this menu, or null.
  gui::TTBCustomItem* ItemOf(const QAction* action) const;
  // The action of the entry at `position` in the component menu, or null.
  QAction* ActionAt(int position) const;
  // The position in the component menu of the entry behind `action`, or -1.
  int PositionOf(const QAction* action) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Entry {
    QAction* action;
    gui::TTBCustomItem* item;
    int position;
  };
  std::vector<Entry> entries_;
  QColor popup_;
  QColor gutter_;
  int gutterWidth_ = 0;
};

}  // namespace pvqt
