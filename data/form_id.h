// A host form's ID: the digits exactly as the host gave them and their value.
//
// The ID goes into statements unquoted and into frame names, which must be
// identifiers, so it is checked once where the host's text comes in, and only
// this type travels on: where a statement uses the text it keeps the host's
// digits byte for byte ("frmID =007"), where it uses the number it writes the
// value (frmID= 7).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pavline {

class TFormID {
 public:
  // Decimal digits only (no sign, no blanks, leading zeros allowed) that fit a
  // signed 32-bit value; nothing for any other text.
  static std::optional<TFormID> Parse(std::string_view text);

  std::int32_t Number() const { return number_; }
  // The digits as given: "007" for form 7 written so.
  const std::string& Text() const { return text_; }

 private:
  TFormID(std::int32_t number, std::string_view text) : number_(number), text_(text) {}

  std::int32_t number_;
  std::string text_;
};

}  // namespace pavline
