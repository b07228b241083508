#include "widgetset/qt/qt_convert.h"

#include <QFontDatabase>
#include <QImage>
#include <QStringList>

namespace pvqt {
namespace {

// Installed by fonts-wqy-microhei; first the faces the font database may
// already know, then the file to register when it does not.
const QStringList kCjkFaces{"WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Noto Sans CJK SC", "Droid Sans Fallback"};
const char* const kCjkFontFiles[]{"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                  "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"};
// What Chinese form descriptions name: SimSun and its relatives.
const QStringList kChineseFaces{"宋体", "SimSun", "新宋体", "NSimSun", "宋体-方正超大字符集", "SimHei", "黑体",
                                "微软雅黑", "Microsoft YaHei", "MS Song"};

QString InstalledCjkFace() {
  const QStringList families = QFontDatabase::families();
  for (const QString& face : kCjkFaces)
    if (families.contains(face)) return face;
  for (const char* file : kCjkFontFiles) {
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(file));
    if (id < 0) continue;
    const QStringList added = QFontDatabase::applicationFontFamilies(id);
    if (!added.isEmpty()) return added.front();
  }
  return {};
}

}  // namespace

QColor ToQColor(gui::TColor color) {
  const gui::TColor rgb = gui::ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QFont ToQFont(const gui::TFont& font) {
  QFont result(QString::fromStdString(font.Name));
  // A positive height includes the internal leading; a negative one is the
  // character height itself, which is what a pixel size means to Qt.
  const int height = font.Height < 0 ? -font.Height : (font.Height * 4 + 2) / 5;
  if (height > 0) result.setPixelSize(height);
  result.setBold(font.Style.Contains(gui::fsBold));
  result.setItalic(font.Style.Contains(gui::fsItalic));
  result.setUnderline(font.Style.Contains(gui::fsUnderline));
  result.setStrikeOut(font.Style.Contains(gui::fsStrikeOut));
  return result;
}

QString SetUpFontSubstitutes() {
  const QString cjk = InstalledCjkFace();
  if (cjk.isEmpty()) return {};
  for (const QString& face : kChineseFaces) {
    QStringList substitutes{cjk};
    for (const QString& other : kCjkFaces)
      if (other != cjk) substitutes.push_back(other);
    QFont::removeSubstitutions(face);
    QFont::insertSubstitutions(face, substitutes);
  }
  return cjk;
}

QPixmap ToQPixmap(const gui::TBitmap& image, const gui::TBitmap& mask) {
  QImage picture(image.Width, image.Height, QImage::Format_ARGB32);
  const bool masked = mask.Width == image.Width && mask.Height == image.Height;
  for (int y = 0; y < image.Height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < image.Width; ++x) {
      QRgb pixel = image.Pixel(x, y);
      if (masked && (mask.Pixel(x, y) & 0x00FFFFFFu) == 0x00FFFFFFu) pixel = 0;
      line[x] = pixel;
    }
  }
  return QPixmap::fromImage(picture);
}

}  // namespace pvqt
