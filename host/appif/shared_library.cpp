/*
 * Opens the library in the constructor, turning a loader failure into LibraryError with the
 * loader's reason; the Closer unloads it when the handle is reset or destroyed.
 */
#include "host/appif/shared_library.h"

#include "os/library.h"

namespace host {

SharedLibrary::SharedLibrary(std::string path) : path_(std::move(path)) {
  std::string reason;
  handle_.reset(os::OpenLibrary(path_, reason));
  if (!handle_) throw LibraryError("cannot load " + path_ + ": " + reason);
}

void SharedLibrary::Closer::operator()(void* handle) const noexcept { os::CloseLibrary(handle); }

void* SharedLibrary::Find(const char* symbol) const { return os::FindLibrarySymbol(handle_.get(), symbol); }

}  // namespace host
