#include "host/corvane/pavline_library.h"

#include <dlfcn.h>

namespace corvane {

SharedLibrary::SharedLibrary(const std::string& path) : path_(path), handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) {
    const char* reason = dlerror();
    throw LibraryError("cannot load " + path + ": " + (reason != nullptr ? reason : "unknown reason"));
  }
}

void SharedLibrary::Closer::operator()(void* handle) const noexcept { dlclose(handle); }

void* SharedLibrary::Find(const char* symbol) const { return dlsym(handle_.get(), symbol); }

PavlineLibrary::PavlineLibrary(const std::string& path)
    : library_(path),
      load_(Export("LoadPavline")),
      save_(Export("SavePavline")),
      expand_(Export("ExpandPavlineTree")),
      level_(Export("GetPavlineTreeLevel")),
      clear_(Export("ClearPavlineTreeNode")) {}

pavline::TCVFuncProc PavlineLibrary::Export(const char* name) const {
  void* address = library_.Find(name);
  if (address == nullptr) throw LibraryError(library_.Path() + " does not export " + name);
  return reinterpret_cast<pavline::TCVFuncProc>(address);
}

std::int32_t PavlineLibrary::Call(pavline::TCVFuncProc entry, const pavline::TCVFrameParam& block) {
  return entry(block.HintWinClass, block.Application, block.Screen, block.AppID, block.Value, block.Object,
               block.Text);
}

}  // namespace corvane
