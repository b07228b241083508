#include "boundary/host_interface.h"

#include <string>

#include "abi/cvsharemem.h"

namespace pavline {

void HostInterfaceInitialize() { CVHostInterfaceInitialize(); }

void HostInterfaceUninitialize() { CVHostInterfaceUninitialize(); }

bool CallAppFuncProc(const TCVFrameParam& record, const char* procName) noexcept {
  const TCVFrameParam block = record;
  bool result = false;
  try {
    const std::string appID = TextOrEmpty(block.AppID);
    void* procedure = CVGetAppInterface(appID.empty() ? nullptr : appID.c_str(), procName, 1);
    if (procedure == nullptr) {
      result = true;  // the host has nothing to call: not a failure
    } else {
      const auto moduleProc = reinterpret_cast<TCVFuncProc>(procedure);
      result = CallWithBlock(moduleProc, block) == 1;
    }
  } catch (...) {
    result = false;
  }
  return result;
}

TCVFrameParam MakeNodeCallRecord(const char* appID, std::int32_t param, void* node, const char* command) {
  return MakeFrameParam({CVGetHintWinClass(), CVGetApplication(), CVGetScreen()}, TextOrEmpty(appID), param, node,
                        command);
}

}  // namespace pavline
