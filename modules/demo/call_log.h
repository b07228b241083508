// The module's record of the calls it received, one line a call.
#pragma once

#include <cstddef>
#include <string>

namespace pvdemo {

class CallLog {
 public:
  void Append(const std::string& line);
  const std::string& Text() const { return text_; }
  void Clear() { text_.clear(); }
  // Calls logged since the module was loaded; Clear keeps counting.
  std::size_t Count() const { return count_; }

 private:
  std::string text_;
  std::size_t count_ = 0;
};

}  // namespace pvdemo
