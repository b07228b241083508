/*
 * Keeps the platform's hooks for the library's lifetime and calls into host modules through their
 * app-interface lookup. HostInterfaceInitialize copies the hooks and runs the initialiser.
 * HostInterfaceUninitialize runs its counterpart and clears them, so CallAppFuncProc finds no
 * lookup outside that window. CallAppFuncProc lets no exception out: a missing procedure counts as
 * success, and any answer other than 1 or any exception counts as failure.
 */
#include "boundary/host_interface.h"

#include <string>

#include "abi/cvsharemem.h"
#include "boundary/diagnostics.h"

namespace pavline {

namespace {

THostPlatform g_hostPlatform;

}  // namespace

void HostInterfaceInitialize(const THostPlatform& platform) {
  g_hostPlatform = platform;
  if (g_hostPlatform.oleInitialize != nullptr) g_hostPlatform.oleInitialize();
}

void HostInterfaceUninitialize() {
  if (g_hostPlatform.oleUninitialize != nullptr) g_hostPlatform.oleUninitialize();
  g_hostPlatform = {};
}

bool CallAppFuncProc(const TCVFrameParam& record, const char* procName) noexcept {
  const TCVFrameParam block = record;
  // How the cause names the call: the module and what slot 6 asked of it.
  const auto call = [&] {
    return "module " + Quoted(TextOrEmpty(block.AppID)) + " (" + TextOrEmpty(procName) + ", slot 6 " +
           QuotedOrNull(block.Text) + ")";
  };
  bool result = false;
  try {
    const std::string appID = TextOrEmpty(block.AppID);
    const TCVGetAppInterfaceProc lookup = g_hostPlatform.appInterface;
    // An empty module ID is passed to the lookup as null. A missing lookup hook yields no
    // procedure, which the next branch treats as success.
    void* procedure = lookup != nullptr ? lookup(appID.empty() ? nullptr : appID.c_str(), procName, 1) : nullptr;
    if (procedure == nullptr) {
      result = true;  // the host has nothing to call: not a failure
    } else {
      const auto moduleProc = reinterpret_cast<TCVFuncProc>(procedure);
      const std::int32_t answer = CallWithBlock(moduleProc, block);
      result = answer == 1;
      if (!result) NoteFailure([&] { return call() + " answered " + std::to_string(answer) + ", not 1"; });
    }
  } catch (...) {
    // The cause text is only built when diagnostics are wanted; otherwise an empty string goes
    // with the exception.
    NoteCurrentException(DiagnosticsWanted() ? call() + " raised" : std::string());
    result = false;
  }
  return result;
}

TCVFrameParam MakeNodeCallRecord(const char* appID, std::int32_t param, void* node, const char* command) {
  return MakeFrameParam({CVGetHintWinClass(), CVGetApplication(), CVGetScreen()}, TextOrEmpty(appID), param, node,
                        command);
}

}  // namespace pavline
