// A parsed form ID for tests that compose statements or call the manager
// directly: the digits must be a valid form ID.
#pragma once

#include <stdexcept>
#include <string_view>

#include "data/form_id.h"

namespace pvtest {

inline pavline::TFormID Form(std::string_view digits) {
  const auto formID = pavline::TFormID::Parse(digits);
  if (!formID) throw std::invalid_argument("not a form ID: " + std::string(digits));
  return *formID;
}

}  // namespace pvtest
