/*
 * Builds the host's native main window and routes its events. The constructor registers two window
 * classes and creates the tool row, a form area, two read-only log edits and a status line. It
 * then stores Impl in the windows' user data, which both window procedures read; before that they
 * fall back to default handling. Button clicks arrive as WM_COMMAND and call the owner's tool
 * methods, a timer polls the session's logs, and presses inside the area choose the active form.
 * PlaceForm reparents form windows into the area and tracks them in Impl until UnplaceForm; Layout
 * sizes everything and finishes with PlaceForms.
 */
#include "host/corvane/win32/main_window.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "gui/forms.h"
#include "gui/widget_set.h"
#include "host/corvane/session.h"
#include "host/corvane/win32/open_form_dialog.h"
#include "host/corvane/win32/wide_text.h"
#include "host/corvane/win32/window_capture.h"
#include "host/corvane/win32/windows_api.h"
#include "widgetset/win32/win32_widget_set.h"

#include <commctrl.h>

namespace corvane::win32 {
namespace {

constexpr wchar_t kMainClass[] = L"CorvaneMain";
constexpr wchar_t kAreaClass[] = L"CorvaneFormArea";
constexpr int kFormWidth = 330;
constexpr int kFormGap = 6;
constexpr int kToolHeight = 32;
constexpr int kLogHeight = 220;
// Timer ID checked in MainProc, so only this timer polls the logs.
constexpr UINT_PTR kPollTimer = 1;

// The unnamed enumerators count on from 101: kExpand 102, kLevel 103, kClear 104, kLevelEdit 105,
// kLevelSpin 106. Layout and the constructor find the spin by kLevelSpin.
enum Command : int { kOpenForm = 100, kSave = 101, kExpand, kLevel, kClear, kLevelEdit, kLevelSpin };

// Children start at zero size; Layout gives them their places. The ID travels in the HMENU slot,
// as Win32 expects for child windows.
HWND Child(HWND parent, const wchar_t* className, const std::wstring& text, DWORD style, int id = 0) {
  return CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

struct MainWindow::Impl {
  explicit Impl(MainWindow& owner) : owner(owner) {}

  MainWindow& owner;
  HWND window = nullptr;
  HWND area = nullptr;
  HWND calls = nullptr;
  HWND transcript = nullptr;
  HWND callsLabel = nullptr;
  HWND transcriptLabel = nullptr;
  HWND status = nullptr;
  HWND level = nullptr;
  std::vector<HWND> tools;
  HFONT font = nullptr;
  HBRUSH areaBrush = nullptr;
  // Used for lookup by handle; the left-to-right order of the forms comes from placed, not from
  // this map.
  std::map<HWND, gui::TForm*> forms;  // form window -> its form, in placing order
  std::vector<HWND> placed;
  // The form window that tools act on. It may be null, and ActiveForm returns null when it isn't
  // in forms.
  HWND active = nullptr;
  std::unique_ptr<OpenFormDialog> openForm;

  static LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK AreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  void Layout();
  void PlaceForms();
  void Append(HWND edit, const std::string& text);
};

LRESULT CALLBACK MainWindow::Impl::MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before the constructor stores Impl, or after the destructor clears it,
  // get default handling only.
  auto* impl = reinterpret_cast<Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (impl == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_SIZE:
      impl->Layout();
      return 0;
    case WM_TIMER:
      // The logs are polled only for this timer and only while a session exists.
      if (Session* session = impl->owner.CurrentSession(); wParam == kPollTimer && session != nullptr)
        session->Logs().Poll();
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kOpenForm:
          impl->owner.AskToOpenForm();
          return 0;
        case kSave:
          impl->owner.SaveActiveForm();
          return 0;
        case kExpand: {
          wchar_t text[16] = {};
          // A count of 15 leaves at most 14 characters plus the terminator in the 16-character
          // buffer. The text goes unchecked to the "expand" tool, signs included.
          GetWindowTextW(impl->level, text, 15);
          impl->owner.RunOnActivePanel("expand", Utf8(text));
          return 0;
        }
        case kLevel:
          impl->owner.RunOnActivePanel("level");
          return 0;
        case kClear:
          impl->owner.RunOnActivePanel("clear");
          return 0;
        default:
          break;
      }
      break;
    case WM_CLOSE:
      // DestroyWindow leads to WM_DESTROY, whose PostQuitMessage makes GetMessageW return 0 and
      // ends RunUntilClosed.
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::Impl::AreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* impl = reinterpret_cast<Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // The area class has no background brush, so its fill comes only from here. Returning 1 tells
  // Windows the background is erased.
  if (impl != nullptr && message == WM_ERASEBKGND) {
    RECT client{};
    GetClientRect(window, &client);
    FillRect(reinterpret_cast<HDC>(wParam), &client, impl->areaBrush);
    return 1;
  }
  // A press anywhere in a form makes it the active one.
  if (impl != nullptr && message == WM_PARENTNOTIFY &&
      (LOWORD(wParam) == WM_LBUTTONDOWN || LOWORD(wParam) == WM_RBUTTONDOWN)) {
    // Casting through short keeps negative coordinates negative. WM_PARENTNOTIFY gives the point
    // in the area's client coordinates.
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    // ChildWindowFromPointEx returns the area's direct child under the point, which is the form
    // window, or the area itself when no child is there. That case leaves the active form as it
    // was.
    if (HWND form = ChildWindowFromPointEx(window, point, CWP_SKIPINVISIBLE); form != nullptr && form != window)
      impl->active = form;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void MainWindow::Impl::Layout() {
  RECT client{};
  GetClientRect(window, &client);
  int x = 4;
  for (HWND tool : tools) {
    wchar_t className[32] = {};
    GetClassNameW(tool, className, 31);
    // Traced with the created tools: two buttons at x 4 and 104, the label (40 wide) at 204, the
    // level edit (36) at 248, then buttons at 288, 388 and 488. Each step is width plus 4.
    const int width = tool == level ? 36 : std::wstring(className) == L"Static" ? 40 : 96;
    MoveWindow(tool, x, 4, width, kToolHeight - 8, TRUE);
    x += width + 4;
  }
  // Setting the buddy again after the edit has moved lets the right-aligned spin sit beside the
  // edit's new place.
  SendMessageW(GetDlgItem(window, kLevelSpin), UDM_SETBUDDY, reinterpret_cast<WPARAM>(level), 0);
  const int statusHeight = 22;
  // For a client height of 760, logTop is 760-22-220 = 518 and the area gets 486 pixels. Small
  // windows keep at least 100 pixels of area under the tools.
  const int logTop = std::max<int>(client.bottom - statusHeight - kLogHeight, kToolHeight + 100);
  MoveWindow(area, 0, kToolHeight, client.right, logTop - kToolHeight, TRUE);
  // The two logs and their labels split the width in half, with a 4-pixel gap between them.
  const int half = client.right / 2;
  MoveWindow(callsLabel, 4, logTop + 2, half - 8, 18, TRUE);
  MoveWindow(transcriptLabel, half + 4, logTop + 2, half - 8, 18, TRUE);
  MoveWindow(calls, 0, logTop + 22, half - 2, kLogHeight - 22, TRUE);
  MoveWindow(transcript, half + 2, logTop + 22, client.right - half - 2, kLogHeight - 22, TRUE);
  MoveWindow(status, 0, client.bottom - statusHeight, client.right, statusHeight, TRUE);
  PlaceForms();
}

void MainWindow::Impl::PlaceForms() {
  RECT client{};
  // Slots cycle through three columns at x 6, 342 and 678. Each form is at least 200 pixels tall.
  GetClientRect(area, &client);
  // Forms stand side by side, as wide as their design and as tall as the area.
  for (std::size_t slot = 0; slot < placed.size(); ++slot)
    MoveWindow(placed[slot], static_cast<int>(slot % 3) * (kFormWidth + kFormGap) + kFormGap, kFormGap, kFormWidth,
               std::max<int>(client.bottom - 2 * kFormGap, 200), TRUE);
}

// Multiline edits break lines only at CR LF, so each LF gets a CR. One more line break ends every
// appended entry.
void MainWindow::Impl::Append(HWND edit, const std::string& text) {
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  crlf += "\r\n";
  const int end = GetWindowTextLengthW(edit);
  // Placing an empty selection at the end and replacing it appends the text without resetting what
  // the edit already holds.
  SendMessageW(edit, EM_SETSEL, end, end);
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Wide(crlf).c_str()));
}

MainWindow::MainWindow() : impl_(std::make_unique<Impl>(*this)) {
  // Up-down and bar classes must be registered before the spin control below can be created.
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&controls);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW main{};
  main.cbSize = sizeof(main);
  main.lpfnWndProc = &Impl::MainProc;
  main.hInstance = instance;
  main.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  main.lpszClassName = kMainClass;
  RegisterClassExW(&main);
  // The area class copies the main class and changes only its procedure, background and name.
  WNDCLASSEXW area = main;
  area.lpfnWndProc = &Impl::AreaProc;
  area.hbrBackground = nullptr;
  area.lpszClassName = kAreaClass;
  RegisterClassExW(&area);

  // The frames' face, so Chinese shows as glyphs in the tools and logs too.
  impl_->font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"宋体");
  impl_->areaBrush = CreateSolidBrush(RGB(0x8C, 0x9B, 0xB0));
  impl_->window = CreateWindowExW(0, kMainClass, L"Corvane — Pavline 导航树宿主", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                  0, 0, 3 * (kFormWidth + kFormGap) + 24, 800, nullptr, nullptr, instance, nullptr);
  HWND window = impl_->window;
  impl_->tools.push_back(Child(window, L"BUTTON", L"打开表单…", BS_PUSHBUTTON, kOpenForm));
  impl_->tools.push_back(Child(window, L"BUTTON", L"保存状态", BS_PUSHBUTTON, kSave));
  impl_->tools.push_back(Child(window, L"STATIC", L"层级", SS_CENTER | SS_CENTERIMAGE));
  // Any level the export takes, a sign included (-1 collapses the whole tree): no ES_NUMBER,
  // and as many digits as are typed.
  impl_->level = Child(window, L"EDIT", L"1", WS_BORDER | ES_CENTER | ES_AUTOHSCROLL, kLevelEdit);
  impl_->tools.push_back(impl_->level);
  Child(window, UPDOWN_CLASSW, L"", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, kLevelSpin);
  // Sets the full 32-bit range, so the spin can step to negative levels as well as positive ones.
  SendMessageW(GetDlgItem(window, kLevelSpin), UDM_SETRANGE32, static_cast<WPARAM>(std::numeric_limits<std::int32_t>::min()),
               std::numeric_limits<std::int32_t>::max());
  impl_->tools.push_back(Child(window, L"BUTTON", L"展开到层级", BS_PUSHBUTTON, kExpand));
  impl_->tools.push_back(Child(window, L"BUTTON", L"最大层级", BS_PUSHBUTTON, kLevel));
  impl_->tools.push_back(Child(window, L"BUTTON", L"清除", BS_PUSHBUTTON, kClear));
  impl_->area = CreateWindowExW(0, kAreaClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, window, nullptr,
                                instance, nullptr);
  // The area gets Impl right away, so its painting and press tracking work as soon as forms
  // arrive.
  SetWindowLongPtrW(impl_->area, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl_.get()));
  impl_->callsLabel = Child(window, L"STATIC", L"模块调用", 0);
  impl_->transcriptLabel = Child(window, L"STATIC", L"命令记录", 0);
  // Without a horizontal scroll the logs wrap their long lines at the edge.
  constexpr DWORD kLogStyle = WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
  impl_->calls = Child(window, L"EDIT", L"", kLogStyle);
  impl_->transcript = Child(window, L"EDIT", L"", kLogStyle);
  impl_->status = Child(window, L"STATIC", L"就绪", SS_LEFT | SS_SUNKEN);
  // Every child made so far gets the shared font. The font lives in Impl until the destructor
  // deletes it.
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(impl_->font), FALSE);
  // The dialog calls back into OpenForm with what the user chose. It captures this, so it must not
  // outlive the window.
  impl_->openForm = std::make_unique<OpenFormDialog>(
      window, impl_->font, [this](const OpenFormRequest& request) { OpenForm(request); });
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl_.get()));
  // Layout runs here by hand, because WM_SIZE during creation reached MainProc before Impl was
  // stored.
  impl_->Layout();
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
}

MainWindow::~MainWindow() {
  // The window may already be gone after WM_CLOSE. Clearing the user data first stops MainProc
  // from posting a quit message while the object is destroyed.
  if (IsWindow(impl_->window)) {
    KillTimer(impl_->window, kPollTimer);
    SetWindowLongPtrW(impl_->window, GWLP_USERDATA, 0);
    SetWindowLongPtrW(impl_->area, GWLP_USERDATA, 0);
    DestroyWindow(impl_->window);
  }
  // The font and brush are deleted only after the windows that use them are destroyed.
  DeleteObject(impl_->font);
  DeleteObject(impl_->areaBrush);
}

HWND__* MainWindow::Handle() const { return impl_->window; }

void MainWindow::SessionChanged() {
  // Calls that the user's clicks cause show up as they happen.
  if (CurrentSession() != nullptr) {
    // Every 150 ms the log poll runs through WM_TIMER, even while the loop only waits for input.
    SetTimer(impl_->window, kPollTimer, 150, nullptr);
  } else {
    KillTimer(impl_->window, kPollTimer);
  }
}

void MainWindow::PlaceForm(gui::TForm& form, HWND__* window) {
  // A child of the area, without a frame of its own: the area is the desktop here.
  SetWindowLongPtrW(window, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  SetParent(window, impl_->area);
  impl_->forms[window] = &form;
  impl_->placed.push_back(window);
  // A newly placed form becomes the active one and takes the next slot.
  impl_->active = window;
  impl_->PlaceForms();
}

void MainWindow::UnplaceForm(HWND__* window) {
  impl_->forms.erase(window);
  impl_->placed.erase(std::remove(impl_->placed.begin(), impl_->placed.end(), window), impl_->placed.end());
  // When the active form leaves, the last placed one takes over, or none if the area is empty.
  if (impl_->active == window) impl_->active = impl_->placed.empty() ? nullptr : impl_->placed.back();
  impl_->PlaceForms();
}

bool MainWindow::Activate(const gui::TForm& form) {
  for (const auto& [window, known] : impl_->forms) {
    if (known != &form) continue;
    impl_->active = window;
    // Raises the form in z-order without moving, sizing or giving it keyboard activation. Returns
    // false when the form isn't placed here.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return true;
  }
  return false;
}

gui::TForm* MainWindow::ActiveForm() {
  const auto found = impl_->forms.find(impl_->active);
  return found == impl_->forms.end() ? nullptr : found->second;
}

void MainWindow::ShowOpenFormDialog() { impl_->openForm->Show(); }

void MainWindow::AppendModuleCall(const std::string& appID, const std::string& line) {
  impl_->Append(impl_->calls, appID + "  " + line);
}

void MainWindow::AppendTranscript(const std::string& text) {
  std::string shown = text;
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
  if (shown.empty()) return;
  impl_->Append(impl_->transcript, shown);
  // The status line shows the last line only. For "a\nb\n", trimming leaves "a\nb", and the status
  // shows "b".
  ShowStatus(shown.substr(shown.find_last_of('\n') == std::string::npos ? 0 : shown.find_last_of('\n') + 1));
}

void MainWindow::ShowStatus(const std::string& text) {
  SetWindowTextW(impl_->status, Wide(text).c_str());
}

gui::TBitmap MainWindow::Picture() { return CaptureWindow(impl_->window, /*clientArea=*/true); }

void MainWindow::RunUntilClosed() {
  MSG message;
  // GetMessageW returns 0 on WM_QUIT and -1 on error; both end the loop.
  while (IsWindow(impl_->window) && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
    // The Win32 widget set's deferred work is flushed after each dispatched message. Any other
    // widget set is skipped.
    if (auto* widgets = dynamic_cast<pvwin32::TWin32WidgetSet*>(gui::InstalledWidgetSet())) widgets->Flush();
  }
}

void PumpWindowMessages() {
  // Three rounds each drain the queue and flush, so messages a flush posts are dispatched in the
  // following round.
  for (int round = 0; round < 3; ++round) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (auto* widgets = dynamic_cast<pvwin32::TWin32WidgetSet*>(gui::InstalledWidgetSet())) widgets->Flush();
  }
}

}  // namespace corvane::win32
