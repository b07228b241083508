// Draws a tree view's rows as its style does, with each caption laid out once.
//
// A style lays a row's caption out again on every paint (to size the row's
// parts, to decide whether to elide, and to draw), and a scroll or a repaint
// of a big tree spends most of its time there.  This delegate keeps each
// caption laid out, for the font it shows in, with its shaped glyphs: the
// style draws the row without its caption (background, selection, picture),
// and the delegate draws the kept caption where the style puts the caption's
// room.
//
// The style has the last word.  The first time a row of a kind is painted (a
// style, palette, selection state, picture size and row height), the row is
// drawn both ways into an image of its own: only when the two pictures agree
// pixel for pixel do rows of that kind take the kept captions; under a style
// that places or colours captions otherwise (a style sheet, say) the style
// draws every row of the kind whole, as without this delegate.  So do rows
// that the style draws differently in any case: a caption the style would
// elide or wrap, one being edited, the row with the focus (whose frame the
// style lays over its caption), right-to-left or not left-aligned text.
#pragma once

#include <QFont>
#include <QPalette>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <unordered_map>
#include <vector>

#include "widgetset/qt/qt_api.h"

namespace pvqt {

class PVQT_API TCaptionDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // How many captions are laid out and kept now.
  std::size_t CaptionsKept() const { return captions_.size(); }

 private:
  // A caption laid out as the style lays it out, and its size on one line.
  struct TCaption {
    QTextLayout layout;  // shaped once, drawn on every paint
    qreal naturalWidth = 0;
    qreal height = 0;
  };
  // What a row's look depends on, besides its caption and the font.
  struct TRowKind {
    const QStyle* style = nullptr;
    qint64 palette = 0;
    int state = 0;  // selected, active, enabled, under the mouse
    QSize decorationSize;
    int height = 0;
    bool hasDecoration = false;
    bool operator==(const TRowKind&) const = default;
  };
  struct TVerdict {
    TRowKind kind;
    bool styleAgrees = false;
  };

  // The caption laid out in the font: from the kept ones, or laid out now.
  const TCaption& Caption(const QString& text, const QFont& font) const;
  static void LayOut(TCaption& caption, const QString& text, const QFont& font);
  // Draws the row: the style all but the caption, then `caption`.  False,
  // with nothing drawn, when the caption does not fit its room (the style elides it).
  static bool DrawWithCaption(QPainter& painter, const QStyle& style, const QStyleOptionViewItem& item,
                              const TCaption& caption);
  // Whether rows of the item's kind look the same drawn with a laid-out
  // caption as the style draws them; asked of the style once per kind.
  bool StyleAgrees(const QStyle& style, const QStyleOptionViewItem& item) const;
  static bool CaptionDrawnAsWeDo(const QStyleOptionViewItem& option);

  // Past this many captions the kept ones go, so a walk through a big tree
  // does not keep every caption it showed.
  static constexpr std::size_t kMostKept = 1024;

  // Nodes stay put as the map grows: a laid-out caption never moves.
  mutable std::unordered_map<QString, TCaption> captions_;
  mutable QFont captionFont_;
  // The style's answers for the font in captionFont_: a few kinds at most.
  mutable std::vector<TVerdict> verdicts_;
};

}  // namespace pvqt
