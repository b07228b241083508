/*
 * Builds the class-reference chain, the application object that holds a widget set, the screen's
 * list of top-level forms, and the module's current objects. All current and own pointers sit in
 * one function-local LayerState. InitializeLayer creates the module's own screen and application
 * and makes them current. FinalizeLayer clears any current pointer that still aims at them, then
 * deletes each one only if the live registry still knows it. Objects installed from elsewhere are
 * only pointed at, never deleted here.
 */
#include "gui/application.h"

#include <algorithm>
#include <utility>

#include "gui/forms.h"

namespace gui {

// ---- Class references ------------------------------------------------------------------

namespace {

// Each descriptor names exactly one parent, so the descriptors form a single chain; the null
// Parent of the root ends every InheritsFrom walk.
constexpr TClassDescriptor kObjectClass{"TObject", nullptr};
constexpr TClassDescriptor kPersistentClass{"TPersistent", &kObjectClass};
constexpr TClassDescriptor kComponentClass{"TComponent", &kPersistentClass};
constexpr TClassDescriptor kControlClass{"TControl", &kComponentClass};
constexpr TClassDescriptor kWinControlClass{"TWinControl", &kControlClass};
constexpr TClassDescriptor kCustomControlClass{"TCustomControl", &kWinControlClass};
constexpr TClassDescriptor kHintWindowClass{"THintWindow", &kCustomControlClass};

}  // namespace

// Compares descriptor addresses, not names. For example, InheritsFrom(&kHintWindowClass,
// &kWinControlClass) visits THintWindow, then TCustomControl, then matches TWinControl. A null
// descriptor, or a null ancestor, yields false.
bool InheritsFrom(const TClassDescriptor* descriptor, const TClassDescriptor* ancestor) {
  for (; descriptor != nullptr; descriptor = descriptor->Parent) {
    if (descriptor == ancestor) return true;
  }
  return false;
}

// A hint window starts hidden.
THintWindow::THintWindow(TComponent* owner) : TWinControl(owner) { SetVisible(false); }
THintWindow::~THintWindow() = default;
const TClassDescriptor* THintWindow::ClassDescriptor() { return &kHintWindowClass; }

// ---- TApplication ----------------------------------------------------------------------

TApplication::TApplication(TComponent* owner)
    : TComponent(owner), widgetSet_(std::make_unique<THeadlessWidgetSet>()) {}

TApplication::~TApplication() {
  // The application leaves the live registry before its owned components go, so IsLive and LiveAs
  // no longer report it while they are destroyed.
  Destroying();
  // Owned components may still ask for the widget set while they go.
  DestroyComponents();
}

void TApplication::SetWidgetSet(std::unique_ptr<IWidgetSet> widgetSet) {
  // Keeps widgetSet_ non-null so WidgetSet() can always dereference it; the previous set is
  // destroyed by the assignment.
  widgetSet_ = widgetSet ? std::move(widgetSet) : std::make_unique<THeadlessWidgetSet>();
}

THeadlessWidgetSet* TApplication::HeadlessWidgetSet() const {
  // dynamic_cast gives null when the installed set is of another type.
  return dynamic_cast<THeadlessWidgetSet*>(widgetSet_.get());
}

// ---- TScreen -----------------------------------------------------------------------------

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

// Only leaves the registry here; the TComponent destructor then destroys the owned components.
TScreen::~TScreen() { Destroying(); }

TForm* TScreen::Forms(int index) const {
  if (index < 0 || index >= FormCount()) {
    throw EListError("Form index out of bounds (" + std::to_string(index) + ")");
  }
  return forms_[static_cast<std::size_t>(index)];
}

void TScreen::AddForm(TForm* form) { forms_.push_back(form); }

void TScreen::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  // Only opRemove matters: the first matching entry is dropped, and components that are not listed
  // forms are ignored.
  auto found = std::find(forms_.begin(), forms_.end(), component);
  if (found != forms_.end()) forms_.erase(found);
}

// ---- The module's current objects ------------------------------------------------------
// These are the only globals of the layer, and they are per module on purpose:
// a module that serves a host swaps the host's objects in here.

namespace {

// application and screen are the current objects and may belong to another module; ownApplication
// and ownScreen are the objects this module created and must delete.
struct LayerState {
  TApplication* application = nullptr;
  TScreen* screen = nullptr;
  THintWindowClass hintWindowClass = &kHintWindowClass;
  TApplication* ownApplication = nullptr;
  TScreen* ownScreen = nullptr;
};

// A function-local static is built on first use, so calls from other static initializers still
// find it constructed.
LayerState& State() {
  static LayerState state;
  return state;
}

}  // namespace

TApplication* Application() { return State().application; }
void SetApplication(TApplication* application) { State().application = application; }
TScreen* Screen() { return State().screen; }
void SetScreen(TScreen* screen) { State().screen = screen; }
THintWindowClass HintWindowClass() { return State().hintWindowClass; }
void SetHintWindowClass(THintWindowClass hintWindowClass) { State().hintWindowClass = hintWindowClass; }
TApplication* OwnApplication() { return State().ownApplication; }
TScreen* OwnScreen() { return State().ownScreen; }

// Each own object is created only while its own pointer is null, so a second call does nothing.
// When it does create one, that object replaces whatever was current.
void InitializeLayer() {
  LayerState& state = State();
  if (state.ownScreen == nullptr) {
    state.ownScreen = new TScreen(nullptr);
    state.screen = state.ownScreen;
  }
  if (state.ownApplication == nullptr) {
    state.ownApplication = new TApplication(nullptr);
    state.application = state.ownApplication;
  }
}

void FinalizeLayer() {
  LayerState& state = State();
  // The current variables stop pointing at the own objects before those go, so
  // nothing that runs during their destruction reaches them through here.
  if (state.application == state.ownApplication) state.application = nullptr;
  if (state.screen == state.ownScreen) state.screen = nullptr;
  // Clearing the own pointers before deletion makes OwnApplication/OwnScreen return null during
  // destruction and makes a repeated FinalizeLayer a no-op.
  TApplication* application = std::exchange(state.ownApplication, nullptr);
  TScreen* screen = std::exchange(state.ownScreen, nullptr);
  // IsLive rejects null, and it also rejects an object that was already deleted by other means, so
  // nothing is deleted twice.
  if (TComponent::IsLive(application)) delete application;
  if (TComponent::IsLive(screen)) delete screen;
}

}  // namespace gui
