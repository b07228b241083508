// Draws a tree view's rows as its style does, with each caption laid out once.
//
// A style lays a row's caption out three times on every paint (to size the
// row's parts, to decide whether to elide, and to draw), and a scroll or a
// repaint of a big tree spends most of its time there.  This delegate lays a
// caption out once, for the font it shows in, keeps its shaped glyphs, and has
// the style draw the rest of the row (background, picture) without it.
//
// It draws the caption itself only where it knows where and how the style
// would: one line, left to right, not elided, not being edited, not the row
// with the focus (whose frame the style lays over its caption), the picture
// on its left and the whole row highlighted when selected, under a style
// whose item text it follows (Fusion, Windows).  Every other row the style
// draws whole, as without this delegate.
#pragma once

#include <QFont>
#include <QString>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <unordered_map>

#include "widgetset/qt/qt_api.h"

namespace pvqt {

class PVQT_API TCaptionDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // How many captions are laid out and kept now.
  std::size_t CaptionsKept() const { return captions_.size(); }

 private:
  // A caption laid out as the style lays it out, and the numbers the style
  // places it by.
  struct TCaption {
    QTextLayout layout;  // shaped once, drawn on every paint
    qreal naturalWidth = 0;
    qreal height = 0;
  };

  // The caption laid out in the font: from the kept ones, or laid out now.
  const TCaption& Caption(const QString& text, const QFont& font) const;
  static bool StyleDrawsCaptionAsWeDo(const QStyle& style);
  static bool CaptionDrawnAsWeDo(const QStyleOptionViewItem& option);

  // Past this many captions the kept ones go, so a walk through a big tree
  // does not keep every caption it showed.
  static constexpr std::size_t kMostKept = 1024;

  // Nodes stay put as the map grows: a laid-out caption never moves.
  mutable std::unordered_map<QString, TCaption> captions_;
  mutable QFont captionFont_;
};

}  // namespace pvqt
