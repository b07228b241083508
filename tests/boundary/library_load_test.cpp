// Loading and unloading libPavline.so in a host process.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "abi/cvsharemem.h"
#include "tests/support/test_host.h"

namespace {

std::vector<std::string> JournalEvents() {
  std::string text(CVJournalRead(nullptr, 0) + 1, '\0');
  CVJournalRead(text.data(), text.size());
  std::vector<std::string> events;
  std::istringstream lines(text.c_str());
  for (std::string line; std::getline(lines, line);) events.push_back(line);
  return events;
}

TEST(LibraryLoadTest, LoadAndUnloadRunTheirSequencesInOrder) {
  pvtest::TestHost host;
  const size_t liveBefore = CVLiveObjectCount();
  const int initsBefore = CVHostInterfaceInitCount();
  const int uninitsBefore = CVHostInterfaceUninitCount();
  CVJournalClear();

  pvtest::LoadedLibrary library(PAVLINE_LIBRARY_PATH);
  EXPECT_EQ(JournalEvents(), (std::vector<std::string>{"pavline:load-heap", "pavline:load-gui",
                                                       "host-interface:initialize", "pavline:env-attach"}));
  EXPECT_EQ(CVHostInterfaceInitCount(), initsBefore + 1);
  // The library's own application and screen objects exist while it is loaded.
  EXPECT_EQ(CVLiveObjectCount(), liveBefore + 2);

  CVJournalClear();
  library.Close();
  EXPECT_EQ(JournalEvents(), (std::vector<std::string>{"pavline:env-detach", "host-interface:uninitialize",
                                                       "pavline:unload-gui", "pavline:unload-heap"}));
  EXPECT_EQ(CVHostInterfaceUninitCount(), uninitsBefore + 1);
  EXPECT_EQ(CVLiveObjectCount(), liveBefore);
  EXPECT_TRUE(CVIsLiveObject(&host.Application()));
  EXPECT_TRUE(CVIsLiveObject(&host.Screen()));
}

TEST(LibraryLoadTest, InnerRoutinesAreNotExported) {
  pvtest::TestHost host;
  pvtest::LoadedLibrary library(PAVLINE_LIBRARY_PATH);
  for (const char* name : {"CallAppFuncProc", "_ZN7pavline18InstallHostObjectsERKNS_13TCVFrameParamE",
                           "_ZN7pavline14LibraryEnvProcEi", "_ZN3gui11ApplicationEv"})
    EXPECT_EQ(dlsym(library.Handle(), name), nullptr) << name;
}

// The names the library's dynamic symbol table defines (global or weak, not
// undefined), read from the file as the loader reads it.
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string image{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::set<std::string> names;
  ElfW(Ehdr) header;
  if (image.size() < sizeof header) return names;
  std::memcpy(&header, image.data(), sizeof header);
  auto sectionAt = [&image, &header](std::size_t index) {
    ElfW(Shdr) section;
    std::memcpy(&section, image.data() + header.e_shoff + index * header.e_shentsize, sizeof section);
    return section;
  };
  for (std::size_t index = 0; index < header.e_shnum; ++index) {
    const ElfW(Shdr) symbols = sectionAt(index);
    if (symbols.sh_type != SHT_DYNSYM) continue;
    const ElfW(Shdr) strings = sectionAt(symbols.sh_link);
    for (std::size_t offset = 0; offset + sizeof(ElfW(Sym)) <= symbols.sh_size; offset += sizeof(ElfW(Sym))) {
      ElfW(Sym) symbol;
      std::memcpy(&symbol, image.data() + symbols.sh_offset + offset, sizeof symbol);
      const unsigned binding = ELF64_ST_BIND(symbol.st_info);  // the same bits as ELF32_ST_BIND
      if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
      names.insert(image.data() + strings.sh_offset + symbol.st_name);
    }
  }
  return names;
}

TEST(LibraryLoadTest, TheDynamicSymbolTableDefinesExactlyTheFiveExports) {
  EXPECT_EQ(DefinedDynamicSymbols(PAVLINE_LIBRARY_PATH),
            (std::set<std::string>{"ClearPavlineTreeNode", "ExpandPavlineTree", "GetPavlineTreeLevel", "LoadPavline",
                                   "SavePavline"}));
}

}  // namespace
