// The ELF build's dynamic symbol table, read from the file as the loader reads it.
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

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
