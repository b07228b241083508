// What `corvane --gui` needs from a window system, Qt 6 on Linux or native
// Win32 windows on Windows: the main window, a way to run what is queued, the
// event loop for a person at the screen, popups a script can pick in, and
// PNG files of pictures.  qt/window_system.cpp and win32/window_system.cpp
// each define OpenWindowSystem; a build links one of them.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "gui/image_list.h"
#include "gui/types.h"

namespace gui {
class TTBPopupMenu;
}  // namespace gui

namespace corvane {

class HostWindow;

// A popup menu open on the screen, as a scripted pick and a picture see it.
class OpenPopup {
 public:
  virtual ~OpenPopup() = default;

  // Shows the entry at `position` of the source menu as the one about to be picked.
  virtual void Highlight(int position) = 0;
  // Whether the menu shows that entry highlighted by now.
  virtual bool ShowsHighlighted(int position) const = 0;
  // The menu's own pixels (0xAARRGGBB, opaque), the highlight painted.
  virtual gui::TBitmap Picture() const = 0;
  // Where the menu's top-left corner is on the main window's picture.
  virtual gui::TPoint Origin() const = 0;
};

// Asked as a popup opens (`call` 0) and asked again while it stays open, until
// it answers the position of the entry to pick, -1 to dismiss the menu, or the
// menu closes by input; none means "not yet", or the person picks.
using PopupDriver = std::function<std::optional<int>(OpenPopup& menu, gui::TTBPopupMenu& source, int call)>;

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // The main window, made and shown as the window system opened; the
  // host's forms show in it.
  virtual HostWindow& MainWindow() = 0;
  // False where nobody can see the windows (an offscreen platform).
  virtual bool HasScreen() const = 0;
  // Runs what is queued: repaints, layout, the widget set's deferred work.
  virtual void Settle() = 0;
  // Runs the event loop until a person closes the main window.
  virtual void RunUntilClosed() = 0;
  // Scripts and pictures drive the popups instead of a person (null: a person does).
  virtual void SetPopupDriver(PopupDriver driver) = 0;
  // False when the file cannot be written.
  virtual bool WritePng(const std::filesystem::path& file, const gui::TBitmap& picture) const = 0;
};

// The window system this build has, its widget set installed for the
// component layer.  `argc` is kept by reference for as long as it lives.
std::unique_ptr<WindowSystem> OpenWindowSystem(int& argc, char** argv);

}  // namespace corvane
