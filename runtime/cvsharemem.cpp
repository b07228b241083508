/*
 * Exposes the runtime to other modules through C entry points: shared-heap allocation in counted
 * and uncounted forms, a registry of live object addresses, a stored widget-set pointer,
 * host-interface call counters, a text journal and diagnostics callbacks. The registry and the
 * journal each have their own lock, held for the whole of every call on them. The pointer,
 * counters and callbacks are atomics. Host-interface calls also append to the journal, so it
 * records their order among other events.
 */
#include "abi/cvsharemem.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "runtime/object_registry.h"
#include "runtime/shared_heap.h"
#include "runtime/spin_lock.h"

namespace {

// Pairs the registry with its lock, since TObjectRegistry is not synchronised; every call below
// takes the lock before touching objects.
struct Registry {
  cvruntime::TSpinLock lock;
  cvruntime::TObjectRegistry objects;
};

// Constructed on first use and never destroyed: components of other modules may
// unregister during process exit, after this library's static destructors ran.
Registry& registry() {
  static Registry* instance = new Registry;
  return *instance;
}

struct Journal {
  std::mutex lock;
  std::string text;
};

// Built and kept like the registry, so appends during process exit still find it.
Journal& journal() {
  static Journal* instance = new Journal;
  return *instance;
}

std::atomic<void*> g_widgetSet{nullptr};
// One callback at a time: a line callback hears failures, a severity callback
// hears everything.
std::atomic<TCVDiagnosticsProc> g_diagnostics{nullptr};
std::atomic<TCVSeverityDiagnosticsProc> g_severityDiagnostics{nullptr};

std::atomic<int> g_hostInterfaceInits{0};
std::atomic<int> g_hostInterfaceUninits{0};

}  // namespace

extern "C" {

// Counted blocks add their class size, or their exact size above 256 bytes, to the live totals, so
// each must be released through CVShareFree and an uncounted one through CVObjectFree.
void* CVShareAlloc(size_t size) { return cvruntime::SharedHeapAllocate(size, cvruntime::kCounted); }
void CVShareFree(void* block) { cvruntime::SharedHeapRelease(block, cvruntime::kCounted); }
void* CVObjectAlloc(size_t size) { return cvruntime::SharedHeapAllocate(size, cvruntime::kUncounted); }
void CVObjectFree(void* block) { cvruntime::SharedHeapRelease(block, cvruntime::kUncounted); }
size_t CVShareLiveBlocks(void) { return cvruntime::SharedHeapLiveBlocks(); }
size_t CVShareLiveBytes(void) { return cvruntime::SharedHeapLiveBytes(); }

void CVRegisterObject(const void* object) {
  if (object == nullptr) return;
  std::lock_guard guard(registry().lock);
  registry().objects.Insert(object);
}

void CVUnregisterObject(const void* object) {
  if (object == nullptr) return;
  std::lock_guard guard(registry().lock);
  registry().objects.Erase(object);
}

// Takes the lock once for the whole batch, not once per address.
void CVUnregisterObjects(const void* const* objects, size_t count) {
  if (objects == nullptr || count == 0) return;
  std::lock_guard guard(registry().lock);
  for (size_t index = 0; index < count; ++index) registry().objects.Erase(objects[index]);
}

int CVIsLiveObject(const void* object) {
  if (object == nullptr) return 0;
  std::lock_guard guard(registry().lock);
  return registry().objects.Contains(object) ? 1 : 0;
}

size_t CVLiveObjectCount(void) {
  std::lock_guard guard(registry().lock);
  return registry().objects.Size();
}

void CVSetWidgetSet(void* widgetSet) { g_widgetSet.store(widgetSet); }
void* CVGetWidgetSet(void) { return g_widgetSet.load(); }

void CVHostInterfaceInitialize(void) {
  g_hostInterfaceInits.fetch_add(1);
  CVJournalAppend("host-interface:initialize");
}

void CVHostInterfaceUninitialize(void) {
  g_hostInterfaceUninits.fetch_add(1);
  CVJournalAppend("host-interface:uninitialize");
}

int CVHostInterfaceInitCount(void) { return g_hostInterfaceInits.load(); }
int CVHostInterfaceUninitCount(void) { return g_hostInterfaceUninits.load(); }

void CVJournalAppend(const char* event) {
  if (event == nullptr) return;
  std::lock_guard guard(journal().lock);
  journal().text.append(event).push_back('\n');
}

// Returns the journal's full length whatever is copied, so a null buffer or zero capacity just
// asks for the size; with capacity 4 and a 10-character journal, 3 characters and a terminator are
// copied and 10 is returned, telling the caller to retry with 11.
size_t CVJournalRead(char* buffer, size_t capacity) {
  std::lock_guard guard(journal().lock);
  const std::string& text = journal().text;
  if (capacity > 0 && buffer != nullptr) {
    const size_t copied = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
  }
  return text.size();
}

void CVJournalClear(void) {
  std::lock_guard guard(journal().lock);
  journal().text.clear();
}

// Clearing the other callback first keeps only one installed, so a report reaches at most one of
// them.
void CVSetDiagnostics(TCVDiagnosticsProc proc) {
  g_severityDiagnostics.store(nullptr);
  g_diagnostics.store(proc);
}

void CVSetSeverityDiagnostics(TCVSeverityDiagnosticsProc proc) {
  g_diagnostics.store(nullptr);
  g_severityDiagnostics.store(proc);
}

int CVDiagnosticsEnabled(void) {
  return g_diagnostics.load() != nullptr || g_severityDiagnostics.load() != nullptr ? 1 : 0;
}

void CVReportDiagnostic(const char* line) { CVReportDiagnosticAt(CV_DIAGNOSTIC_FAILURE, line); }

void CVReportDiagnosticAt(int severity, const char* line) {
  if (line == nullptr) return;
  if (const TCVSeverityDiagnosticsProc proc = g_severityDiagnostics.load()) {
    proc(severity, line);
  } else if (const TCVDiagnosticsProc plain = g_diagnostics.load(); plain != nullptr && severity == CV_DIAGNOSTIC_FAILURE) {
    plain(line);
  }
}

}  // extern "C"
