// The main window's "open form" dialog in native Win32 windows: which tree
// kind to open, on which form ID and in which panel.  Choosing a kind fills in
// the form and panel the demo gives it; both stay editable, and "打开" waits
// for both.  One dialog per main window, hidden between uses.  <windows.h>
// stays in the .cpp.
#pragma once

#include <functional>
#include <memory>

#include "host/corvane/open_form_request.h"

struct HWND__;
struct HFONT__;

namespace corvane::win32 {

class OpenFormDialog {
 public:
  using Opener = std::function<void(const OpenFormRequest& request)>;

  // `open` hears what the person asked for when they press "打开".
  OpenFormDialog(HWND__* owner, HFONT__* font, Opener open);
  ~OpenFormDialog();
  OpenFormDialog(const OpenFormDialog&) = delete;
  OpenFormDialog& operator=(const OpenFormDialog&) = delete;

  // Shows the dialog over its owner with the first kind chosen.
  void Show();
  HWND__* Handle() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvane::win32
