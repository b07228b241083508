#include "host/appif/shared_library.h"

#include <dlfcn.h>

namespace host {

SharedLibrary::SharedLibrary(std::string path)
    : path_(std::move(path)), handle_(dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) {
    const char* reason = dlerror();
    throw LibraryError("cannot load " + path_ + ": " + (reason != nullptr ? reason : "unknown reason"));
  }
}

void SharedLibrary::Closer::operator()(void* handle) const noexcept { dlclose(handle); }

void* SharedLibrary::Find(const char* symbol) const {
  return handle_ != nullptr ? dlsym(handle_.get(), symbol) : nullptr;
}

}  // namespace host
