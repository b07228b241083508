#include "host/appif/appinterface.h"

namespace host {
namespace {

ModuleDirectory* g_installedDirectory = nullptr;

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
  } catch (const std::exception&) {
    return nullptr;  // a module that cannot be loaded answers nothing
  }
  return module.library->Find(procName);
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
