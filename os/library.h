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

}  // namespace os
