// The presentations a widget set made, by control.  A presentation is given up
// only for the handle it was created under: a control that got a new one
// meanwhile keeps it.  A widget set that goes takes its presentations from the
// controls that still have them, as if each control had been destroyed.
#pragma once

#include <memory>
#include <unordered_map>

#include "gui/control.h"

namespace gui {

template <class Presentation>
class TPresentations {
 public:
  // Keeps `presentation` for `control` and answers its handle.
  void* Keep(const TWinControl& control, std::unique_ptr<Presentation> presentation) {
    void* handle = presentation.get();
    presented_[&control] = std::move(presentation);
    return handle;
  }
  // The control's presentation made under `handle`, given up; null for any other.
  std::unique_ptr<Presentation> Take(const TWinControl& control, const void* handle) {
    const auto found = presented_.find(&control);
    if (found == presented_.end() || found->second.get() != handle) return nullptr;
    std::unique_ptr<Presentation> presentation = std::move(found->second);
    presented_.erase(found);
    return presentation;
  }
  // Every control `owner` still presents loses its presentation (each call
  // takes its own entry, and its children's, through Take); entries of
  // controls that another widget set presents now are dropped.
  void DestroyAll(const IWidgetSet& owner) {
    while (!presented_.empty()) {
      auto* control = const_cast<TWinControl*>(presented_.begin()->first);
      if (control->Presenter() == &owner)
        control->DestroyHandle();
      else
        presented_.erase(presented_.begin());
    }
  }

 private:
  std::unordered_map<const TWinControl*, std::unique_ptr<Presentation>> presented_;
};

}  // namespace gui
