// A shared library opened for the life of the object: the host's modules, the
// plug-in library itself, and whatever else a host process loads by path.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace host {

class LibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SharedLibrary {
 public:
  // Throws LibraryError with the loader's message when it cannot be loaded.
  explicit SharedLibrary(std::string path);

  const std::string& Path() const { return path_; }
  void* Handle() const { return handle_.get(); }
  // The address of the symbol, or null.
  void* Find(const char* symbol) const;
  // The symbol as a `T`; throws LibraryError when it is missing.
  template <class T>
  T Symbol(const char* symbol) const {
    void* address = Find(symbol);
    if (address == nullptr) throw LibraryError(path_ + " does not export " + symbol);
    return reinterpret_cast<T>(address);
  }
  // Unloads the library now instead of at destruction.
  void Close() noexcept { handle_.reset(); }

 private:
  struct Closer {
    void operator()(void* handle) const noexcept;
  };
  std::string path_;
  std::unique_ptr<void, Closer> handle_;
};

}  // namespace host
