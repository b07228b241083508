/*
 * Appends one newline-ended line per call and bumps the running count.
 */
#include "modules/demo/call_log.h"

namespace pvdemo {

void CallLog::Append(const std::string& line) {
  text_ += line;
  text_ += '\n';
  ++count_;
}

}  // namespace pvdemo
