/*
 * Builds a QMenu from a TTBPopupMenu's visible entries, recording for each action its component
 * item and position so callers can map either way between actions and positions. Colours come from
 * the menu's skin, or from system colours without one. The style sheet draws text, borders,
 * selected and disabled entries and separators, but leaves the background transparent, so
 * paintEvent fills the background and the picture column before Qt draws the entries over them.
 */
#include "widgetset/qt/skinned_menu.h"

#include <QPainter>

#include "gui/control.h"
#include "gui/image_list.h"
#include "gui/skin.h"
#include "widgetset/qt/qt_convert.h"

namespace pvqt {
namespace {

// "#rrggbb" without alpha, the form the style sheet takes.
QString Css(const QColor& color) { return color.name(QColor::HexRgb); }

// The font the menu shows its captions in: its owner's when the owner is a
// control (a frame), so Chinese captions get the frame's face.
const gui::TFont* OwnerFont(const gui::TTBPopupMenu& menu) {
  // The nearest control up the owner chain wins; with none the menu keeps Qt's default font.
  for (const gui::TComponent* owner = menu.Owner(); owner != nullptr; owner = owner->Owner()) {
    if (const auto* control = dynamic_cast<const gui::TControl*>(owner)) return &control->Font();
  }
  return nullptr;
}

}  // namespace

TSkinnedMenu::TSkinnedMenu(gui::TTBPopupMenu& source, QWidget* parent) : QMenu(parent) {
  setObjectName(QString::fromStdString(source.Name()));
  if (const gui::TFont* font = OwnerFont(source)) setFont(ToQFont(*font));
  const gui::TImageList* images = source.Images();
  // The icon size sets the picture column's width; 16x16 without an image list.
  const QSize iconSize = images != nullptr ? QSize(images->Width(), images->Height()) : QSize(16, 16);

  for (int position = 0; position < source.Count(); ++position) {
    gui::TTBCustomItem* item = source.Items(position);
    // Hidden entries get no action, but positions still count in the component menu: with entry 1
    // hidden, the second action carries position 2.
    if (!item->Visible()) continue;
    QAction* action = nullptr;
    if (item->IsSeparator()) {
      action = addSeparator();
    } else {
      action = addAction(QString::fromStdString(item->Caption()));
      action->setEnabled(item->Enabled());
      // An index outside the image list leaves the entry without a picture.
      if (images != nullptr && item->ImageIndex() >= 0 && item->ImageIndex() < images->Count())
        action->setIcon(QIcon(ToQPixmap(images->Image(item->ImageIndex()), images->Mask(item->ImageIndex()))));
    }
    // Separators carry their position too, so every entry in entries_ maps both ways.
    action->setData(position);
    entries_.push_back({action, item, position});
  }

  // The skin: the menu's own, else the default one, else the system colours.
  const gui::TTBSkin* skin = source.EffectiveSkin();
  // The skin's colour when there is a skin, else the given system colour.
  auto colour = [&](gui::TTBSkinColor which, gui::TColor fallback) {
    return ToQColor(skin != nullptr ? skin->Color(which) : fallback);
  };
  popup_ = colour(gui::tcPopup, gui::clWindow);
  gutter_ = colour(gui::tcImageList, gui::clBtnFace);
  const QColor text = colour(gui::tcText, gui::clMenuText);
  const QColor border = colour(gui::tcBorder, gui::clBtnShadow);
  const QColor selected = colour(gui::tcSelItem, gui::clHighlight);
  const QColor selectedBorder = colour(gui::tcSelItemBorder, gui::clHighlight);
  const QColor selectedText = colour(gui::tcHighlightText, gui::clHighlightText);
  const QColor separator = colour(gui::tcSeparator, gui::clBtnShadow);
  const QColor disabled = ToQColor(gui::clGrayText);
  // The picture column is as wide as a picture with a margin on both sides.
  gutterWidth_ = iconSize.width() + 8;
  // Each arg fills the lowest markers left: the first fills %1 and %2, arg(6) fills %3, then %4 to
  // %8, and the last fills %9.
  setStyleSheet(QString(
                    "QMenu { background-color: transparent; color: %1; border: 1px solid %2; padding: 2px 1px; }"
                    "QMenu::item { background-color: transparent; padding: 4px 24px 4px %3px; border: 1px solid transparent; }"
                    "QMenu::item:selected { background-color: %4; color: %5; border: 1px solid %6; }"
                    "QMenu::item:disabled { color: %7; }"
                    "QMenu::icon { padding-left: 4px; }"
                    "QMenu::separator { height: 1px; background: %8; margin: 3px 2px 3px %9px; }")
                    .arg(Css(text), Css(border))
                    .arg(6)
                    .arg(Css(selected), Css(selectedText), Css(selectedBorder), Css(disabled), Css(separator))
                    .arg(gutterWidth_ + 4));
}

void TSkinnedMenu::paintEvent(QPaintEvent* event) {
  // The background and the picture column under the style sheet's drawing,
  // which leaves the background to this.
  {
    // Scoped so this painter ends before QMenu::paintEvent opens its own on the same widget.
    QPainter painter(this);
    painter.fillRect(rect(), popup_);
    // Inset by one pixel to stay inside the style sheet's 1px border.
    painter.fillRect(QRect(1, 1, gutterWidth_, height() - 2), gutter_);
  }
  QMenu::paintEvent(event);
}

gui::TTBCustomItem* TSkinnedMenu::ItemOf(const QAction* action) const {
  for (const Entry& entry : entries_)
    if (entry.action == action) return entry.item;
  return nullptr;
}

// Null for a hidden entry's position or one outside the menu.
QAction* TSkinnedMenu::ActionAt(int position) const {
  for (const Entry& entry : entries_)
    if (entry.position == position) return entry.action;
  return nullptr;
}

// -1 for an action not built by this menu.
int TSkinnedMenu::PositionOf(const QAction* action) const {
  for (const Entry& entry : entries_)
    if (entry.action == action) return entry.position;
  return -1;
}

}  // namespace pvqt
