// Facts about the running process that the host, the tests and the benchmarks need.
#pragma once

#include <cstddef>
#include <filesystem>

namespace os {

// The full path of the process's executable.
std::filesystem::path ExecutablePath();
int CurrentProcessId() noexcept;
// `path` as the system under the process names it: under Wine the Unix path
// of the file (what a Linux library that Wine hands a call to, such as an ODBC
// driver, opens); elsewhere `path` itself.
std::filesystem::path SystemPath(const std::filesystem::path& path);
// The process's resident memory (the working set on Windows) in bytes; 0 when
// the system does not tell.
std::size_t ResidentBytes() noexcept;

}  // namespace os
