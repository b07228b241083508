// Controls: components with a parent control, bounds, alignment, font and the
// other visual settings a headless layer keeps.  A control is destroyed with
// its parent as well as with its owner, whichever goes first.
#pragma once

#include <string>
#include <vector>

#include "gui/component.h"
#include "gui/widget_set.h"

namespace gui {

class TWinControl;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  // Moves the control into `parent`'s child list (null: no parent).  Throws
  // EInvalidOperation when `parent` is the control itself or one of its children.
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
  void SetTop(int top) { SetBounds(left_, top, width_, height_); }
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
  // The area children are laid out in, in the control's own coordinates.
  TRect ClientRect() const { return {0, 0, width_, height_}; }
  int ClientWidth() const { return width_; }
  int ClientHeight() const { return height_; }

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  // The control's font.  While ParentFont is true it follows the parent's font;
  // changing it through this reference ends that (ParentFont becomes false).
  TFont& Font();
  const TFont& Font() const;
  void SetFont(const TFont& font);
  bool ParentFont() const;
  void SetParentFont(bool parentFont);

  // While ParentCtl3D is true, Ctl3D is the parent's; setting Ctl3D ends that.
  bool Ctl3D() const;
  void SetCtl3D(bool ctl3D);
  bool ParentCtl3D() const { return parentCtl3D_; }
  void SetParentCtl3D(bool parentCtl3D) { parentCtl3D_ = parentCtl3D; }

  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int tabOrder) { tabOrder_ = tabOrder; }

  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint) { hint_ = std::move(hint); }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool showHint) { showHint_ = showHint; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  TColor Color() const { return color_; }
  void SetColor(TColor color) { color_ = color; }

  // A point of the control's client area in screen coordinates: the offsets of
  // the control and of every ancestor added (a form's Left/Top is its place on
  // the screen).
  TPoint ClientToScreen(TPoint point) const;
  TPoint ScreenToClient(TPoint point) const;

 protected:
  // Called after the bounds changed.
  virtual void Resized() {}
  // Called after something a presentation shows changed.
  virtual void Changed(TControlChange) {}

 private:
  friend class TWinControl;

  void SyncParentFont() const;

  TWinControl* parent_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  TAlign align_ = alNone;
  mutable TFont font_;
  // The font as last taken from the parent; a font that differs from it was
  // changed through Font() and no longer follows the parent.
  mutable TFont inheritedFont_;
  mutable bool parentFont_ = true;
  bool ctl3D_ = true;
  bool parentCtl3D_ = true;
  int tabOrder_ = -1;
  std::string hint_;
  bool showHint_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clBtnFace;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  // Throws EListError for an index outside 0..ControlCount()-1.
  TControl* Controls(int index) const;
  bool ContainsControl(const TControl* control) const;

  // Lays the aligned children out again (top, bottom, left, right, then client).
  void Realign();

  // Moving into a parent with a presentation presents the control (and its
  // children); leaving it takes the presentation away.
  void SetParent(TWinControl* parent) override;

  // ---- Presentation ---------------------------------------------------------------
  // What the control is to a widget set.
  virtual TWidgetKind WidgetKind() const { return wkContainer; }
  // The widget set that presents the control and its handle there; null when
  // the control has no presentation.
  IWidgetSet* Presenter() const { return presenter_; }
  void* Handle() const { return handle_; }
  bool HandleAllocated() const { return presenter_ != nullptr; }
  // Creates the presentation, and its children's, when the control is a form
  // or its parent has one.  Nothing happens when the widget set presents
  // nothing (the headless one).
  void HandleNeeded();
  // Destroys the presentation of the children, then the control's own; the
  // components keep their state.
  void DestroyHandle();

 protected:
  void Resized() override;
  void Changed(TControlChange change) override;

 private:
  friend class TControl;

  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);

  std::vector<TControl*> controls_;
  bool aligning_ = false;
  IWidgetSet* presenter_ = nullptr;
  void* handle_ = nullptr;
};

}  // namespace gui
