// Every program and library this build produced is an ELF object for the
// machine the build targets: a 32-bit build that linked one 64-bit piece (or
// the other way round) would only fail on the user's machine.  And the built
// libPavline.so exports exactly the five entry points.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "tests/abi/elf_file.h"

namespace {

#if defined(__i386__)
constexpr unsigned kClass = ELFCLASS32;
constexpr std::uint16_t kMachine = EM_386;
#elif defined(__x86_64__)
constexpr unsigned kClass = ELFCLASS64;
constexpr std::uint16_t kMachine = EM_X86_64;
#else
#error "name the ELF class and machine of this target"
#endif

TEST(BinariesTest, EveryBinaryOfTheBuildIsForTheTargetMachine) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PAVLINE_BINARY_DIR)) {
    if (!entry.is_regular_file() || !pvtest::IsElfFile(entry.path())) continue;
    const pvtest::ElfIdentity identity = pvtest::ReadElfIdentity(entry.path());
    EXPECT_EQ(identity.elfClass, kClass) << entry.path();
    EXPECT_EQ(identity.machine, kMachine) << entry.path();
    ++checked;
  }
  // At least the library, its runtime libraries and this program.
  EXPECT_GE(checked, 4);
  std::printf("%d binaries are ELF class %u, machine %u\n", checked, kClass, kMachine);
}

TEST(BinariesTest, BuiltLibraryExportsExactlyTheFiveNames) {
  EXPECT_EQ(pvtest::ExportedDynamicSymbols(PAVLINE_LIBRARY_PATH),
            (std::set<std::string>{"ClearPavlineTreeNode", "ExpandPavlineTree", "GetPavlineTreeLevel", "LoadPavline",
                                   "SavePavline"}));
}

}  // namespace
