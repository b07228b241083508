// Reads what the tests need from an ELF file of this build: its class and
// machine, and the names its dynamic symbol table defines for other objects.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

namespace pvtest {

struct ElfIdentity {
  unsigned elfClass;       // ELFCLASS32 or ELFCLASS64
  std::uint16_t machine;   // EM_386, EM_X86_64, ...
};

// True when the file starts with the ELF magic.
bool IsElfFile(const std::filesystem::path& file);

// Throws std::runtime_error when the file is not a well-formed ELF file.
ElfIdentity ReadElfIdentity(const std::filesystem::path& file);

// The symbols of the dynamic symbol table that the file defines and another
// object can bind to: global or weak, default or protected visibility.
std::set<std::string> ExportedDynamicSymbols(const std::filesystem::path& file);

}  // namespace pvtest
