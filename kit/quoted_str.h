// Text values in statement texts.  Statements that the library, its hosts and
// modules compose carry text values as SQL string literals, never as
// parameters; doubling the quotes keeps a value from ending its literal on a
// server that treats backslashes literally (the connections make sure of that).
#pragma once

#include <string>
#include <string_view>

namespace pavline {

// The text as an SQL string literal: single quotes around it, each single
// quote inside doubled.
std::string QuotedStr(std::string_view text);

}  // namespace pavline
