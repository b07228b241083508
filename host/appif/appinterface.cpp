#include "host/appif/appinterface.h"

#include "abi/cvsharemem.h"

namespace host {
namespace {

ModuleDirectory* g_installedDirectory = nullptr;

// The library only hears "no such procedure"; the file tried and the loader's
// reason are known here, so they go to the host's diagnostics as a notice.
template <class Compose>
void NoticeUnresolved(const std::string& appID, Compose what) noexcept {
  if (CVDiagnosticsEnabled() == 0) return;
  try {
    CVReportDiagnosticAt(CV_DIAGNOSTIC_NOTICE, ("CVGetAppInterface notice: module \"" + appID + "\": " + what()).c_str());
  } catch (...) {
    // A notice that cannot be composed is left out; the lookup answers null as before.
  }
}

}  // namespace

ModuleDirectory::ModuleDirectory() = default;

ModuleDirectory::~ModuleDirectory() {
  if (g_installedDirectory == this) g_installedDirectory = nullptr;
}

void ModuleDirectory::Register(const std::string& appID, const std::string& libraryPath) {
  modules_[appID] = Module{libraryPath, nullptr};
}

void ModuleDirectory::Forget(const std::string& appID) { modules_.erase(appID); }

void* ModuleDirectory::Resolve(const char* appID, const char* procName) noexcept {
  if (appID == nullptr || procName == nullptr) return nullptr;
  auto found = modules_.find(appID);
  if (found == modules_.end()) return nullptr;
  Module& module = found->second;
  try {
    if (!module.library) module.library = std::make_unique<SharedLibrary>(module.path);
  } catch (const std::exception& error) {
    // "cannot load PATH: the loader's reason"
    NoticeUnresolved(found->first, [&] { return std::string(error.what()); });
    return nullptr;  // a module that cannot be loaded answers nothing
  }
  void* procedure = module.library->Find(procName);
  if (procedure == nullptr)
    NoticeUnresolved(found->first, [&] { return module.path + " is loaded but exports no \"" + procName + "\""; });
  return procedure;
}

void ModuleDirectory::Install(ModuleDirectory* directory) noexcept { g_installedDirectory = directory; }

ModuleDirectory* ModuleDirectory::Installed() noexcept { return g_installedDirectory; }

}  // namespace host

extern "C" void* PV_STDCALL CVGetAppInterface(const char* appID, const char* procName, std::int32_t selector) {
  host::ModuleDirectory* directory = host::ModuleDirectory::Installed();
  if (directory == nullptr) return nullptr;
  void* procedure = directory->Resolve(appID, procName);
  try {
    directory->Record({appID == nullptr, appID != nullptr ? appID : "", procName != nullptr ? procName : "",
                       selector, procedure != nullptr});
  } catch (...) {
    // Losing a log entry must not lose the lookup itself.
  }
  return procedure;
}
