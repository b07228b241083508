/*
 * Turns a QTreeView and a component tree into comparable text lines, one per row a user sees, so
 * tests can check that the view shows what the component holds. Each line is the caption indented
 * two spaces per level, followed by markers for the picture, an expanded node and the current row.
 * On the view side, the picture is found by matching the icon's pixels against each image list
 * entry. On the component side, it is read from the node.
 */
#include "tests/qt/qt_fixture.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace pvtest {
namespace {

std::string Line(int level, const std::string& caption, int image, bool expanded, bool current) {
  // For example, level 2, caption "X", image 1, expanded, not current gives "    X [image 1] [+]".
  std::string line(static_cast<std::size_t>(level) * 2, ' ');
  line += caption;
  if (image >= 0) line += " [image " + std::to_string(image) + "]";
  if (expanded) line += " [+]";
  if (current) line += " [*]";
  return line;
}

// An image list entry as pixels, transparent where its mask is white.
QImage Picture(const gui::TImageList& images, int index) {
  const gui::TBitmap& image = images.Image(index);
  const gui::TBitmap& mask = images.Mask(index);
  QImage picture(image.Width, image.Height, QImage::Format_ARGB32);
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      // Only the low 24 bits of the mask pixel are compared, so its alpha byte is ignored; an
      // empty mask leaves every pixel opaque.
      const bool transparent = !mask.Empty() && (mask.Pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu;
      picture.setPixel(x, y, transparent ? 0u : image.Pixel(x, y));
    }
  }
  // Through a pixmap, as the view gets it, so both sides carry the same rounding.
  return QPixmap::fromImage(picture).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Which picture of the list the view shows: the first whose pixels it has.
int ImageShown(const QVariant& decoration, const gui::TImageList* images) {
  // -1 means no picture: no list, a decoration that is not an icon, or no matching entry.
  if (images == nullptr || !decoration.canConvert<QIcon>()) return -1;
  const QIcon icon = decoration.value<QIcon>();
  const QImage shown =
      icon.pixmap(QSize(images->Width(), images->Height())).toImage().convertToFormat(QImage::Format_ARGB32);
  for (int i = 0; i < images->Count(); ++i)
    if (Picture(*images, i) == shown) return i;
  return -1;
}

void AddViewRows(const QTreeView& view, const QModelIndex& parent, int level, const gui::TImageList* images,
                 std::vector<std::string>& rows) {
  const QAbstractItemModel* model = view.model();
  for (int row = 0; row < model->rowCount(parent); ++row) {
    const QModelIndex index = model->index(row, 0, parent);
    // An open node with no rows counts as closed, so it gets no "[+]" and no recursion.
    const bool expanded = view.isExpanded(index) && model->rowCount(index) > 0;
    rows.push_back(Line(level, index.data(Qt::DisplayRole).toString().toStdString(),
                        ImageShown(index.data(Qt::DecorationRole), images), expanded, view.currentIndex() == index));
    if (expanded) AddViewRows(view, index, level + 1, images, rows);
  }
}

}  // namespace

void SettleQt() {
  // Events posted while one round is handled run in a later round.
  for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
}

std::vector<std::string> ViewRows(const QTreeView& view, const gui::TImageList* images) {
  std::vector<std::string> rows;
  AddViewRows(view, {}, 0, images, rows);
  return rows;
}

std::vector<std::string> ComponentRows(const gui::TTreeView& tree) {
  std::vector<std::string> rows;
  for (const gui::TTreeNode* node = tree.Items().GetFirstNode(); node != nullptr; node = node->GetNextVisible()) {
    const bool selected = tree.Selected() == node;
    // The selected node shows its selected picture when it has one (index 0 or above).
    const int image = selected && node->SelectedIndex() >= 0 ? node->SelectedIndex() : node->ImageIndex();
    rows.push_back(Line(node->Level(), node->Text(), tree.Images() != nullptr ? image : -1, node->Expanded(), selected));
  }
  return rows;
}

}  // namespace pvtest
