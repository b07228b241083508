#include "widgetset/qt/caption_delegate.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>
#include <functional>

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

// The states a style may draw a caption differently in.
constexpr QStyle::State kStatesThatColourARow =
    QStyle::State_Selected | QStyle::State_Active | QStyle::State_Enabled | QStyle::State_MouseOver;

// A line width no caption reaches: one line however wide.
constexpr qreal kUnboundedWidth = 1 << 20;

bool OnOneLine(const QString& text) {
  for (const QChar c : text) {
    if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) return false;
  }
  return true;
}

// The colour a caption is written in, by the palette.
QColor CaptionColour(const QStyleOptionViewItem& item) {
  QPalette::ColorGroup group = (item.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  if (group == QPalette::Normal && !(item.state & QStyle::State_Active)) group = QPalette::Inactive;
  return item.palette.color(group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
}

// The row as the style draws it on its own, into an image of the row's size.
QImage RowImage(const QStyleOptionViewItem& row, const std::function<void(QPainter&)>& draw) {
  QImage image(row.rect.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(row.palette.color(QPalette::Base));
  QPainter painter(&image);
  draw(painter);
  return image;
}

}  // namespace

void TCaptionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem item(option);
  initStyleOption(&item, index);
  const QWidget* widget = item.widget;
  const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  if (CaptionDrawnAsWeDo(item)) {
    if (item.font != captionFont_) {
      captions_.clear();
      verdicts_.clear();
      captionFont_ = item.font;
    }
    if (StyleAgrees(*style, item) && DrawWithCaption(*painter, *style, item, Caption(item.text, item.font))) return;
  }
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
}

const TCaptionDelegate::TCaption& TCaptionDelegate::Caption(const QString& text, const QFont& font) const {
  if (const auto kept = captions_.find(text); kept != captions_.end()) return kept->second;
  if (captions_.size() >= kMostKept) captions_.clear();
  TCaption& caption = captions_.try_emplace(text).first->second;
  LayOut(caption, text, font);
  return caption;
}

void TCaptionDelegate::LayOut(TCaption& caption, const QString& text, const QFont& font) {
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
}

bool TCaptionDelegate::DrawWithCaption(QPainter& painter, const QStyle& style, const QStyleOptionViewItem& item,
                                       const TCaption& caption) {
  const QWidget* widget = item.widget;
  // The row without its caption: the style places the caption's room by the
  // picture alone, as the whole row is highlighted.
  QStyleOptionViewItem bare(item);
  bare.text.clear();
  bare.features &= ~QStyleOptionViewItem::HasDisplay;
  const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect room = style.subElementRect(QStyle::SE_ItemViewItemText, &bare, widget).adjusted(margin, 0, -margin, 0);
  if (caption.naturalWidth > room.width()) return false;
  style.drawControl(QStyle::CE_ItemViewItem, &bare, &painter, widget);
  const QSize size(static_cast<int>(caption.naturalWidth), static_cast<int>(caption.height));
  const int top = QStyle::alignedRect(item.direction, item.displayAlignment, size, room).top();
  painter.save();
  painter.setClipRect(item.rect);
  painter.setPen(CaptionColour(item));
  caption.layout.draw(&painter, QPointF(room.x(), top));
  painter.restore();
  return true;
}

bool TCaptionDelegate::StyleAgrees(const QStyle& style, const QStyleOptionViewItem& item) const {
  const TRowKind kind{&style,
                      item.palette.cacheKey(),
                      static_cast<int>(item.state & kStatesThatColourARow),
                      item.decorationSize,
                      item.rect.height(),
                      (item.features & QStyleOptionViewItem::HasDecoration) != 0};
  const auto known = std::find_if(verdicts_.begin(), verdicts_.end(), [&](const TVerdict& v) { return v.kind == kind; });
  if (known != verdicts_.end()) return known->styleAgrees;

  // This row, moved to the image's origin, drawn by the style alone and with a
  // caption laid out here (the kept ones stay as they are).
  QStyleOptionViewItem probe(item);
  probe.rect.moveTo(0, 0);
  TCaption caption;
  LayOut(caption, probe.text, probe.font);
  bool drawn = true;
  const QImage ours = RowImage(probe, [&](QPainter& painter) { drawn = DrawWithCaption(painter, style, probe, caption); });
  // A caption too wide for its row says nothing of the style: the next row asks again.
  if (!drawn) return false;
  const QImage styles = RowImage(probe, [&](QPainter& painter) {
    style.drawControl(QStyle::CE_ItemViewItem, &probe, &painter, probe.widget);
  });
  verdicts_.push_back({kind, ours == styles});
  return verdicts_.back().styleAgrees;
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
