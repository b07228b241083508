// What a window's "open form" dialog asks for: a tree kind on a form ID, in a
// panel (its form made when there is none), run as the session's open command.
#pragma once

#include <cstdint>
#include <string>

#include "host/corvane/command_line.h"

namespace corvane {

struct OpenFormRequest {
  std::int32_t kind = 0;
  std::string formID;
  std::string panel;
};

inline Command OpenCommand(const OpenFormRequest& request) {
  Command open;
  open.name = "open";
  open.arguments = {std::to_string(request.kind), request.formID, request.panel};
  return open;
}

}  // namespace corvane
