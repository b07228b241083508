/*
 * Reads a PE32 image's machine, DLL flag, named exports and imported DLL names, throwing
 * std::runtime_error prefixed with the path when the file does not hold together. PeReader keeps
 * the whole file in memory and bounds-checks each little-endian read. ReadPeImage follows the MZ
 * header's pointer at 0x3c to the PE signature, then reads the COFF header, the optional header
 * and the section table. Export and import data are found through the data directories, whose
 * relative virtual addresses fileOffset maps to file offsets through the sections.
 */
#include "tests/abi/pe_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pvtest {
namespace {

class PeReader {
 public:
  explicit PeReader(const std::filesystem::path& file) : path_(file.string()) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Fail("cannot read");
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  template <class T>
  T At(std::size_t offset) const {
    // The subtraction form cannot overflow when the offset is near the end of the address range.
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) Fail("ends early");
    T value;
    std::memcpy(&value, bytes_.data() + offset, sizeof value);
    return value;  // PE is little-endian, as every machine these tests run on
  }

  std::string TextAt(std::size_t offset) const {
    if (offset >= bytes_.size()) Fail("a name lies outside the file");
    const void* end = std::memchr(bytes_.data() + offset, '\0', bytes_.size() - offset);
    if (end == nullptr) Fail("a name has no end");
    return std::string(bytes_.data() + offset, static_cast<const char*>(end));
  }

  [[noreturn]] void Fail(const std::string& why) const { throw std::runtime_error(path_ + ": " + why); }

  std::size_t size() const { return bytes_.size(); }

 private:
  std::string path_;
  std::string bytes_;
};

struct Section {
  std::uint32_t virtualAddress;
  std::uint32_t virtualSize;
  std::uint32_t rawOffset;
  std::uint32_t rawSize;
};

}  // namespace

bool IsPeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char magic[2] = {};
  return in.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

PeImage ReadPeImage(const std::filesystem::path& file) {
  const PeReader pe(file);
  if (pe.At<std::uint16_t>(0) != 0x5a4d) pe.Fail("no DOS header");
  const std::uint32_t peHeader = pe.At<std::uint32_t>(0x3c);
  if (pe.At<std::uint32_t>(peHeader) != 0x00004550) pe.Fail("no PE signature");
  const std::size_t coff = peHeader + 4;
  PeImage image;
  image.machine = pe.At<std::uint16_t>(coff);
  const std::uint16_t sectionCount = pe.At<std::uint16_t>(coff + 2);
  const std::uint16_t optionalSize = pe.At<std::uint16_t>(coff + 16);
  // Bit 0x2000 of the COFF Characteristics marks a DLL.
  image.isDll = (pe.At<std::uint16_t>(coff + 18) & 0x2000) != 0;
  const std::size_t optional = coff + 20;
  if (pe.At<std::uint16_t>(optional) != 0x10b) pe.Fail("not a 32-bit (PE32) image");
  // Only this many data directories exist, so directory() answers 0, meaning absent, beyond them.
  const std::uint32_t directoryCount = pe.At<std::uint32_t>(optional + 92);

  std::vector<Section> sections;
  // Section headers start right after the optional header, whose size comes from the COFF header
  // rather than being assumed, and each is 40 bytes long.
  for (std::size_t index = 0, at = optional + optionalSize; index < sectionCount; ++index, at += 40)
    sections.push_back({pe.At<std::uint32_t>(at + 12), pe.At<std::uint32_t>(at + 8), pe.At<std::uint32_t>(at + 20),
                        pe.At<std::uint32_t>(at + 16)});
  // A relative virtual address as an offset into the file.
  const auto fileOffset = [&](std::uint32_t rva) -> std::size_t {
    for (const Section& section : sections) {
      // An address counts as inside a section when it falls within the larger of its virtual and
      // raw sizes: for a section at 0x1000 stored at file offset 0x400, address 0x1010 maps to
      // 0x410.
      const std::uint32_t extent = std::max(section.virtualSize, section.rawSize);
      if (rva >= section.virtualAddress && rva - section.virtualAddress < extent)
        return std::size_t{section.rawOffset} + (rva - section.virtualAddress);
    }
    pe.Fail("an address lies in no section");
  };
  const auto directory = [&](std::uint32_t index) -> std::uint32_t {
    return index < directoryCount ? pe.At<std::uint32_t>(optional + 96 + index * 8) : 0;
  };

  if (const std::uint32_t exportsRva = directory(0); exportsRva != 0) {
    const std::size_t exports = fileOffset(exportsRva);
    image.exportName = pe.TextAt(fileOffset(pe.At<std::uint32_t>(exports + 12)));
    // The ordinal table holds indices relative to this base: with base 1, a stored 4 is ordinal 5.
    const std::uint32_t base = pe.At<std::uint32_t>(exports + 16);
    image.exportedFunctions = pe.At<std::uint32_t>(exports + 20);
    const std::uint32_t nameCount = pe.At<std::uint32_t>(exports + 24);
    // With no names, the name and ordinal tables are not resolved, since their addresses may lie
    // in no section and fileOffset would throw.
    const std::size_t names = nameCount > 0 ? fileOffset(pe.At<std::uint32_t>(exports + 32)) : 0;
    const std::size_t ordinals = nameCount > 0 ? fileOffset(pe.At<std::uint32_t>(exports + 36)) : 0;
    for (std::uint32_t index = 0; index < nameCount; ++index)
      image.exports.push_back({pe.TextAt(fileOffset(pe.At<std::uint32_t>(names + index * 4))),
                               base + pe.At<std::uint16_t>(ordinals + index * 2)});
  }
  if (const std::uint32_t importsRva = directory(1); importsRva != 0) {
    for (std::size_t descriptor = fileOffset(importsRva);; descriptor += 20) {
      const std::uint32_t nameRva = pe.At<std::uint32_t>(descriptor + 12);
      // The descriptor array ends at an entry with no name, so reading stops there.
      if (nameRva == 0) break;
      image.importedDlls.push_back(pe.TextAt(fileOffset(nameRva)));
    }
  }
  return image;
}

}  // namespace pvtest
