// Pictures of the host's main window as PNG files, numbered in the order they
// are taken: "007-pnlQuery-toggle.png".  The window system draws the pixels
// and writes the file; the numbering, the naming and an open menu's place on
// the picture are the same everywhere.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "gui/image_list.h"
#include "gui/types.h"

namespace corvane {

class Screenshots {
 public:
  // Writes a picture as a PNG file; false when the file cannot be written.
  using PngWriter = std::function<bool(const std::filesystem::path& file, const gui::TBitmap& picture)>;

  // Creates the folder when missing.
  Screenshots(std::filesystem::path folder, PngWriter write);

  const std::filesystem::path& Folder() const { return folder_; }
  int Count() const { return count_; }

  // The window as it shows now.
  void Take(const gui::TBitmap& window, const std::string& label);
  // The window with an open menu drawn at `menuAt` on it, with a soft shadow
  // under the menu as a desktop draws one.
  void TakeWithMenu(gui::TBitmap window, const gui::TBitmap& menu, gui::TPoint menuAt, const std::string& label);

 private:
  std::filesystem::path folder_;
  PngWriter write_;
  int count_ = 0;
};

}  // namespace corvane
