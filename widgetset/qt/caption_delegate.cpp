#include "widgetset/qt/caption_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <cstring>

namespace pvqt {

namespace {

// How the style lays an item's caption out: one line, left to right.
QTextOption CaptionTextOption() {
  QTextOption option;
  option.setWrapMode(QTextOption::ManualWrap);
  option.setTextDirection(Qt::LeftToRight);
  option.setAlignment(Qt::AlignLeft);
  return option;
}

// A line width no caption reaches: one line however wide.
constexpr qreal kUnboundedWidth = 1 << 20;

bool OnOneLine(const QString& text) {
  for (const QChar c : text) {
    if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) return false;
  }
  return true;
}

// The colour the style writes the caption in.
QColor CaptionColour(const QStyleOptionViewItem& item) {
  QPalette::ColorGroup group = (item.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  if (group == QPalette::Normal && !(item.state & QStyle::State_Active)) group = QPalette::Inactive;
  return item.palette.color(group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
}

}  // namespace

void TCaptionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem item(option);
  initStyleOption(&item, index);
  const QWidget* widget = item.widget;
  const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  if (!StyleDrawsCaptionAsWeDo(*style) || !CaptionDrawnAsWeDo(item)) {
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    return;
  }
  const TCaption& caption = Caption(item.text, item.font);
  // The row without its caption: the style places the caption's room by the
  // picture alone, as the whole row is highlighted.
  QStyleOptionViewItem bare(item);
  bare.text.clear();
  bare.features &= ~QStyleOptionViewItem::HasDisplay;
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &bare, widget).adjusted(margin, 0, -margin, 0);
  if (caption.naturalWidth > room.width()) {
    // The style elides it.
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    return;
  }
  style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, widget);
  const QSize size(static_cast<int>(caption.naturalWidth), static_cast<int>(caption.height));
  const int top = QStyle::alignedRect(item.direction, item.displayAlignment, size, room).top();
  painter->save();
  painter->setClipRect(item.rect);
  painter->setPen(CaptionColour(item));
  caption.layout.draw(painter, QPointF(room.x(), top));
  painter->restore();
}

const TCaptionDelegate::TCaption& TCaptionDelegate::Caption(const QString& text, const QFont& font) const {
  if (font != captionFont_) {
    captions_.clear();
    captionFont_ = font;
  }
  if (const auto kept = captions_.find(text); kept != captions_.end()) return kept->second;
  if (captions_.size() >= kMostKept) captions_.clear();

  TCaption& caption = captions_.try_emplace(text).first->second;
  QTextLayout& layout = caption.layout;
  layout.setText(text);
  layout.setFont(font);
  layout.setTextOption(CaptionTextOption());
  layout.setCacheEnabled(true);  // keeps the shaped glyphs for every paint
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) {
    line.setLineWidth(kUnboundedWidth);
    caption.naturalWidth = line.naturalTextWidth();
    caption.height = line.height();
  }
  layout.endLayout();
  return caption;
}

bool TCaptionDelegate::StyleDrawsCaptionAsWeDo(const QStyle& style) {
  // The exact class: a style sheet, a proxy or a style derived from these
  // may place or colour the caption otherwise.
  const char* name = style.metaObject()->className();
  return std::strcmp(name, "QFusionStyle") == 0 || std::strcmp(name, "QWindowsStyle") == 0;
}

bool TCaptionDelegate::CaptionDrawnAsWeDo(const QStyleOptionViewItem& item) {
  // The visual alignment is absolute, so its flag is left out.
  const Qt::Alignment horizontal = QStyle::visualAlignment(item.direction, item.displayAlignment) &
                                   Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
  return (item.features & QStyleOptionViewItem::HasDisplay) && !(item.features & QStyleOptionViewItem::WrapText) &&
         !(item.state & (QStyle::State_Editing | QStyle::State_HasFocus)) && item.decorationPosition == QStyleOptionViewItem::Left &&
         item.direction == Qt::LeftToRight && item.showDecorationSelected && horizontal == Qt::AlignLeft &&
         !item.text.isEmpty() && OnOneLine(item.text);
}

}  // namespace pvqt
