// Text files built into the host: the schema scripts of schema/ and the demo
// tour, as they were when the host was built.
#pragma once

#include <span>
#include <string_view>

namespace corvane {

struct EmbeddedFile {
  std::string_view name;  // the file name without its folder, e.g. "sqlite.sql"
  std::string_view text;
};

std::span<const EmbeddedFile> EmbeddedFiles();

// The text of the file with that name; throws std::out_of_range when none.
std::string_view EmbeddedFileText(std::string_view name);

}  // namespace corvane
