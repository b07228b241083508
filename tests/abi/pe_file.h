// Reads what the tests need from a PE file (a Windows DLL or executable) of
// this build: its machine, its export table with the ordinals, and the DLLs it
// imports from, as the Windows loader reads them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pvtest {

inline constexpr std::uint16_t kPeMachineI386 = 0x014c;

struct PeExport {
  std::string name;
  std::uint32_t ordinal;
  bool operator==(const PeExport&) const = default;
};

struct PeImage {
  std::uint16_t machine = 0;
  bool isDll = false;
  std::string exportName;             // the DLL's own name in its export directory
  std::vector<PeExport> exports;      // named exports, in the table's (name) order
  std::uint32_t exportedFunctions = 0;  // every exported address, named or by ordinal only
  std::vector<std::string> importedDlls;
};

// True when the file starts with the DOS header of a PE image.
bool IsPeFile(const std::filesystem::path& file);

// Throws std::runtime_error when the file is not a well-formed 32-bit PE image.
PeImage ReadPeImage(const std::filesystem::path& file);

}  // namespace pvtest
