#include "hostcall/host_interface.h"

#include <optional>
#include <string>

#include "abi/cvsharemem.h"
#include "hostcall/diagnostics.h"
#include "hostcall/module_pins.h"
#include "support/catch_all.h"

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

namespace {

// The call itself: the host's lookup, keeping the module loaded, the module's
// procedure and its answer.  `call` names it in a cause.
template <class NameTheCall>
support::TError CallModule(const TCVFrameParam& block, const char* procName, const NameTheCall& call) {
  const std::string appID = TextOrEmpty(block.AppID);
  const TCVGetAppInterfaceProc lookup = g_hostPlatform.appInterface;
  void* procedure = lookup != nullptr ? lookup(appID.empty() ? nullptr : appID.c_str(), procName, 1) : nullptr;
  if (procedure == nullptr) {
    // The host has nothing to call: not a failure, by the contract, but
    // whatever the module would have done (fill the tree, run the pick)
    // does not happen.
    Notice([&] { return call() + ": the host supplies no such procedure (CVGetAppInterface answered null), so nothing was called"; });
    return support::TError::Success();
  }
  // What the module adds runs its code until the tree is cleared: it stays loaded.
  if (std::string pinError; !KeepModuleLoaded(procedure, pinError))
    Notice([&] { return call() + ": its library cannot be kept loaded (" + pinError + "); a host that frees it first leaves its nodes without their code"; });
  const auto moduleProc = reinterpret_cast<TCVFuncProc>(procedure);
  const std::int32_t answer = CallWithBlock(moduleProc, block);
  if (answer != 1) return support::TError(call() + " answered " + std::to_string(answer) + ", not 1");
  return support::TError::Success();
}

}  // namespace

support::TError CallAppFuncProc(const TCVFrameParam& record, const char* procName) {
  const TCVFrameParam block = record;
  // How the cause names the call: the module and what slot 6 asked of it.
  const auto call = [&] {
    return "module " + Quoted(TextOrEmpty(block.AppID)) + " (" + TextOrEmpty(procName) + ", slot 6 " +
           QuotedOrNull(block.Text) + ")";
  };
  // The host's lookup and the module's procedure may raise anything.
  std::optional<support::TError> result;  // none when the call raised
  std::string raised;
  const bool ended =
      support::CatchAll([&] { result.emplace(CallModule(block, procName, call)); },
                        [&](std::string_view cause) { raised = call() + " raised: " + std::string(cause); });
  if (ended) return std::move(*result);
  return support::TError(raised.empty() ? std::string("a module raised an exception") : std::move(raised));
}

TCVFrameParam MakeNodeCallRecord(const char* appID, std::int32_t param, void* node, const char* command) {
  return MakeFrameParam({CVGetHintWinClass(), CVGetApplication(), CVGetScreen()}, TextOrEmpty(appID), param, node,
                        command);
}

}  // namespace pavline
