// The five entry points the host calls.  Each checks the objects the host hands
// over, installs the host's GUI objects, and turns every outcome into a small
// integer: no failure ever reaches the host.
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "hostcall/diagnostics.h"
#include "hostcall/library_lock.h"
#include "boundary/host_environment.h"
#include "abi/export.h"
#include "abi/records.h"
#include "gui/application.h"
#include "gui/component.h"
#include "gui/control.h"
#include "gui/widget_set.h"
#include "data/form_id.h"
#include "manager/tree_operations.h"
#include "manager/untPV_FrameTree.h"
#include "support/catch_all.h"
#include "support/expected.h"

#define PV_EXPORT extern "C" PV_DLL_EXPORT

namespace pavline {
namespace {

constexpr const char* kManagerName = "FrameTreeManage";
constexpr std::int32_t kFailed = -1;

// The single manager, once this library created it.
TFrameTreeManage* g_manager = nullptr;

// The slot's object as a T, or null with the cause noted.
template <class T>
bool SlotHolds(const void* object, int slot, const char* what) {
  if (gui::LiveAs<T>(object) != nullptr) return true;
  NoteFailure([&] { return "slot " + std::to_string(slot) + " holds " + PointerText(object) + ", which is no live " + what; });
  return false;
}

// The host's objects must be live components of the expected classes before
// anything is installed or created: a stale or foreign pointer changes nothing.
bool HostObjectsAreLive(const TCVFrameParam& block) {
  return SlotHolds<gui::TApplication>(block.Application, 1, "application object") &&
         SlotHolds<gui::TScreen>(block.Screen, 2, "screen object") &&
         SlotHolds<gui::TControl>(block.Object, 5, "control");
}

// The manager under the host's application object, created on first need.
// A component of that name that this library did not create is not ours to use.
support::TExpected<TFrameTreeManage*> FindOrCreateManager() {
  gui::TApplication* application = gui::Application();
  gui::TComponent* existing = application->FindComponent(kManagerName);
  if (existing == nullptr) {
    auto* manager = new TFrameTreeManage(application);
    g_manager = manager;
    manager->SetName(kManagerName);
    return manager;
  }
  // Only the library creates managers, so a component of that name is ours when
  // it is of the manager's class (another host application object may hold the
  // one created last); anything else under that name is not.
  auto* manager = g_manager != nullptr ? dynamic_cast<TFrameTreeManage*>(existing) : nullptr;
  if (manager == nullptr)
    return support::TError("the application's component \"FrameTreeManage\" is not a manager this library created");
  return manager;
}

// A windowed widget set's windows belong to one thread; a call from another
// would touch them behind that thread's back (and wait for the library while
// that thread holds it), so it changes nothing.
bool OnTheWindowsThread() {
  const gui::IWidgetSet* widgets = gui::InstalledWidgetSet();
  if (widgets == nullptr || widgets->CallingThreadOwnsPresentations()) return true;
  NoteFailure("called on a thread that does not own the windows of the installed widget set; "
              "call the library on the thread that created them");
  return false;
}

// Every export: one at a time in the process, the host's objects checked and
// installed, every failure (answered or raised) turned into -1, and its cause
// reported when the host asked for diagnostics.
template <class Operation>
  requires std::is_invocable_r_v<support::TExpected<std::int32_t>, Operation&, const TCVFrameParam&>
std::int32_t GuardedExport(const char* name, const TCVFrameParam& block, Operation operation) noexcept {
  TDiagnosticScope diagnostics(name);
  std::int32_t result = kFailed;
  const bool ended = support::CatchAll(
      [&] {
        if (!OnTheWindowsThread()) return;
        const auto libraryLock = LockLibrary();
        if (!HostObjectsAreLive(block)) return;
        InstallHostObjects(block);
        support::TExpected<std::int32_t> answer = operation(block);
        if (answer)
          result = *answer;
        else
          NoteError(answer.TakeError());
      },
      [](std::string_view cause) { NoteFailure(cause); });
  if (!ended) result = kFailed;
  if (result == kFailed) diagnostics.ReportFailure("answered -1");
  return result;
}

// Opening and saving take a form ID in slot 6, parsed here once: only decimal
// digits pass, before the manager or anything else is created and before any
// statement is sent; the manager gets the parsed ID, never the slot's text.
std::int32_t ManagerExport(const char* name, const TCVFrameParam& block,
                           support::TError (TFrameTreeManage::*operation)(const TCVFrameParam&, const TFormID&)) {
  return GuardedExport(name, block, [operation](const TCVFrameParam& installed) -> support::TExpected<std::int32_t> {
    const std::optional<TFormID> formID = TFormID::Parse(TextOrEmpty(installed.Text));
    if (!formID) return support::TError("the form ID " + QuotedOrNull(installed.Text) + " is not a decimal number");
    support::TExpected<TFrameTreeManage*> manager = FindOrCreateManager();
    if (!manager) return manager.TakeError();
    if (support::TError error = ((*manager)->*operation)(installed, *formID)) return error;
    return 0;
  });
}

TCVFrameParam MakeBlock(void* hintWinClass, void* application, void* screen, const char* appID, TSlotInt value,
                        void* object, const char* text) {
  return TCVFrameParam{hintWinClass, application, screen, appID, value, object, text};
}

}  // namespace
}  // namespace pavline

using pavline::TSlotInt;

PV_EXPORT std::int32_t PV_STDCALL LoadPavline(void* hintWinClass, void* application, void* screen,
                                              const char* appID, TSlotInt kind, void* panel, const char* formID) {
  const auto block = pavline::MakeBlock(hintWinClass, application, screen, appID, kind, panel, formID);
  return pavline::ManagerExport("LoadPavline", block, &pavline::TFrameTreeManage::LoadFrame);
}

PV_EXPORT std::int32_t PV_STDCALL SavePavline(void* hintWinClass, void* application, void* screen,
                                              const char* appID, TSlotInt value, void* panel, const char* formID) {
  const auto block = pavline::MakeBlock(hintWinClass, application, screen, appID, value, panel, formID);
  return pavline::ManagerExport("SavePavline", block, &pavline::TFrameTreeManage::SaveTreeState);
}

PV_EXPORT std::int32_t PV_STDCALL ExpandPavlineTree(void* hintWinClass, void* application, void* screen,
                                                    const char* appID, TSlotInt value, void* control,
                                                    const char* level) {
  const auto block = pavline::MakeBlock(hintWinClass, application, screen, appID, value, control, level);
  return pavline::GuardedExport("ExpandPavlineTree", block, pavline::ExpandFrameTree);
}

PV_EXPORT std::int32_t PV_STDCALL GetPavlineTreeLevel(void* hintWinClass, void* application, void* screen,
                                                      const char* appID, TSlotInt value, void* control,
                                                      const char* text) {
  const auto block = pavline::MakeBlock(hintWinClass, application, screen, appID, value, control, text);
  return pavline::GuardedExport("GetPavlineTreeLevel", block, pavline::GetFrameTreeLevel);
}

PV_EXPORT std::int32_t PV_STDCALL ClearPavlineTreeNode(void* hintWinClass, void* application, void* screen,
                                                       const char* appID, TSlotInt value, void* control,
                                                       const char* text) {
  const auto block = pavline::MakeBlock(hintWinClass, application, screen, appID, value, control, text);
  return pavline::GuardedExport("ClearPavlineTreeNode", block, pavline::ClearFrameTree);
}
