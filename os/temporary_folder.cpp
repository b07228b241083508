/*
 * Makes a new folder under the system's temporary folder, named from the prefix, this process's id
 * and a random number. It tries up to 100 names before it throws. The destructor removes the
 * folder with its contents unless Release took the path first.
 */
#include "os/temporary_folder.h"

#include <cstdint>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "os/process.h"

namespace os {

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device entropy;
  // random_device answers 32 bits at a time, so two draws are combined into one 64-bit seed.
  std::mt19937_64 names((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
  // create_directory answers false for a folder that exists already, so two
  // processes never share one.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = base / (std::string(prefix) + "_" +
                                                    std::to_string(CurrentProcessId()) + "_" +
                                                    std::to_string(names() % 1'000'000'000));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::filesystem::filesystem_error("cannot make a temporary folder", base,
                                          std::make_error_code(std::errc::file_exists));
}

TemporaryFolder::~TemporaryFolder() {
  // After Release the path is empty, and nothing is removed.
  if (path_.empty()) return;
  std::error_code ignored;
  // Errors are dropped because a destructor must not throw.
  std::filesystem::remove_all(path_, ignored);
}

// After this call, path() answers empty and the destructor leaves the folder in place.
std::filesystem::path TemporaryFolder::Release() { return std::exchange(path_, {}); }

}  // namespace os
