/*
 * Runs the modeless "open form" window. The constructor builds its controls and fills the kind
 * list in kDemoTrees order. Show selects the first kind, copies that tree's form ID and panel into
 * the edits, and updates the accept button. Procedure sends edit changes to UpdateAcceptance and
 * IDOK to Accept, which builds an OpenFormRequest from the selected kind and the trimmed edit
 * texts and hands it to the opener. Cancel and close only hide the window, so it is reused between
 * uses.
 */
#include "host/corvane/win32/open_form_dialog.h"

#include <string>
#include <utility>

#include "host/corvane/demo_trees.h"
#include "host/corvane/win32/wide_text.h"
#include "host/corvane/win32/windows_api.h"

namespace corvane::win32 {
namespace {

constexpr wchar_t kDialogClass[] = L"CorvaneOpenForm";
constexpr int kKind = 201;
constexpr int kFormID = 202;
constexpr int kPanel = 203;

// Reads a control's text as UTF-8 and trims spaces and tabs at both ends. For example, "  Q1 \t"
// becomes "Q1", and all-blank text becomes empty.
std::string TextOf(HWND control) {
  // The extra element leaves room for the terminator. The resize then keeps only the characters
  // actually copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  std::string utf8 = Utf8(text);
  const auto first = utf8.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return utf8.substr(first, utf8.find_last_not_of(" \t") - first + 1);
}

}  // namespace

struct OpenFormDialog::Impl {
  Opener open;
  HWND window = nullptr;
  HWND kind = nullptr;
  HWND formID = nullptr;
  HWND panel = nullptr;
  HWND accept = nullptr;

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND Child(const wchar_t* className, const std::wstring& text, DWORD style, int id, RECT place) const {
    return CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, window,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  }

  // CB_GETCURSEL gives -1 when nothing is selected, and the range check returns early in that
  // case. Setting the edits' text raises EN_CHANGE, which updates the accept button.
  void KindChosen() {
    const auto index = SendMessageW(kind, CB_GETCURSEL, 0, 0);
    if (index < 0 || index >= static_cast<LRESULT>(kDemoTrees.size())) return;
    const DemoTree& tree = kDemoTrees[static_cast<std::size_t>(index)];
    SetWindowTextW(formID, Wide(tree.formID).c_str());
    SetWindowTextW(panel, Wide(tree.panel).c_str());
  }

  // The library answers what it makes of any form ID; a panel needs a name to be found by.
  void UpdateAcceptance() { EnableWindow(accept, !TextOf(formID).empty() && !TextOf(panel).empty()); }

  void Accept() {
    // IDOK still reaches here when the button is disabled. Both edits must be non-blank and a kind
    // must be selected.
    if (!IsWindowEnabled(accept)) return;
    const auto index = SendMessageW(kind, CB_GETCURSEL, 0, 0);
    if (index < 0 || index >= static_cast<LRESULT>(kDemoTrees.size())) return;
    const OpenFormRequest request{kDemoTrees[static_cast<std::size_t>(index)].kind, TextOf(formID), TextOf(panel)};
    // The dialog is hidden before the opener runs, so the opener works with the dialog already out
    // of sight.
    ShowWindow(window, SW_HIDE);
    open(request);
  }
};

LRESULT CALLBACK OpenFormDialog::Impl::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* impl = reinterpret_cast<Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (impl == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kKind:
          if (HIWORD(wParam) == CBN_SELCHANGE) impl->KindChosen();
          return 0;
        case kFormID:
        case kPanel:
          if (HIWORD(wParam) == EN_CHANGE) impl->UpdateAcceptance();
          return 0;
        case IDOK:
          impl->Accept();
          return 0;
        case IDCANCEL:
          ShowWindow(window, SW_HIDE);
          return 0;
        default:
          break;
      }
      break;
    case WM_CLOSE:  // closing only hides: the main window keeps its dialog
      ShowWindow(window, SW_HIDE);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

OpenFormDialog::OpenFormDialog(HWND__* owner, HFONT__* font, Opener open) : impl_(std::make_unique<Impl>()) {
  impl_->open = std::move(open);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW dialogClass{};
  dialogClass.cbSize = sizeof(dialogClass);
  dialogClass.lpfnWndProc = &Impl::Procedure;
  dialogClass.hInstance = instance;
  dialogClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  dialogClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  dialogClass.lpszClassName = kDialogClass;
  RegisterClassExW(&dialogClass);  // fails harmlessly when a second main window registers it again

  RECT outer{0, 0, 300, 150};
  // Turns the 300×150 client size into the outer size of a captioned popup, so the child
  // rectangles below fit inside.
  AdjustWindowRectEx(&outer, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
  impl_->window = CreateWindowExW(WS_EX_DLGMODALFRAME, kDialogClass, L"打开表单", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
                                  0, outer.right - outer.left, outer.bottom - outer.top, owner, nullptr, instance,
                                  nullptr);
  Impl& impl = *impl_;
  impl.Child(L"STATIC", L"树的类型", SS_LEFT, 0, {10, 14, 80, 32});
  // The combo's 120-pixel height sets how far its drop-down list opens.
  impl.kind = impl.Child(L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, kKind, {90, 10, 290, 130});
  impl.Child(L"STATIC", L"表单号", SS_LEFT, 0, {10, 46, 80, 64});
  impl.formID = impl.Child(L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kFormID, {90, 42, 290, 64});
  impl.Child(L"STATIC", L"面板", SS_LEFT, 0, {10, 78, 80, 96});
  impl.panel = impl.Child(L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kPanel, {90, 74, 290, 96});
  impl.accept = impl.Child(L"BUTTON", L"打开", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, {110, 112, 196, 140});
  impl.Child(L"BUTTON", L"取消", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, {204, 112, 290, 140});
  // The list has no CBS_SORT, so each item's index equals its kDemoTrees index, which KindChosen
  // and Accept rely on.
  for (const DemoTree& tree : kDemoTrees) {
    const std::wstring item = Wide(tree.caption) + L" (" + std::to_wstring(tree.kind) + L")";
    SendMessageW(impl.kind, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  for (HWND child = GetWindow(impl.window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Impl is stored last. Messages raised while the controls were being built went to default
  // handling only.
  SetWindowLongPtrW(impl.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl_.get()));
}

OpenFormDialog::~OpenFormDialog() {
  // The dialog is owned by the main window, so destroying the owner may already have destroyed it.
  if (IsWindow(impl_->window)) {
    SetWindowLongPtrW(impl_->window, GWLP_USERDATA, 0);
    DestroyWindow(impl_->window);
  }
}

HWND__* OpenFormDialog::Handle() const { return impl_->window; }

void OpenFormDialog::Show() {
  // Selecting the first kind by message raises no CBN_SELCHANGE, so the fill and the button update
  // are called directly.
  SendMessageW(impl_->kind, CB_SETCURSEL, 0, 0);
  impl_->KindChosen();
  impl_->UpdateAcceptance();
  RECT owner{};
  GetWindowRect(GetWindow(impl_->window, GW_OWNER), &owner);
  // Shows the dialog 60 pixels right of and below the owner's top-left corner, keeping its size.
  SetWindowPos(impl_->window, HWND_TOP, owner.left + 60, owner.top + 60, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  SetFocus(impl_->formID);
}

}  // namespace corvane::win32
