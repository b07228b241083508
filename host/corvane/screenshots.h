// Pictures of the host's windows as PNG files, numbered in the order they are
// taken: "007-pnlQuery-toggle.png".
#pragma once

#include <QPixmap>
#include <filesystem>
#include <string>

class QMenu;
class QWidget;

namespace corvane {

class Screenshots {
 public:
  // Creates the folder when missing.
  explicit Screenshots(std::filesystem::path folder);

  const std::filesystem::path& Folder() const { return folder_; }
  int Count() const { return count_; }

  // The window as it shows now.
  void Window(QWidget& window, const std::string& label);
  // The window with an open popup menu drawn where it is on the screen.
  void WindowWithMenu(QWidget& window, QMenu& menu, const std::string& label);

 private:
  void Write(const QPixmap& picture, const std::string& label);

  std::filesystem::path folder_;
  int count_ = 0;
};

}  // namespace corvane
