/*
 * Builds a form ID only from text ParseFormID accepts, keeping the given digits beside the value.
 */
#include "data/form_id.h"

#include "kit/decimal_text.h"

namespace pavline {

std::optional<TFormID> TFormID::Parse(std::string_view text) {
  const std::optional<std::int32_t> number = ParseFormID(text);
  if (!number) return std::nullopt;
  return TFormID(*number, text);
}

}  // namespace pavline
