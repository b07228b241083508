// The process's console: std::cout and std::cerr carry UTF-8, and a console
// shows it as written whatever its code page.  A Windows console takes UTF-16
// (WriteConsoleW); a file or a pipe gets the UTF-8 bytes unchanged, and so
// does a terminal elsewhere.
#pragma once

#include <memory>

namespace os {

class TConsoleText {
 public:
  // While it lives, std::cout and std::cerr that go to a console write UTF-16 to it.
  TConsoleText();
  // Flushes both and gives them back their own buffers.
  ~TConsoleText();
  TConsoleText(const TConsoleText&) = delete;
  TConsoleText& operator=(const TConsoleText&) = delete;

  struct Platform;

 private:
  std::unique_ptr<Platform> platform_;
};

}  // namespace os
