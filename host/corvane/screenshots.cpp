#include "host/corvane/screenshots.h"

#include <QMenu>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <stdexcept>

namespace corvane {

Screenshots::Screenshots(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_);
}

void Screenshots::Window(QWidget& window, const std::string& label) { Write(window.grab(), label); }

void Screenshots::WindowWithMenu(QWidget& window, QMenu& menu, const std::string& label) {
  QPixmap picture = window.grab();
  {
    QPainter painter(&picture);
    const QPixmap shown = menu.grab();
    const QPoint at = window.mapFromGlobal(menu.mapToGlobal(QPoint(0, 0)));
    // A soft shadow under the menu, as a desktop draws one.
    painter.fillRect(QRect(at + QPoint(3, 3), shown.size()), QColor(0, 0, 0, 40));
    painter.drawPixmap(at, shown);
  }
  Write(picture, label);
}

void Screenshots::Write(const QPixmap& picture, const std::string& label) {
  char number[16];
  std::snprintf(number, sizeof number, "%03d-", ++count_);
  const std::filesystem::path file = folder_ / (number + label + ".png");
  if (!picture.save(QString::fromStdString(file.string()), "PNG"))
    throw std::runtime_error("cannot write " + file.string());
}

}  // namespace corvane
