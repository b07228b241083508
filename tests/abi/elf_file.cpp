/*
 * Reads the parts of an ELF file the tests check, and throws std::runtime_error naming the file on
 * anything malformed. Read loads the whole file or only its start, CheckHeader then checks the
 * magic, class and byte order, and only after that are fields read as this machine's structures.
 * ExportedDynamicSymbols picks the 32- or 64-bit structure types from the class byte, finds the
 * dynamic symbol table among the section headers, and takes each name from the string table that
 * section links to. Every structure is read through At, which bounds-checks it against the file's
 * size.
 */
#include "tests/abi/elf_file.h"

#include <elf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace pvtest {
namespace {

using Bytes = std::vector<char>;

// The first `limit` bytes of the file, or all of it.
Bytes Read(const std::filesystem::path& file, std::uintmax_t limit = UINTMAX_MAX) {
  // std::filesystem::file_size throws on a missing file before the stream is ever read.
  std::ifstream in(file, std::ios::binary);
  // A file shorter than the limit is read whole, so a later check must still catch one that is too
  // short.
  Bytes bytes(std::min(std::filesystem::file_size(file), limit));
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    throw std::runtime_error("cannot read " + file.string());
  return bytes;
}

// A copy of the structure at `offset`, checked against the end of the file.
template <class T>
T At(const Bytes& bytes, std::uint64_t offset, const std::filesystem::path& file) {
  // Written as a subtraction so a huge offset cannot wrap around: with 100 bytes, offset 96 and an
  // 8-byte T, 4 < 8 throws.
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
    throw std::runtime_error(file.string() + ": truncated ELF structure at offset " + std::to_string(offset));
  T value;
  // Copying with memcpy means the bytes need no alignment for T.
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

std::string StringAt(const Bytes& bytes, std::uint64_t tableOffset, std::uint64_t tableSize, std::uint64_t index,
                     const std::filesystem::path& file) {
  if (index >= tableSize || tableOffset + tableSize > bytes.size())
    throw std::runtime_error(file.string() + ": symbol name outside its string table");
  const char* begin = bytes.data() + tableOffset + index;
  // The search for the terminator stops at the end of the table, so a name cannot run into the
  // bytes after it.
  const void* end = std::memchr(begin, '\0', tableSize - index);
  if (end == nullptr) throw std::runtime_error(file.string() + ": unterminated symbol name");
  return std::string(begin, static_cast<const char*>(end));
}

void CheckHeader(const Bytes& bytes, const std::filesystem::path& file) {
  if (bytes.size() < EI_NIDENT || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0)
    throw std::runtime_error(file.string() + " is not an ELF file");
  if (bytes[EI_CLASS] != ELFCLASS32 && bytes[EI_CLASS] != ELFCLASS64)
    throw std::runtime_error(file.string() + ": unknown ELF class");
  // The fields are read in this machine's byte order.
  const std::uint16_t probe = 1;
  // On a little-endian machine the low byte of 1 comes first, so its first byte reads 1.
  const int littleEndian = *reinterpret_cast<const unsigned char*>(&probe) == 1;
  if (bytes[EI_DATA] != (littleEndian ? ELFDATA2LSB : ELFDATA2MSB))
    throw std::runtime_error(file.string() + ": ELF byte order differs from this machine's");
}

template <class Ehdr, class Shdr, class Sym>
std::set<std::string> ExportedSymbols(const Bytes& bytes, const std::filesystem::path& file) {
  const auto header = At<Ehdr>(bytes, 0, file);
  // Section headers are stepped through by sizeof(Shdr), so a different stored entry size would
  // misread every one after the first.
  if (header.e_shentsize != sizeof(Shdr)) throw std::runtime_error(file.string() + ": unexpected section header size");
  auto section = [&](std::uint64_t index) {
    // This also bounds sh_link, which comes straight from the file.
    if (index >= header.e_shnum) throw std::runtime_error(file.string() + ": section index out of range");
    return At<Shdr>(bytes, header.e_shoff + index * sizeof(Shdr), file);
  };
  std::set<std::string> names;
  bool found = false;
  for (std::uint64_t index = 0; index < header.e_shnum; ++index) {
    const Shdr symbols = section(index);
    // Every SHT_DYNSYM section found adds its names to the same set.
    if (symbols.sh_type != SHT_DYNSYM) continue;
    found = true;
    if (symbols.sh_entsize != sizeof(Sym)) throw std::runtime_error(file.string() + ": unexpected symbol size");
    const Shdr strings = section(symbols.sh_link);
    // Entry 0 is the undefined symbol every table starts with.
    for (std::uint64_t entry = 1; entry < symbols.sh_size / sizeof(Sym); ++entry) {
      const auto symbol = At<Sym>(bytes, symbols.sh_offset + entry * sizeof(Sym), file);
      // The 32-bit macro takes the same high four bits of st_info.
      const unsigned binding = ELF64_ST_BIND(symbol.st_info);  // the same for both classes
      const unsigned visibility = ELF64_ST_VISIBILITY(symbol.st_other);
      // An undefined symbol is one the file imports, not one it defines.
      if (symbol.st_shndx == SHN_UNDEF) continue;
      if (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE) continue;
      if (visibility != STV_DEFAULT && visibility != STV_PROTECTED) continue;
      names.insert(StringAt(bytes, strings.sh_offset, strings.sh_size, symbol.st_name, file));
    }
  }
  if (!found) throw std::runtime_error(file.string() + " has no dynamic symbol table");
  return names;
}

}  // namespace

// A file shorter than the magic fails the read and counts as not ELF.
bool IsElfFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char magic[SELFMAG] = {};
  return in.read(magic, SELFMAG) && std::memcmp(magic, ELFMAG, SELFMAG) == 0;
}

ElfIdentity ReadElfIdentity(const std::filesystem::path& file) {
  // The 64-bit header size is enough for both classes, so the rest of a large binary is never
  // read.
  const Bytes bytes = Read(file, sizeof(Elf64_Ehdr));
  CheckHeader(bytes, file);
  // e_machine sits at the same offset in both classes.
  const auto header = At<Elf32_Ehdr>(bytes, 0, file);
  return {static_cast<unsigned>(bytes[EI_CLASS]), header.e_machine};
}

std::set<std::string> ExportedDynamicSymbols(const std::filesystem::path& file) {
  const Bytes bytes = Read(file);
  CheckHeader(bytes, file);
  if (bytes[EI_CLASS] == ELFCLASS32) return ExportedSymbols<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym>(bytes, file);
  return ExportedSymbols<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym>(bytes, file);
}

}  // namespace pvtest
