// A new, empty folder under the system's temporary folder, removed with
// everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string_view>

namespace os {

class TemporaryFolder {
 public:
  // Throws std::filesystem::filesystem_error when no folder can be made.
  explicit TemporaryFolder(std::string_view prefix = "pavline");
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Keeps the folder after the object goes (a demo that leaves its files).
  std::filesystem::path Release();

 private:
  std::filesystem::path path_;
};

}  // namespace os
