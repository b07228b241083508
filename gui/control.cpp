/*
 * Implements the control tree, bounds and alignment layout, inheritance of the parent's font and
 * Ctl3D setting, and presentation handles for windowed controls. SetParent goes through the
 * parent's RemoveControl and InsertControl, which keep controls_ and parent_ in step and realign
 * the parent. Geometry changes flow from SetBounds to the parent's Realign, and from Resized to a
 * windowed control's own Realign. The aligning_ flag stops the layout from feeding back into
 * itself. A windowed control gets its handle from its parent's presenter, or from WidgetSet() when
 * it is a form. Handles are created parent first and destroyed children first.
 */
#include "gui/control.h"

#include <algorithm>
#include <utility>

namespace gui {

// ---- TControl ------------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  Destroying();
  // The parent's RemoveControl realigns the remaining siblings unless the parent itself is being
  // destroyed.
  if (parent_ != nullptr) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  // Walks up from the new parent; for example, making a control's grandchild its parent finds the
  // control itself and throws before anything changes.
  for (const TControl* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent_) {
    if (ancestor == this) throw EInvalidOperation("A control cannot have itself or a child as its parent");
  }
  if (parent_ != nullptr) parent_->RemoveControl(this);
  if (parent != nullptr) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Negative sizes are clamped to 0 before the comparison, so width -5 behaves exactly like width
  // 0.
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  // Computed before the fields are overwritten.
  const bool sizeChanged = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // An aligned control's place belongs to its parent's layout; let the parent
  // correct whatever was asked for (unless the parent is the one asking).
  if (parent_ != nullptr && align_ != alNone && !parent_->aligning_) parent_->Realign();
  // Only a size change relays out children; a pure move does not.
  if (sizeChanged) Resized();
  Changed(ccBounds);
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  // Realigns even when the new value is alNone, so the remaining aligned siblings close the space.
  if (parent_ != nullptr) parent_->Realign();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // Only aligned controls take part in the layout, so showing or hiding an unaligned control needs
  // no relayout.
  if (parent_ != nullptr && align_ != alNone) parent_->Realign();
  Changed(ccVisible);
}

void TControl::SyncParentFont() const {
  // Inheritance is resolved lazily on each read. The current font is compared with the copy taken
  // at the last inheritance, which is how an edit made through Font() is detected.
  if (!parentFont_ || parent_ == nullptr) return;
  if (!(font_ == inheritedFont_)) {
    // Written through Font() since it was last inherited: the control has a
    // font of its own now.
    parentFont_ = false;
    return;
  }
  const TFont& parentFont = parent_->Font();
  // Both copies are updated so that the next comparison sees no local edit.
  font_ = parentFont;
  inheritedFont_ = parentFont;
}

TFont& TControl::Font() {
  SyncParentFont();
  return font_;
}

const TFont& TControl::Font() const {
  SyncParentFont();
  return font_;
}

bool TControl::ParentFont() const {
  SyncParentFont();
  return parentFont_;
}

void TControl::SetFont(const TFont& font) {
  font_ = font;
  parentFont_ = false;
  Changed(ccFont);
}

void TControl::SetParentFont(bool parentFont) {
  parentFont_ = parentFont;
  if (parentFont) {
    // Making inheritedFont_ equal font_ lets SyncParentFont copy the parent's font at once instead
    // of treating a stale copy as a local edit and clearing the flag.
    inheritedFont_ = font_;
    SyncParentFont();
  }
  Changed(ccFont);
}

// Parses as (parentCtl3D_ && parent_) ? parent's value : own value, so inheritance recurses up
// through every parent that also follows.
bool TControl::Ctl3D() const { return parentCtl3D_ && parent_ != nullptr ? parent_->Ctl3D() : ctl3D_; }

void TControl::SetCtl3D(bool ctl3D) {
  ctl3D_ = ctl3D;
  parentCtl3D_ = false;
}

TPoint TControl::ClientToScreen(TPoint point) const {
  // Adds the offsets of this control and of every ancestor, the root included. For example, with a
  // control at (5,5) in a parent at (100,50), point (1,1) becomes (106,56).
  for (const TControl* control = this; control != nullptr; control = control->parent_) {
    point.X += control->left_;
    point.Y += control->top_;
  }
  return point;
}

TPoint TControl::ScreenToClient(TPoint point) const {
  // Subtracts the same accumulated origin, inverting ClientToScreen.
  const TPoint origin = ClientToScreen({0, 0});
  return {point.X - origin.X, point.Y - origin.Y};
}

// ---- TWinControl -------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  Destroying();
  // Child controls go with their parent whoever owns them; each one leaves this
  // list (and its owner's) in its own destructor, its presentation first.
  while (!controls_.empty()) delete controls_.back();
  // The handle goes only after every child has been deleted.
  DestroyHandle();
}

void TWinControl::SetParent(TWinControl* parent) {
  // Returning early keeps an unchanged parent from destroying and recreating the handle.
  if (parent == Parent()) return;
  TControl::SetParent(parent);  // refuses a cycle before anything changes
  // A presentation belongs to its parent's; a new parent presents it anew.
  DestroyHandle();
  // With a new parent that has no presenter, the control stays without a handle.
  HandleNeeded();
}

void TWinControl::HandleNeeded() {
  if (presenter_ != nullptr) return;
  IWidgetSet* widgetSet = nullptr;
  if (Parent() != nullptr) {
    widgetSet = Parent()->presenter_;
  } else if (WidgetKind() == wkForm) {
    widgetSet = &WidgetSet();
  }
  // A non-form under an unpresented parent waits; its parent's HandleNeeded recurses into it
  // later.
  if (widgetSet == nullptr) return;
  void* handle = widgetSet->CreateHandle(*this, WidgetKind());
  // A null handle means the widget set declined, and the control stays unpresented.
  if (handle == nullptr) return;
  presenter_ = widgetSet;
  handle_ = handle;
  for (TControl* control : controls_) {
    if (auto* child = dynamic_cast<TWinControl*>(control)) child->HandleNeeded();
  }
}

void TWinControl::DestroyHandle() {
  if (presenter_ == nullptr) return;
  for (TControl* control : controls_) {
    // Children release their handles before their parent does; presenter_ is cleared before the
    // widget-set call.
    if (auto* child = dynamic_cast<TWinControl*>(control)) child->DestroyHandle();
  }
  IWidgetSet* widgetSet = std::exchange(presenter_, nullptr);
  widgetSet->DestroyHandle(*this, std::exchange(handle_, nullptr));
}

void TWinControl::Changed(TControlChange change) {
  if (presenter_ != nullptr) presenter_->ControlChanged(*this, change);
  if (change != ccFont) return;
  // Children that follow this font show it too.
  for (TControl* control : controls_) {
    // Each following child's Changed is invoked in turn, so a windowed child passes the change on
    // to its own followers.
    if (control->parentFont_) control->Changed(ccFont);
  }
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) {
    throw EListError("Control index out of bounds (" + std::to_string(index) + ")");
  }
  return controls_[static_cast<std::size_t>(index)];
}

bool TWinControl::ContainsControl(const TControl* control) const {
  for (; control != nullptr; control = control->Parent()) {
    if (control == this) return true;
  }
  return false;
}

void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
  control->parent_ = this;
  // An unset (negative) tab order becomes the new entry's index; for example, the third child gets
  // 2.
  if (control->tabOrder_ < 0) control->tabOrder_ = ControlCount() - 1;
  // A child that follows its parent's font takes it up immediately.
  control->SyncParentFont();
  if (control->align_ != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* control) {
  controls_.erase(std::find(controls_.begin(), controls_.end(), control));
  control->parent_ = nullptr;
  if (control->align_ != alNone && !IsDestroying()) Realign();
}

void TWinControl::Resized() { Realign(); }

void TWinControl::Realign() {
  // This guard, together with the aligning_ check in SetBounds, keeps the children's SetBounds
  // calls from restarting this layout.
  if (aligning_) return;
  aligning_ = true;
  TRect area = ClientRect();
  // Top and bottom controls take full-width strips, left and right controls split what remains,
  // and client controls fill the rest. For example, in a 100x80 area, a top control of height 20
  // gets (0,0,100,20), a left control of width 30 gets (0,20,30,60), and a client control gets
  // (30,20,70,60).
  for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* control : controls_) {
      // Hidden controls are skipped and take no space.
      if (control->align_ != pass || !control->visible_) continue;
      // Clamped so an overfilled area yields zero sizes instead of negative ones.
      const int width = std::max(area.Width(), 0);
      const int height = std::max(area.Height(), 0);
      switch (pass) {
        case alTop:
          control->SetBounds(area.Left, area.Top, width, control->height_);
          // Reads height_ after SetBounds, so the already-clamped value is what shrinks the area.
          area.Top += control->height_;
          break;
        case alBottom:
          control->SetBounds(area.Left, area.Bottom - control->height_, width, control->height_);
          area.Bottom -= control->height_;
          break;
        case alLeft:
          control->SetBounds(area.Left, area.Top, control->width_, height);
          area.Left += control->width_;
          break;
        case alRight:
          control->SetBounds(area.Right - control->width_, area.Top, control->width_, height);
          area.Right -= control->width_;
          break;
        case alClient:
          // Several client controls all receive the same remaining area.
          control->SetBounds(area.Left, area.Top, width, height);
          break;
        case alNone:
          break;
      }
    }
  }
  aligning_ = false;
}

}  // namespace gui
