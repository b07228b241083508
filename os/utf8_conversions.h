// Character conversions that a library underneath makes for the calling thread.
#pragma once

namespace os {

// For the life of the object, the calling thread's character set (what
// nl_langinfo(CODESET) answers, which libraries such as the ODBC driver
// manager convert text with) is UTF-8, whatever locale the process runs in;
// other threads and the process's own locale stay as they are.  On Windows,
// which converts by its code pages instead, nothing changes.
class ThreadUtf8Conversions {
 public:
  ThreadUtf8Conversions();
  ~ThreadUtf8Conversions();
  ThreadUtf8Conversions(const ThreadUtf8Conversions&) = delete;
  ThreadUtf8Conversions& operator=(const ThreadUtf8Conversions&) = delete;

 private:
  void* locale_ = nullptr;    // the UTF-8 locale made for this object
  void* previous_ = nullptr;  // the thread's locale before it
};

}  // namespace os
