/*
 * Presents component controls as Win32 windows: forms as top-level windows, panels, frames and
 * containers as child windows, and tree views through a TTreePresenter. Each presented control has
 * a Presentation, which serves as the control's handle and as its window's property. Form and
 * container procedures share background painting and pass WM_NOTIFY and WM_CONTEXTMENU to the tree
 * presenter of the sending control. A hidden utility window owns popup menus, draws their skinned
 * items and runs the popup driver on idle messages and timer ticks. It also reaps presentations
 * whose destruction had to wait while `busy` showed a window procedure calling into components.
 */
#include "widgetset/win32/win32_widget_set.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "support/catch_all.h"
#include "support/counting_guard.h"
#include "gui/forms.h"
#include "gui/popup_menu.h"
#include "gui/presentations.h"
#include "gui/tree_view.h"
#include "widgetset/win32/skinned_menu.h"
#include "widgetset/win32/tree_presenter.h"
#include "widgetset/win32/win32_convert.h"

namespace pvwin32 {
namespace {

constexpr wchar_t kFormClass[] = L"PavlineForm";
constexpr wchar_t kContainerClass[] = L"PavlineContainer";
constexpr wchar_t kUtilityClass[] = L"PavlineUtility";
// Form and container windows carry their Presentation under this property, and OfWindow reads it
// back; a tree's control is found through TTreePresenter::Of instead.
constexpr wchar_t kPresentationProperty[] = L"Pavline.Presentation";
// Posted to the utility window: presentations that went while Windows was
// inside them are destroyed now.
constexpr UINT kReapMessage = WM_APP + 0x51;
// While a driven menu is open: the driver is asked again at every tick.
constexpr UINT_PTR kDriverTimer = 0x5057;
// At 20 ms the driver is asked about fifty times a second while the menu stays open, even if the
// menu loop sends no idle message.
constexpr UINT kDriverTickMs = 20;

// Also given to AdjustWindowRectEx, so the frame added to a form's client bounds matches the
// window actually created.
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kContainerStyle = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;

// The module that holds this code, found from one of its own function addresses, so the classes
// are registered under it; its reference count is left unchanged.
HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

// The window classes live as long as some widget set of this module does.
int& ClassUsers() {
  // Each constructor counts up and each destructor counts down; only the first registers the three
  // classes and only the last unregisters them.
  static int users = 0;
  return users;
}

}  // namespace

struct TWin32WidgetSet::Impl {
  // One per presented control: the control's Handle() and, for form and container windows, the
  // window's property value.
  struct Presentation {
    gui::TWidgetKind kind = gui::wkContainer;
    gui::TWinControl* control = nullptr;  // null once the control went
    Impl* owner = nullptr;
    HWND window = nullptr;
    std::unique_ptr<TTreePresenter> tree;  // owns `window` for a tree view
    TBrushHandle background;
    // Above zero while the presentation moves its own window, so the resulting WM_MOVE/WM_SIZE and
    // ApplyFormBounds don't feed the move back to the control.
    int syncing = 0;  // the presentation moves its own window
    // Set when the host's placement callback took the form's window. From then on the window
    // leads, and ApplyFormBounds only copies the window's bounds back to the form.
    bool placed = false;

    // A tree presenter takes down its own control. Other windows lose their property first, so the
    // WM_NCDESTROY of DestroyWindow finds no presentation.
    ~Presentation() {
      if (tree != nullptr) {
        tree.reset();
      } else if (window != nullptr) {
        RemovePropW(window, kPresentationProperty);
        DestroyWindow(window);
      }
    }
  };

  // The menu being shown, for the utility window's procedure.
  struct OpenMenu {
    TSkinnedMenu* shown = nullptr;
    gui::TTBPopupMenu* source = nullptr;
    HWND window = nullptr;  // the menu's window, once it is open
    bool driving = false;   // the driver runs
    int calls = 0;          // asks so far
    // Set once the driver answers. RunPopupDriver then stops asking, and PopupMenu uses it in
    // place of what Track returned.
    std::optional<int> driverPick;
  };

  // The component's handle is the pointer that presented.Keep returned in CreateHandle.
  static Presentation* Of(const gui::TWinControl& control) { return static_cast<Presentation*>(control.Handle()); }
  static Presentation* OfWindow(HWND window) {
    return static_cast<Presentation*>(GetPropW(window, kPresentationProperty));
  }

  static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK UtilityProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // What form and container windows share: background, tree notifications.
  static bool CommonMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  void ApplyFormBounds(Presentation& presentation);
  void SyncToForm(Presentation& presentation);
  void Reap();
  // Asks the popup driver about the open menu (from the menu loop's idle
  // message and its timer), until it answers.
  void RunPopupDriver();
  static TTreePresenter* TreeOf(const gui::TTreeView& tree, const gui::IWidgetSet* widgets);

  HINSTANCE instance = ThisModule();
  DWORD ownerThread = GetCurrentThreadId();  // the windows are this thread's
  HWND utility = nullptr;  // owner of popups, parent of windows on their way out
  gui::TPresentations<Presentation> presented;
  // Presentations taken from their controls while busy > 0; Reap frees them once no window
  // procedure is inside components.
  std::vector<std::unique_ptr<Presentation>> dying;
  // Window procedures under way that called into components. It is shared with every tree
  // presenter and raised through TCountingGuard.
  int busy = 0;
  TFormPlacement placement;
  TPopupDriver popupDriver;
  OpenMenu openMenu;
};

// ---- Window procedures ---------------------------------------------------------------------

bool TWin32WidgetSet::Impl::CommonMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_ERASEBKGND:
    case WM_PRINTCLIENT: {
      Presentation* presentation = OfWindow(window);
      // Without a brush, as for tree views, the default erase runs.
      if (presentation == nullptr || !presentation->background) return false;
      RECT client{};
      GetClientRect(window, &client);
      // For WM_PRINTCLIENT as well, wParam is the target DC, so one fill serves both messages.
      FillRect(reinterpret_cast<HDC>(wParam), &client, presentation->background.Get());
      result = 1;
      return true;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Only what a tree presenter answers: a cleared tree sends a
      // notification per deleted item, and those need no lookup.
      if (!TTreePresenter::Answers(header->code)) return false;
      TTreePresenter* tree = TTreePresenter::Of(header->hwndFrom);
      if (tree == nullptr) return false;
      result = tree->Notify(*header);
      return true;
    }
    case WM_CONTEXTMENU: {
      // wParam is the window the menu is for, which may be a tree inside this window rather than
      // the window itself.
      TTreePresenter* tree = TTreePresenter::Of(reinterpret_cast<HWND>(wParam));
      if (tree == nullptr) return false;
      tree->ContextMenu(lParam);
      result = 0;
      return true;
    }
    case WM_NCDESTROY: {
      // Taken down by someone else (a host that destroyed the window first):
      // nothing is shown any more.
      Presentation* presentation = OfWindow(window);
      // Only the window the presentation still names is cleared, and later calls that see a null
      // window do nothing.
      if (presentation != nullptr && presentation->window == window) {
        RemovePropW(window, kPresentationProperty);
        presentation->window = nullptr;
      }
      // Returning false lets DefWindowProc finish the destruction.
      return false;
    }
    default:
      return false;
  }
}

LRESULT CALLBACK TWin32WidgetSet::Impl::FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (CommonMessage(window, message, wParam, lParam, result)) return result;
  Presentation* presentation = OfWindow(window);
  switch (message) {
    case WM_MOVE:
    case WM_SIZE:
      // Every move or resize of the window is written back to the form's bounds, unless `syncing`
      // shows the move is the presentation's own.
      if (presentation != nullptr) presentation->owner->SyncToForm(*presentation);
      break;
    case WM_CLOSE:
      // The form is the host's: closing its window hides it.
      ShowWindow(window, SW_HIDE);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK TWin32WidgetSet::Impl::ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (CommonMessage(window, message, wParam, lParam, result)) return result;
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK TWin32WidgetSet::Impl::UtilityProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* impl = reinterpret_cast<Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages that come before the constructor stores the Impl pointer, or after the destructor
  // clears it, get default handling.
  if (impl == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_MEASUREITEM:
      // The skinned menu's owner-drawn items are measured and drawn here because the utility
      // window owns the menu. Items the menu doesn't claim go to the default procedure.
      if (impl->openMenu.shown != nullptr && impl->openMenu.shown->Measure(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
        return TRUE;
      break;
    case WM_DRAWITEM:
      if (impl->openMenu.shown != nullptr && impl->openMenu.shown->Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)))
        return TRUE;
      break;
    case WM_ENTERIDLE:
      // Only idle messages from a menu loop count. The first one gives the menu's window in
      // lParam, which is kept for the driver.
      if (wParam != MSGF_MENU || impl->openMenu.shown == nullptr) break;
      if (impl->openMenu.window == nullptr) impl->openMenu.window = reinterpret_cast<HWND>(lParam);
      impl->RunPopupDriver();
      return 0;
    case WM_TIMER:
      // Other timers are left to the default procedure.
      if (wParam != kDriverTimer) break;
      impl->RunPopupDriver();
      return 0;
    case kReapMessage:
      impl->Reap();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// ---- Forms ----------------------------------------------------------------------------------

void TWin32WidgetSet::Impl::ApplyFormBounds(Presentation& presentation) {
  // syncing > 0 means this bounds change came from the window itself, so writing it back would
  // loop.
  if (presentation.window == nullptr || presentation.control == nullptr || presentation.syncing > 0) return;
  // A placed form's window is the host's to position, so the form takes the window's bounds
  // instead of the reverse.
  if (presentation.placed) {
    SyncToForm(presentation);
    return;
  }
  const gui::TWinControl& form = *presentation.control;
  // The form's bounds are its client area on the screen; the window adds its frame.
  RECT outer{form.Left(), form.Top(), form.Left() + std::max(form.Width(), 1), form.Top() + std::max(form.Height(), 1)};
  AdjustWindowRectEx(&outer, kFormStyle, FALSE, 0);
  // Raised around SetWindowPos and ShowWindow, so the WM_MOVE/WM_SIZE they send are not copied
  // back to the form.
  ++presentation.syncing;
  SetWindowPos(presentation.window, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(presentation.window, form.Visible() ? SW_SHOWNOACTIVATE : SW_HIDE);
  --presentation.syncing;
}

void TWin32WidgetSet::Impl::SyncToForm(Presentation& presentation) {
  if (presentation.window == nullptr || presentation.control == nullptr || presentation.syncing > 0) return;
  // A minimised window's position and client size say nothing about the form, so they are not
  // copied.
  if (IsIconic(presentation.window)) return;
  POINT origin{0, 0};
  // The client area's origin on the screen, which is what a form's Left and Top mean.
  ClientToScreen(presentation.window, &origin);
  RECT client{};
  GetClientRect(presentation.window, &client);
  ++presentation.syncing;
  {
    // Counted as a window procedure inside components, so a control destroyed from SetBounds is
    // left for Reap.
    support::TCountingGuard inside(busy);
    // A window procedure runs this: the form keeps its old bounds rather than let an exception through.
    support::CatchAll([&] { presentation.control->SetBounds(origin.x, origin.y, client.right, client.bottom); },
                      [](std::string_view) {});
  }
  --presentation.syncing;
}

void TWin32WidgetSet::Impl::RunPopupDriver() {
  OpenMenu& open = openMenu;
  // Nothing runs without a driver or before the menu's window is known. Nor does it run
  // re-entrantly or once an answer is in.
  if (!popupDriver || open.shown == nullptr || open.window == nullptr || open.driving || open.driverPick) return;
  open.driving = true;
  // The menu is painted before the driver looks at its window.
  UpdateWindow(open.window);
  // A copy, so the driver being called stays alive even if SetPopupDriver replaces popupDriver
  // while it runs.
  const TPopupDriver driver = popupDriver;
  std::optional<int> pick;
  // A driver that raises closes the menu unpicked.
  if (!support::CatchAll([&] { pick = driver(open.window, *open.source, open.calls++); }, [](std::string_view) {}))
    pick = -1;
  open.driving = false;
  // No answer yet: the next idle message or timer tick asks again, with `calls` one higher.
  if (!pick) return;
  open.driverPick = *pick;
  // EndMenu ends the menu loop; Track then returns, and PopupMenu takes driverPick.
  EndMenu();
}

void TWin32WidgetSet::Impl::Reap() {
  // Still inside a window procedure, so the reap is tried again on a later pass through the
  // message loop.
  if (busy > 0) {
    PostMessageW(utility, kReapMessage, 0, 0);
    return;
  }
  // `dying` is emptied before any presentation is destroyed, so a destruction that reaches
  // DestroyHandle again never touches the vector being cleared.
  std::vector<std::unique_ptr<Presentation>> going = std::move(dying);
  dying.clear();
  going.clear();
}

// ---- The widget set ------------------------------------------------------------------------------

bool TWin32WidgetSet::CallingThreadOwnsPresentations() const { return GetCurrentThreadId() == impl_->ownerThread; }

TWin32WidgetSet::TWin32WidgetSet() : impl_(std::make_unique<Impl>()) {
  // The common controls' tree classes must be registered before any TTreePresenter creates its
  // control.
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  if (ClassUsers()++ == 0) {
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = &Impl::FormProc;
    form.hInstance = impl_->instance;
    form.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    form.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    form.lpszClassName = kFormClass;
    RegisterClassExW(&form);
    // The container class reuses the form's cursor and instance but has no icon, and the utility
    // class copies the container's.
    WNDCLASSEXW container = form;
    container.lpfnWndProc = &Impl::ContainerProc;
    container.hIcon = nullptr;
    container.lpszClassName = kContainerClass;
    RegisterClassExW(&container);
    WNDCLASSEXW utility = container;
    utility.lpfnWndProc = &Impl::UtilityProc;
    utility.lpszClassName = kUtilityClass;
    RegisterClassExW(&utility);
  }
  // A zero-size, never-shown popup window: the owner of popup menus and the temporary parent of
  // child windows on their way out.
  impl_->utility = CreateWindowExW(WS_EX_TOOLWINDOW, kUtilityClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   impl_->instance, nullptr);
  // UtilityProc finds the Impl through GWLP_USERDATA.
  SetWindowLongPtrW(impl_->utility, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl_.get()));
}

TWin32WidgetSet::~TWin32WidgetSet() {
  // All presentations go first, while the utility window still exists for any that are deferred.
  impl_->presented.DestroyAll(*this);
  // Forced to zero so Reap frees every deferred presentation now rather than posting to a window
  // that is about to go.
  impl_->busy = 0;
  impl_->Reap();
  // Cleared before DestroyWindow, so messages sent during the destruction get only default
  // handling.
  SetWindowLongPtrW(impl_->utility, GWLP_USERDATA, 0);
  DestroyWindow(impl_->utility);
  if (--ClassUsers() == 0) {
    UnregisterClassW(kFormClass, impl_->instance);
    UnregisterClassW(kContainerClass, impl_->instance);
    UnregisterClassW(kUtilityClass, impl_->instance);
  }
}

// ---- Presentations ------------------------------------------------------------------------

void* TWin32WidgetSet::CreateHandle(gui::TWinControl& control, gui::TWidgetKind kind) {
  auto presentation = std::make_unique<Impl::Presentation>();
  presentation->kind = kind;
  presentation->control = &control;
  presentation->owner = impl_.get();
  HWND parent = nullptr;
  // Only a parent presented by this widget set gives a parent window. Without one, tree views and
  // containers are not created.
  if (control.Parent() != nullptr && control.Parent()->Presenter() == this) parent = Impl::Of(*control.Parent())->window;

  switch (kind) {
    case gui::wkForm: {
      auto& form = static_cast<gui::TForm&>(control);
      RECT outer{form.Left(), form.Top(), form.Left() + std::max(form.Width(), 1), form.Top() + std::max(form.Height(), 1)};
      AdjustWindowRectEx(&outer, kFormStyle, FALSE, 0);
      presentation->background.Reset(CreateSolidBrush(ToColorRef(form.Color())));
      presentation->syncing = 1;  // the window's first moves are the form's own
      presentation->window = CreateWindowExW(0, kFormClass, ToWide(form.Caption()).c_str(), kFormStyle, outer.left,
                                             outer.top, outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                             nullptr, impl_->instance, nullptr);
      if (presentation->window != nullptr) SetPropW(presentation->window, kPresentationProperty, presentation.get());
      presentation->syncing = 0;
      // With a host placement callback, the host positions the window and the form then takes its
      // bounds from it. Otherwise the form's own bounds stand, and a visible form is shown without
      // being activated.
      if (impl_->placement.placed && presentation->window != nullptr) {
        presentation->placed = true;
        impl_->placement.placed(form, presentation->window);
        impl_->SyncToForm(*presentation);
      } else if (presentation->window != nullptr && form.Visible()) {
        ShowWindow(presentation->window, SW_SHOWNOACTIVATE);
      }
      break;
    }
    case gui::wkTreeView: {
      // A tree view needs a parent window; returning null leaves the control without a handle.
      if (parent == nullptr) return nullptr;
      presentation->tree = std::make_unique<TTreePresenter>(static_cast<gui::TTreeView&>(control), parent, impl_->busy);
      presentation->window = presentation->tree->Window();
      break;
    }
    case gui::wkPanel:
    case gui::wkFrame:
    case gui::wkContainer: {
      if (parent == nullptr) return nullptr;
      presentation->background.Reset(CreateSolidBrush(ToColorRef(control.Color())));
      presentation->window =
          CreateWindowExW(0, kContainerClass, ToWide(control.Name()).c_str(),
                          kContainerStyle | (control.Visible() ? WS_VISIBLE : 0), control.Left(), control.Top(),
                          std::max(control.Width(), 0), std::max(control.Height(), 0), parent, nullptr,
                          impl_->instance, nullptr);
      if (presentation->window != nullptr) SetPropW(presentation->window, kPresentationProperty, presentation.get());
      break;
    }
  }
  // If no window was created, the control gets no handle and the presentation is freed here.
  if (presentation->window == nullptr) return nullptr;
  return impl_->presented.Keep(control, std::move(presentation));
}

void TWin32WidgetSet::DestroyHandle(gui::TWinControl& control, void* handle) {
  // Take returns null for a handle this widget set doesn't hold, and then nothing happens.
  std::unique_ptr<Impl::Presentation> presentation = impl_->presented.Take(control, handle);
  if (presentation == nullptr) return;
  // From here on nothing reads or calls into the control, the tree's mirror included.
  presentation->control = nullptr;
  if (presentation->tree != nullptr) presentation->tree->Detach();
  // Only the host of a form it placed is told, and it is told before the window goes.
  if (presentation->kind == gui::wkForm && presentation->placed && impl_->placement.removing &&
      presentation->window != nullptr)
    impl_->placement.removing(presentation->window);
  // The tree presenter's current window is taken, which is null if someone else took the control
  // down.
  if (presentation->tree != nullptr) presentation->window = presentation->tree->Window();
  if (impl_->busy == 0 || presentation->window == nullptr) return;  // destroyed right here
  // Windows may be inside this very window (a module that destroys the panel
  // from a menu pick): it disappears now and goes from the message loop, away
  // from a parent that may go sooner.
  ShowWindow(presentation->window, SW_HIDE);
  // Child windows move under the utility window, so they outlive a parent that may be destroyed
  // first; forms have no parent to leave.
  if ((GetWindowLongPtrW(presentation->window, GWL_STYLE) & WS_CHILD) != 0) SetParent(presentation->window, impl_->utility);
  // One posted message serves the whole batch, so only the first deferred presentation posts it.
  if (impl_->dying.empty()) PostMessageW(impl_->utility, kReapMessage, 0, 0);
  impl_->dying.push_back(std::move(presentation));
}

void TWin32WidgetSet::ControlChanged(gui::TWinControl& control, gui::TControlChange change) {
  Impl::Presentation* presentation = Impl::Of(control);
  // Nothing is done for a control without a live window of this widget set.
  if (presentation == nullptr || Window(control) == nullptr) return;
  switch (change) {
    case gui::ccBounds:
    case gui::ccVisible:
      if (presentation->kind == gui::wkForm) {
        impl_->ApplyFormBounds(*presentation);
      } else if (presentation->tree != nullptr) {
        presentation->tree->ApplyGeometry();
      } else {
        // Negative sizes become 0.
        SetWindowPos(presentation->window, nullptr, control.Left(), control.Top(), std::max(control.Width(), 0),
                     std::max(control.Height(), 0), SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(presentation->window, control.Visible() ? SW_SHOWNA : SW_HIDE);
      }
      break;
    case gui::ccCaption:
      // Only forms show a caption; a container's text stays its name.
      if (presentation->kind == gui::wkForm)
        SetWindowTextW(presentation->window, ToWide(static_cast<gui::TForm&>(control).Caption()).c_str());
      break;
    case gui::ccFont:
    case gui::ccAppearance:
      // Only tree views re-apply their look for font and appearance changes.
      if (presentation->tree != nullptr) presentation->tree->ApplyLook();
      break;
  }
}

// ---- Tree mirror --------------------------------------------------------------------------------

TTreePresenter* TWin32WidgetSet::Impl::TreeOf(const gui::TTreeView& tree, const gui::IWidgetSet* widgets) {
  // A tree presented by another widget set, or one without a handle, has no presenter here.
  if (tree.Presenter() != widgets || tree.Handle() == nullptr) return nullptr;
  TTreePresenter* presenter = Of(tree)->tree.get();
  // Without its control (taken down by someone else) nothing is shown.
  return presenter != nullptr && presenter->Window() != nullptr ? presenter : nullptr;
}

// Nothing happens before an insertion; the mirror learns of the node once it is in place.
void TWin32WidgetSet::TreeNodeInserting(gui::TTreeView&, gui::TTreeNode*, int) {}

void TWin32WidgetSet::TreeNodeInserted(gui::TTreeView& tree, gui::TTreeNode& node) {
  if (TTreePresenter* presenter = Impl::TreeOf(tree, this)) presenter->Mirror().NodeInserted(node);
}

void TWin32WidgetSet::TreeNodeRemoving(gui::TTreeView& tree, gui::TTreeNode& node) {
  if (TTreePresenter* presenter = Impl::TreeOf(tree, this)) presenter->Mirror().NodeRemoving(node);
}

void TWin32WidgetSet::TreeNodeRemoved(gui::TTreeView& tree, gui::TTreeNode* parent, int) {
  if (TTreePresenter* presenter = Impl::TreeOf(tree, this)) presenter->Mirror().NodeRemoved(parent);
}

void TWin32WidgetSet::TreeNodeMoving(gui::TTreeView& tree, gui::TTreeNode& node, gui::TTreeNode*, int) {
  if (TTreePresenter* presenter = Impl::TreeOf(tree, this)) presenter->Mirror().NodeMoving(node);
}

void TWin32WidgetSet::TreeNodeMoved(gui::TTreeView& tree, gui::TTreeNode& node) {
  if (TTreePresenter* presenter = Impl::TreeOf(tree, this)) presenter->Mirror().NodeMoved(node);
}

void TWin32WidgetSet::TreeNodesChanging(gui::TTreeView& tree) {
  if (TTreePresenter* presenter = Impl::TreeOf(tree, this)) presenter->Mirror().NodesResetting();
}

void TWin32WidgetSet::TreeNodesChanged(gui::TTreeView& tree) {
  if (TTreePresenter* presenter = Impl::TreeOf(tree, this)) presenter->Mirror().NodesReset();
}

// For the mirror, clearing a tree is a reset of all its nodes.
void TWin32WidgetSet::TreeClearing(gui::TTreeView& tree) { TreeNodesChanging(tree); }

void TWin32WidgetSet::TreeCleared(gui::TTreeView& tree) { TreeNodesChanged(tree); }

void TWin32WidgetSet::TreeNodeChanged(gui::TTreeView& tree, gui::TTreeNode& node, gui::TNodeChange change) {
  if (TTreePresenter* presenter = Impl::TreeOf(tree, this)) presenter->Mirror().NodeChanged(node, change);
}

void TWin32WidgetSet::TreeSelectionChanged(gui::TTreeView& tree, gui::TTreeNode*) {
  if (TTreePresenter* presenter = Impl::TreeOf(tree, this)) presenter->Mirror().SelectionChanged();
}

// ---- Metrics ------------------------------------------------------------------------------------

int TWin32WidgetSet::TreeRowHeight(const gui::TTreeView& tree) const {
  if (const TTreePresenter* presenter = Impl::TreeOf(tree, this)) return presenter->RowHeight();
  // Not shown (yet): what a row in the tree's font takes in the control.
  TFontHandle font = CreateFontFor(tree.Font());
  // A screen DC, with the font selected only to read its metrics.
  TWindowDC screen(nullptr);
  TSelected selected(screen.Get(), font.Get());
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen.Get(), &metrics);
  // Three pixels on top of the font's line height: tmHeight 16 and tmExternalLeading 0 give 19.
  return metrics.tmHeight + metrics.tmExternalLeading + 3;
}

gui::TTreeNode* TWin32WidgetSet::TreeNodeAt(const gui::TTreeView& tree, gui::TPoint point) const {
  const TTreePresenter* presenter = Impl::TreeOf(tree, this);
  return presenter != nullptr ? presenter->Mirror().NodeAt(point) : nullptr;
}

int TWin32WidgetSet::TreeRowTop(const gui::TTreeView& tree, const gui::TTreeNode& node) const {
  const TTreePresenter* presenter = Impl::TreeOf(tree, this);
  // -1 while the tree isn't shown.
  return presenter != nullptr ? presenter->Mirror().RowTop(node) : -1;
}

void TWin32WidgetSet::TreeMakeNodeVisible(gui::TTreeView& tree, const gui::TTreeNode& node) {
  if (TTreePresenter* presenter = Impl::TreeOf(tree, this)) presenter->Mirror().MakeVisible(node);
}

// ---- Popup menus ----------------------------------------------------------------------------------

gui::TTBCustomItem* TWin32WidgetSet::PopupMenu(gui::TTBPopupMenu& menu, gui::TPoint screenPoint) {
  TSkinnedMenu shown(menu);
  // A menu with no entries is not shown and picks nothing.
  if (shown.Empty()) return nullptr;
  Impl::OpenMenu opening;
  opening.shown = &shown;
  opening.source = &menu;
  // The open-menu state is swapped in and the outer one restored afterwards, so a popup opened
  // during another menu keeps each menu's state apart.
  Impl::OpenMenu outer = std::exchange(impl_->openMenu, opening);
  int position = -1;
  {
    // busy stays raised while the menu loop runs, so controls destroyed from the driver or from
    // painting are deferred.
    support::TCountingGuard inside(impl_->busy);
    // The timer makes the driver run even when the menu loop sends no idle messages.
    if (impl_->popupDriver) SetTimer(impl_->utility, kDriverTimer, kDriverTickMs, nullptr);
    position = shown.Track(impl_->utility, {screenPoint.X, screenPoint.Y});
    KillTimer(impl_->utility, kDriverTimer);
  }
  const Impl::OpenMenu open = std::exchange(impl_->openMenu, outer);
  // A driver's answer wins over Track's, and the -1 of a raising driver picks nothing.
  if (open.driverPick) position = *open.driverPick;
  // Only the menu's live entries count: the driver may have changed it.
  if (position < 0 || !gui::TComponent::IsLive(&menu) || position >= menu.Count()) return nullptr;
  return menu.Items(position);
}

// ---- For the host ---------------------------------------------------------------------------------

HWND__* TWin32WidgetSet::Window(const gui::TWinControl& control) const {
  if (control.Presenter() != this || control.Handle() == nullptr) return nullptr;
  const Impl::Presentation& presentation = *Impl::Of(control);
  // For a tree this is the presenter's current window, which is null once someone else took it
  // down.
  return presentation.tree != nullptr ? presentation.tree->Window() : presentation.window;
}

void TWin32WidgetSet::SetFormPlacement(TFormPlacement placement) { impl_->placement = std::move(placement); }

void TWin32WidgetSet::SetPopupDriver(TPopupDriver driver) { impl_->popupDriver = std::move(driver); }

void TWin32WidgetSet::Flush() {
  // Deferred presentations go only when no window procedure is under way; otherwise the posted
  // reap message takes them later.
  if (impl_->busy == 0) impl_->Reap();
}

}  // namespace pvwin32
