// Dynamic loading: a library opened by path and the addresses of its symbols.
#pragma once

#include <string>

namespace os {

// Loads the library at `path` (UTF-8) with every import bound now; null on failure,
// with the loader's reason in `error`.
void* OpenLibrary(const std::string& path, std::string& error) noexcept;
// The address of the exported `symbol`, or null.
void* FindLibrarySymbol(void* library, const char* symbol) noexcept;
void CloseLibrary(void* library) noexcept;

// Keeps the library whose code holds `address` loaded until the process ends,
// whatever its other users do (a later CloseLibrary no longer unloads it).
// False, with the reason in `error`, when no loaded library holds the address.
// The executable itself is never unloaded, so an address there is kept as is.
bool PinLibraryContaining(const void* address, std::string& error) noexcept;
// Whether a library loaded in the process holds `address`.
bool LibraryHoldsAddress(const void* address) noexcept;

}  // namespace os
