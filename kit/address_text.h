// An address as diagnostics and logs print it, the same on every platform:
// "0x" and lower-case hex digits (the C runtimes' "%p" differ).
#pragma once

#include <string>

namespace pavline {

std::string AddressText(const void* pointer);

}  // namespace pavline
