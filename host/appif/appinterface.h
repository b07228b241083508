// The host side of application-module lookup: an application ID names a module
// library, and CVGetAppInterface answers a named procedure of it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <vector>

#include "abi/cvappinterface.h"
#include "host/appif/shared_library.h"

namespace host {

// Application ID -> module library path; libraries are loaded on first use and
// stay loaded until the directory is destroyed.
class ModuleDirectory {
 public:
  ModuleDirectory();
  ~ModuleDirectory();
  ModuleDirectory(const ModuleDirectory&) = delete;
  ModuleDirectory& operator=(const ModuleDirectory&) = delete;

  // One lookup as CVGetAppInterface received it.
  struct Lookup {
    bool appIDIsNull = false;
    std::string appID;
    std::string procName;
    std::int32_t selector = 0;
    bool answered = false;
  };

  void Register(const std::string& appID, const std::string& libraryPath);
  void Forget(const std::string& appID);
  // Null when nothing answers; never throws.
  void* Resolve(const char* appID, const char* procName) noexcept;

  // The directory that CVGetAppInterface consults (none: every lookup is null).
  static void Install(ModuleDirectory* directory) noexcept;
  static ModuleDirectory* Installed() noexcept;

  // Every lookup made through CVGetAppInterface while this directory was installed.
  const std::vector<Lookup>& Lookups() const noexcept { return lookups_; }
  void ClearLookups() noexcept { lookups_.clear(); }
  void Record(Lookup lookup) { lookups_.push_back(std::move(lookup)); }

 private:
  struct Module {
    std::string path;
    std::unique_ptr<SharedLibrary> library;  // loaded on first use
  };
  std::map<std::string, Module> modules_;
  std::vector<Lookup> lookups_;
};

}  // namespace host
