/*
 * Counts, by kind, the messages sent to tree-view windows of the calling thread and the
 * notifications such windows send, with each kind's own time. Two thread hooks, one before and one
 * after each window procedure, find the single running census through a global and call Enter and
 * Leave. Enter tallies a count and pushes a frame; Leave pops the matching frame and charges its
 * span less the time of counted messages nested inside it.
 */
#include "bench/win32/message_census.h"

#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <iterator>
#include <stdexcept>

namespace pvbench {
namespace {

// A hook procedure gets no pointer of its own: the census under way.
TMessageCensus* running = nullptr;

LONGLONG Ticks() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

bool IsTreeControl(HWND window) {
  wchar_t name[32] = {};
  return window != nullptr && GetClassNameW(window, name, 32) > 0 && std::wcscmp(name, WC_TREEVIEWW) == 0;
}

// Each listed identifier becomes a case that returns its own spelling, so a tally's key is the
// constant's name.
#define PAVLINE_NAMED(id) \
  case id:                \
    return #id;

std::string MessageName(UINT message) {
  switch (message) {
    PAVLINE_NAMED(TVM_INSERTITEMW)
    PAVLINE_NAMED(TVM_DELETEITEM)
    PAVLINE_NAMED(TVM_EXPAND)
    PAVLINE_NAMED(TVM_GETITEMRECT)
    PAVLINE_NAMED(TVM_GETCOUNT)
    PAVLINE_NAMED(TVM_SETINDENT)
    PAVLINE_NAMED(TVM_SETIMAGELIST)
    PAVLINE_NAMED(TVM_GETNEXTITEM)
    PAVLINE_NAMED(TVM_SELECTITEM)
    PAVLINE_NAMED(TVM_GETITEMW)
    PAVLINE_NAMED(TVM_SETITEMW)
    PAVLINE_NAMED(TVM_HITTEST)
    PAVLINE_NAMED(TVM_ENSUREVISIBLE)
    PAVLINE_NAMED(TVM_GETITEMHEIGHT)
    PAVLINE_NAMED(TVM_SETBKCOLOR)
    PAVLINE_NAMED(TVM_SETTEXTCOLOR)
    PAVLINE_NAMED(TVM_GETITEMSTATE)
    PAVLINE_NAMED(WM_SETREDRAW)
    PAVLINE_NAMED(WM_SETFONT)
    PAVLINE_NAMED(WM_GETFONT)
    PAVLINE_NAMED(WM_PAINT)
    PAVLINE_NAMED(WM_NCPAINT)
    PAVLINE_NAMED(WM_ERASEBKGND)
    PAVLINE_NAMED(WM_PRINT)
    PAVLINE_NAMED(WM_PRINTCLIENT)
    PAVLINE_NAMED(WM_WINDOWPOSCHANGING)
    PAVLINE_NAMED(WM_WINDOWPOSCHANGED)
    PAVLINE_NAMED(WM_NCCALCSIZE)
    PAVLINE_NAMED(WM_SIZE)
    PAVLINE_NAMED(WM_MOVE)
    PAVLINE_NAMED(WM_SHOWWINDOW)
    PAVLINE_NAMED(WM_STYLECHANGING)
    PAVLINE_NAMED(WM_STYLECHANGED)
    PAVLINE_NAMED(WM_NCCREATE)
    PAVLINE_NAMED(WM_CREATE)
    PAVLINE_NAMED(WM_DESTROY)
    PAVLINE_NAMED(WM_NCDESTROY)
    PAVLINE_NAMED(WM_NOTIFYFORMAT)
    PAVLINE_NAMED(WM_GETOBJECT)
    PAVLINE_NAMED(WM_CHILDACTIVATE)
    PAVLINE_NAMED(WM_PARENTNOTIFY)
    PAVLINE_NAMED(WM_THEMECHANGED)
    default:
      break;
  }
  // A registered message goes by its registered name.
  wchar_t name[128] = {};
  // Registered window messages share their number range and atom table with clipboard formats, so
  // this call returns the registered string; each non-ASCII character becomes '?'.
  if (message >= 0xC000 && GetClipboardFormatNameW(message, name, 128) > 0) {
    std::string narrow;
    for (const wchar_t* c = name; *c != 0; ++c) narrow += static_cast<char>(*c < 0x80 ? *c : '?');
    return narrow;
  }
  // Any other message goes by number: 0x0123 gives "WM_0x0123".
  char hex[16];
  std::snprintf(hex, sizeof hex, "WM_0x%04X", message);
  return hex;
}

std::string NotificationName(UINT code) {
  switch (code) {
    PAVLINE_NAMED(TVN_ITEMEXPANDINGW)
    PAVLINE_NAMED(TVN_ITEMEXPANDEDW)
    PAVLINE_NAMED(TVN_DELETEITEMW)
    PAVLINE_NAMED(TVN_SELCHANGINGW)
    PAVLINE_NAMED(TVN_SELCHANGEDW)
    PAVLINE_NAMED(TVN_GETDISPINFOW)
    PAVLINE_NAMED(NM_CUSTOMDRAW)
    default:
      break;
  }
  // Unlisted codes go by their signed value, so a code of 0xFFFFFFFF reads "-1".
  return std::to_string(static_cast<int>(code));
}

#undef PAVLINE_NAMED

}  // namespace

TMessageCensus::TMessageCensus() {
  // A second census would overwrite the single hook target, so it is refused.
  if (running != nullptr) throw std::logic_error("one message census at a time");
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  secondsPerTick_ = 1.0 / static_cast<double>(frequency.QuadPart);
  // Set before the hooks so the first hooked message already finds its census; if either hook
  // fails, the one that was set is removed and this is cleared before throwing.
  running = this;
  before_ = SetWindowsHookExW(WH_CALLWNDPROC, &BeforeSend, nullptr, GetCurrentThreadId());
  after_ = SetWindowsHookExW(WH_CALLWNDPROCRET, &AfterSend, nullptr, GetCurrentThreadId());
  if (before_ == nullptr || after_ == nullptr) {
    if (before_ != nullptr) UnhookWindowsHookEx(before_);
    if (after_ != nullptr) UnhookWindowsHookEx(after_);
    running = nullptr;
    throw std::runtime_error("the message hooks could not be set");
  }
  // The clock starts after the hooks are set, so their setup is not in ElapsedSeconds.
  started_ = Ticks();
}

TMessageCensus::~TMessageCensus() {
  UnhookWindowsHookEx(after_);
  UnhookWindowsHookEx(before_);
  running = nullptr;
}

double TMessageCensus::ElapsedSeconds() const { return static_cast<double>(Ticks() - started_) * secondsPerTick_; }

LRESULT CALLBACK TMessageCensus::BeforeSend(int code, WPARAM wParam, LPARAM lParam) {
  // Only HC_ACTION carries a message to record; every call is passed on to the next hook.
  if (code == HC_ACTION && running != nullptr) {
    const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    running->Enter(sent.hwnd, sent.message, sent.wParam, sent.lParam);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK TMessageCensus::AfterSend(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && running != nullptr) {
    const auto& done = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    running->Leave(done.hwnd, done.message, done.lParam);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void TMessageCensus::Enter(HWND window, UINT message, WPARAM, LPARAM lParam) {
  std::string kind;
  // A notification goes to the parent, so it counts when its sender is a tree; any other message
  // counts only when its target is one.
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || !IsTreeControl(header->hwndFrom)) return;
    kind = "notify " + NotificationName(header->code);
  } else {
    if (!IsTreeControl(window)) return;
    kind = MessageName(message);
  }
  // The count rises on entry, so a message whose end is never seen is still counted.
  ++tallies_[kind].count;
  open_.push_back({window, message, lParam, std::move(kind), Ticks(), 0});
}

void TMessageCensus::Leave(HWND window, UINT message, LPARAM lParam) {
  // An end with no matching frame, such as one for a window that is no tree, changes nothing.
  const LONGLONG now = Ticks();
  // The innermost counted message with these arguments ends; a frame whose
  // end was never reported goes with it.
  for (auto frame = open_.rbegin(); frame != open_.rend(); ++frame) {
    if (frame->window != window || frame->message != message || frame->lParam != lParam) continue;
    // Own time is the span less nested time: 10 ticks with 4 nested gives 6.
    const LONGLONG whole = now - frame->start;
    tallies_[frame->kind].ownSeconds += static_cast<double>(whole - frame->nested) * secondsPerTick_;
    // The base of the next reverse iterator points at this frame, so this erases it and every
    // frame above it.
    open_.erase(std::next(frame).base(), open_.end());
    // The enclosing frame takes this span as nested time, so it does not count it as its own.
    if (!open_.empty()) open_.back().nested += whole;
    return;
  }
}

}  // namespace pvbench
