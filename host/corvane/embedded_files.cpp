#include "host/corvane/embedded_files.h"

#include <stdexcept>
#include <string>

namespace corvane {

// Linear search by exact name over the built-in files; the first match wins, and no match throws.
std::string_view EmbeddedFileText(std::string_view name) {
  for (const EmbeddedFile& file : EmbeddedFiles())
    if (file.name == name) return file.text;
  throw std::out_of_range("no embedded file " + std::string(name));
}

}  // namespace corvane
