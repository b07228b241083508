// The seam between the components and their presentation.  Everything that a
// windowing system would answer (row measurement, showing a popup menu and
// reporting the pick) goes through IWidgetSet; the headless widget set answers
// deterministically and lets a host or a test decide popup picks.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/types.h"

namespace gui {

class TTreeView;
class TTBPopupMenu;
class TTBCustomItem;

class IWidgetSet {
 public:
  virtual ~IWidgetSet() = default;
  // Height in pixels of one row of the tree view.
  virtual int TreeRowHeight(const TTreeView& treeView) const = 0;
  // Shows `menu` at `screenPoint` and answers the entry the user picked, or
  // null when the menu was dismissed.
  virtual TTBCustomItem* PopupMenu(TTBPopupMenu& menu, TPoint screenPoint) = 0;
};

class THeadlessWidgetSet : public IWidgetSet {
 public:
  using TPicker = std::function<TTBCustomItem*(TTBPopupMenu& menu, TPoint screenPoint)>;

  // What the last popup would have shown: where, and its entries' captions
  // ("-" for a separator).
  struct TPopupRecord {
    TPoint Point;
    std::vector<std::string> Captions;
  };

  static constexpr int kTreeRowHeight = 18;

  int TreeRowHeight(const TTreeView& treeView) const override;
  TTBCustomItem* PopupMenu(TTBPopupMenu& menu, TPoint screenPoint) override;

  // Without a picker every popup is dismissed.
  void SetPicker(TPicker picker) { picker_ = std::move(picker); }
  const std::optional<TPopupRecord>& LastPopup() const { return lastPopup_; }
  int PopupCount() const { return popupCount_; }

 private:
  TPicker picker_;
  std::optional<TPopupRecord> lastPopup_;
  int popupCount_ = 0;
};

}  // namespace gui
