// The platform's half of os::ChildProcess: one implementation for POSIX and
// one for Windows, each in its own file.
#pragma once

#include <cstddef>

#include "os/child_process.h"

namespace os {

class ChildProcess::Platform {
 public:
  Platform(const std::vector<std::string>& arguments, const Options& options);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  bool Started() const;
  bool Write(const char* data, std::size_t size);
  void CloseInput();
  // Bytes read into `data`; 0 at the end of the output.
  std::size_t Read(char* data, std::size_t capacity);
  bool Running();
  int Wait();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace os
